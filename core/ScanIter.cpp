#include "core/ScanIter.h"

#include "core/HalfWidth.h"
#include "core/SafeConvert.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Half widths and steps stay small enough that cursor arithmetic (cx + xstep, cx + xw) stays
// within int.
int stepOf(int step, int halfWidth)
{
    if (step <= 0)
        return 2 * halfWidth + 1;
    return std::min(step, 2 * HalfWidth::limit + 1);
}

// Rectangle edges are limited so that edge + half width + step cannot overflow.
constexpr int edgeLimit = INT_MAX / 4;

int edgeOf(double v) { return truncClamp(v, -edgeLimit, edgeLimit, 0); }

// The visited centres along one axis: those of first + k step (k >= 0, below end) whose block of
// half width w overlaps 0 .. size - 1. False when there is none.
bool clipAxis(long long first, long long end, long long step, long long w, long long size, int& from, int& to)
{
    long long lo = first;
    if (lo + w < 0)
        lo += (-w - lo + step - 1) / step * step;
    const long long hi = std::min(end, size + w);
    if (size <= 0 || lo >= hi)
        return false;
    from = static_cast<int>(lo);
    to = static_cast<int>(hi);
    return true;
}

} // namespace

void ScanIter::setup(int W_, int H_, int xw_, int yw_, const QRectF& area, int xstep_, int ystep_)
{
    W = W_;
    H = H_;
    xw = HalfWidth::magnitude(xw_);
    yw = HalfWidth::magnitude(yw_);
    x0 = edgeOf(area.x());
    x1 = edgeOf(area.x() + area.width());
    y0 = edgeOf(area.y());
    y1 = edgeOf(area.y() + area.height());
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    xstep = stepOf(xstep_, xw);
    ystep = stepOf(ystep_, yw);
    restart();
}

void ScanIter::restart()
{
    const int step = std::max(1, xstep);
    const int rowStep = std::max(1, ystep);
    if (!clipToGrid) {
        cxFirst = x0 + xw;
        cxEnd = x1;
        cyFirst = y0 + yw;
        cyEnd = y1;
    } else if (!clipAxis(x0 + xw, x1, step, xw, W, cxFirst, cxEnd) || !clipAxis(y0 + yw, y1, rowStep, yw, H, cyFirst, cyEnd)) {
        cxFirst = x0 + xw;
        cxEnd = cxFirst + 1;
        cyFirst = y0 + yw;
        cyEnd = cyFirst + 1;
    }
    cx = cxFirst;
    cy = cyFirst;
}

bool ScanIter::next(bool* newRow)
{
    *newRow = false;
    cx += xstep;
    if (cx < cxEnd)
        return true;
    *newRow = true;
    cx = cxFirst;
    cy += ystep;
    return cy < cyEnd;
}

int ScanIter::blocksPerRow() const { return cxEnd > cxFirst ? (cxEnd - cxFirst - 1) / std::max(1, xstep) + 1 : 1; }

int ScanIter::rowCount() const { return cyEnd > cyFirst ? (cyEnd - cyFirst - 1) / std::max(1, ystep) + 1 : 1; }

double ScanIter::rowProgress() const
{
    // The visited rows start at the area's top edge unless the clip moved them.
    const double top = cyFirst == y0 + yw ? y0 : cyFirst - yw;
    const double bottom = cyEnd == y1 ? y1 : cyEnd;
    return bottom > top ? double(cy - top) / (bottom - top) * 100 : 0.0;
}

void ScanIter::fillBlock(double* array, double v) const
{
    if (array == nullptr)
        return;
    const long long c0 = std::max<long long>(0, static_cast<long long>(cx) - xw);
    const long long c1 = std::min<long long>(static_cast<long long>(W) - 1, static_cast<long long>(cx) + xw);
    const long long r0 = std::max<long long>(0, static_cast<long long>(cy) - yw);
    const long long r1 = std::min<long long>(static_cast<long long>(H) - 1, static_cast<long long>(cy) + yw);
    if (c0 > c1)
        return;
    for (long long r = r0; r <= r1; ++r)
        std::fill(array + r * W + c0, array + r * W + c1 + 1, v);
}
