/*
 * Manages the memory of a frame's sample rows and sums windows of samples, for one frame or
 * between two frames of a stack. pixelType ties the parts together: it selects how releaseRows
 * frees memory and which element type sampleAt and windowSum read, so it must match the way the
 * rows were allocated. For a stack, interpolateWindowSum gets two frames from i0BracketAt, sums
 * the same window in both and interpolates those sums over energy.
 */
#include "core/TiffData.h"

#include "core/FrameBlocks.h"
#include "core/Interpolate.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <tiffio.h>

TiffData::~TiffData() { clear(); }

// With a block set, the rows only point into it, so they must not be freed one by one. Either path
// leaves the list empty and the block null, so a repeated call frees nothing twice.
void TiffData::releaseRows(QVector<void*>& list, void*& block, int type)
{
    if (block != nullptr) {
        // TIFF blocks come from FrameBlocks, the others from calloc.
        if (type == TiffU16)
            FrameBlocks::give(block);
        else
            std::free(block);
        block = nullptr;
        list.clear();
        return;
    }
    for (void* row : list) {
        if (row == nullptr)
            continue;
        switch (type) {
        case TiffU16:
            _TIFFfree(row);
            break;
        case ImU16:
            delete[] static_cast<quint16*>(row);
            break;
        case ImU32:
            delete[] static_cast<quint32*>(row);
            break;
        case KvdaFloat:
            delete[] static_cast<float*>(row);
            break;
        default:
            break;
        }
    }
    list.clear();
}

void TiffData::clear()
{
    releaseRows(rows, sampleBlock, pixelType);
    dropImage();
}

void TiffData::dropImage()
{
    // The image lies over displayBuffer, so it goes first and never refers to freed bytes.
    delete image;
    image = nullptr;
    delete[] displayBuffer;
    displayBuffer = nullptr;
}

bool TiffData::sizeAcceptable(long long w, long long h)
{
    constexpr long long maxSide = 65535;
    constexpr long long maxSamples = 1LL << 28;
    // The side limits are tested before the product, which therefore cannot overflow 64 bits.
    return w >= 1 && h >= 1 && w <= maxSide && h <= maxSide && w * h <= maxSamples;
}

double TiffData::sampleAt(int x, int y) const
{
    // Widened before subtracting, so extreme positions and shifts cannot overflow int.
    const long long u = static_cast<long long>(x) - shiftX;
    const long long v = static_cast<long long>(y) - shiftY;
    if (u < 0 || v < 0 || u >= width || v >= rows.size())
        return 0;
    const void* row = rows[static_cast<int>(v)];
    switch (pixelType) {
    case TiffU16:
    case ImU16:
        return static_cast<const quint16*>(row)[u];
    case ImU32:
        return static_cast<const quint32*>(row)[u];
    case KvdaFloat:
        return static_cast<const float*>(row)[u];
    default:
        return 0;
    }
}

namespace {

// Integer samples are summed exactly in 64 bits (at most 2^28 samples of 16 bits), then widened.
template <typename T, typename Acc> double sumRows(const QVector<void*>& rows, long long u0, long long u1, long long v0, long long v1)
{
    Acc total = 0;
    for (long long v = v0; v <= v1; ++v) {
        const T* row = static_cast<const T*>(rows[static_cast<int>(v)]);
        Acc s = 0;
        for (long long u = u0; u <= u1; ++u)
            s += row[u];
        total += s;
    }
    return static_cast<double>(total);
}

} // namespace

double TiffData::windowSum(int x, int y, int dx, int dy) const
{
    // Taken in 64 bits because the magnitude of the smallest int does not fit in an int.
    const long long adx = std::llabs(static_cast<long long>(dx));
    const long long ady = std::llabs(static_cast<long long>(dy));
    // The block in stored coordinates, clipped to the frame once instead of testing every position.
    const long long u0 = std::max<long long>(0, static_cast<long long>(x) - adx - shiftX);
    // With width 100, x = 2, dx = 5 and shiftX = 3, the stored columns -6 to 4 are clipped to 0 to
    // 4.
    const long long u1 = std::min<long long>(static_cast<long long>(width) - 1, static_cast<long long>(x) + adx - shiftX);
    const long long v0 = std::max<long long>(0, static_cast<long long>(y) - ady - shiftY);
    const long long v1 = std::min<long long>(static_cast<long long>(rows.size()) - 1, static_cast<long long>(y) + ady - shiftY);
    if (u0 > u1 || v0 > v1)
        return 0;
    switch (pixelType) {
    case TiffU16:
    case ImU16:
        return sumRows<quint16, quint64>(rows, u0, u1, v0, v1);
    case ImU32:
        return sumRows<quint32, quint64>(rows, u0, u1, v0, v1);
    case KvdaFloat:
        return sumRows<float, double>(rows, u0, u1, v0, v1);
    default:
        return 0;
    }
}

I0Bracket i0BracketAt(const QVector<TiffData*>& frames, double e)
{
    auto energyOf = [&](int k) { return frames[k] != nullptr ? frames[k]->energy : 0.0; };
    const int n = frames.size();
    if (e < energyOf(0))
        return { 0, 1 };
    if (e >= energyOf(n - 1))
        return { n - 2, n - 1 };
    int lo = 0;
    int hi = n - 1;
    // For a numeric e, energyOf(lo) <= e < energyOf(hi) holds at every step. Equal energies move
    // lo right: for 10, 20, 20, 30 and e = 20 the result is 2 and 3, a pair with distinct
    // energies.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (e >= energyOf(mid))
            lo = mid;
        else
            hi = mid;
    }
    return { lo, hi };
}

double interpolateWindowSum(const QVector<TiffData*>& frames, double e, int x, int y, int dx, int dy)
{
    const int n = frames.size();
    if (n == 0)
        return 1.0;
    auto sum = [&](int k) { return frames[k] != nullptr ? frames[k]->windowSum(x, y, dx, dy) : 0.0; };
    auto energyOf = [&](int k) { return frames[k] != nullptr ? frames[k]->energy : 0.0; };
    // A single frame has no slope, so its sum serves for every energy; this also keeps i0BracketAt
    // to lists of two or more.
    if (n == 1)
        return sum(0);
    const I0Bracket b = i0BracketAt(frames, e);
    return interpolate(e, energyOf(b.lo), sum(b.lo), energyOf(b.hi), sum(b.hi));
}

void deleteTiffDataList(QVector<TiffData*>& frames)
{
    // Null entries are harmless to delete.
    for (TiffData* f : frames)
        delete f;
    frames.clear();
}
