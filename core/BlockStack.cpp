#include "core/BlockStack.h"

#include "core/Interpolate.h"
#include "core/ParallelChunks.h"
#include "core/TiffData.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// sampleAt(x0 + j * step, y) + 0.0 of frame f into out[j], j < count: the one-pixel window sum,
// a -0.0 sample made +0.0 as the sum makes it.
template <typename T> void rowSamples(const TiffData& f, const void* row, int x0, int step, int count, double* out)
{
    const T* r = static_cast<const T*>(row);
    const long long w = f.width;
    long long u = static_cast<long long>(x0) - f.shiftX;
    if (step == 1) {
        // Adjacent pixels: those inside the frame, j in [a, b), in one loop without checks.
        const long long a = std::min<long long>(count, std::max<long long>(0, -u));
        const long long b = std::max(a, std::min<long long>(count, w - u));
        std::fill(out, out + a, 0.0);
        const T* in = r + u;
        for (long long j = a; j < b; ++j)
            out[j] = 0.0 + in[j];
        std::fill(out + b, out + count, 0.0);
        return;
    }
    for (int j = 0; j < count; ++j, u += step)
        out[j] = (u >= 0 && u < w) ? 0.0 + r[u] : 0.0;
}

void frameRow(const TiffData& f, int y, int x0, int step, int count, double* out)
{
    const long long v = static_cast<long long>(y) - f.shiftY;
    const void* row = v >= 0 && v < f.rows.size() ? f.rows[static_cast<int>(v)] : nullptr;
    switch (row ? f.pixelType : int(TiffData::NoSamples)) {
    case TiffData::TiffU16:
    case TiffData::ImU16:
        rowSamples<quint16>(f, row, x0, step, count, out);
        return;
    case TiffData::ImU32:
        rowSamples<quint32>(f, row, x0, step, count, out);
        return;
    case TiffData::KvdaFloat:
        rowSamples<float>(f, row, x0, step, count, out);
        return;
    default:
        std::fill(out, out + count, 0.0);
    }
}

// Asks for the samples frameRow will read of frame f, ahead of time: the rows of a few hundred
// frames, a few lines of each, are too many streams for the hardware to foresee.
void prefetchRow(const TiffData& f, int y, int x0, int step, int count)
{
    const long long v = static_cast<long long>(y) - f.shiftY;
    if (v < 0 || v >= f.rows.size() || count <= 0)
        return;
    const int size = f.pixelType == TiffData::TiffU16 || f.pixelType == TiffData::ImU16 ? 2 : 4;
    const long long u0 = std::max<long long>(0, static_cast<long long>(x0) - f.shiftX);
    const long long u1
        = std::min<long long>(static_cast<long long>(f.width) - 1, static_cast<long long>(x0) + static_cast<long long>(step) * (count - 1) - f.shiftX);
    const char* row = static_cast<const char*>(f.rows[static_cast<int>(v)]);
    if (row == nullptr || u0 > u1)
        return;
    for (long long at = u0 * size; at <= u1 * size; at += 64)
        __builtin_prefetch(row + at);
    __builtin_prefetch(row + u1 * size);
}

// Frames this far ahead are asked for while one is read.
constexpr int prefetchAhead = 8;

} // namespace

void windowSumsOf(const QVector<WindowSumJob>& jobs, int x, int y, int dx, int dy, double minParallelSamples)
{
    const auto work = [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            *jobs[i].out = jobs[i].frame->windowSum(x, y, dx, dy);
    };
    const int n = jobs.size();
    const double samples = static_cast<double>(n) * (2.0 * std::abs(static_cast<double>(dx)) + 1) * (2.0 * std::abs(static_cast<double>(dy)) + 1);
    if (samples < minParallelSamples) {
        work(0, n);
        return;
    }
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        work(0, n);
        return;
    }
    // Eight parts: waking a pool thread costs the GUI thread some microseconds, and eight threads
    // already keep enough rows in flight to hide the memory latency of a jump to a new place.
    constexpr int parts = 8;
    parallelChunks(n, std::max(8, (n + parts - 1) / parts), work);
}

QVector<double> windowSumsOf(const QVector<TiffData*>& frames, int x, int y, int dx, int dy, double minParallelSamples)
{
    QVector<double> sums(frames.size());
    QVector<WindowSumJob> jobs;
    jobs.reserve(frames.size());
    for (int k = 0; k < frames.size(); ++k)
        jobs.append({ frames[k], &sums[k] });
    windowSumsOf(jobs, x, y, dx, dy, minParallelSamples);
    return sums;
}

BlockStack::BlockStack(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0, int width_, int height_, bool fluo_)
    : width(width_)
    , height(height_)
    , fluo(fluo_)
{
    for (const TiffData* f : i1) {
        i1Frames.append(f);
        i1Energy.append(f->energy);
    }
    for (const TiffData* f : i0) {
        i0Frames.append(f);
        i0Energy.append(f->energy);
    }
    const int n = i0Frames.size();
    QVector<int> slot(n, -1);
    auto use = [&](int k) {
        if (slot[k] < 0) {
            slot[k] = 0;
            i0Used.append(k);
        }
    };
    QVector<int> rawLo, rawHi;
    for (double e : i1Energy) {
        I0Bracket b { -1, -1 };
        if (n == 1)
            b = { 0, 0 };
        else if (n >= 2)
            b = i0BracketAt(i0, e);
        if (b.lo >= 0) {
            use(b.lo);
            use(b.hi);
        }
        rawLo.append(b.lo);
        rawHi.append(b.hi);
    }
    std::sort(i0Used.begin(), i0Used.end());
    for (int k = 0; k < i0Used.size(); ++k)
        slot[i0Used[k]] = k;
    for (int k = 0; k < rawLo.size(); ++k) {
        lo.append(rawLo[k] < 0 ? -1 : slot[rawLo[k]]);
        hi.append(rawHi[k] < 0 ? -1 : slot[rawHi[k]]);
        loEnergy.append(rawLo[k] < 0 ? 0.0 : i0Energy[rawLo[k]]);
        hiEnergy.append(rawHi[k] < 0 ? 0.0 : i0Energy[rawHi[k]]);
    }
}

void BlockStack::fillRow(int y, int x0, int step, int count, Buffers& b) const
{
    Buffers::Row& r = b.row;
    r.y = y;
    r.x0 = x0;
    r.step = step;
    r.count = std::max(0, count);
    r.withI0 = false;
    const int n = i1Frames.size();
    r.i1.resize(r.count * n);
    for (int k = 0; k < std::min(n, prefetchAhead); ++k)
        prefetchRow(*i1Frames[k], y, x0, step, r.count);
    for (int k = 0; k < n; ++k) {
        if (k + prefetchAhead < n)
            prefetchRow(*i1Frames[k + prefetchAhead], y, x0, step, r.count);
        frameRow(*i1Frames[k], y, x0, step, r.count, r.i1.data() + k * r.count);
        // The next run of the row, long before it is read: otherwise the first frames of every
        // run wait on memory.
        prefetchRow(*i1Frames[k], y, x0 + r.count * step, step, r.count);
    }
}

void BlockStack::fillI0(Buffers& b) const
{
    Buffers::Row& r = b.row;
    const int m = i0Used.size();
    r.i0.resize(r.count * m);
    for (int k = 0; k < std::min(m, prefetchAhead); ++k)
        prefetchRow(*i0Frames[i0Used[k]], r.y, r.x0, r.step, r.count);
    for (int k = 0; k < m; ++k) {
        if (k + prefetchAhead < m)
            prefetchRow(*i0Frames[i0Used[k + prefetchAhead]], r.y, r.x0, r.step, r.count);
        frameRow(*i0Frames[i0Used[k]], r.y, r.x0, r.step, r.count, r.i0.data() + k * r.count);
        prefetchRow(*i0Frames[i0Used[k]], r.y, r.x0 + r.count * r.step, r.step, r.count);
    }
    // Every block's I0 sums at once, energy after energy along the run.
    r.i0At.resize(r.count * i1Frames.size());
    interpolateI0(r.i0.constData(), r.count, r.count, r.i0At.data());
    r.withI0 = true;
}

void BlockStack::interpolateI0(const double* f, int stride, int count, double* out) const
{
    const int n = i1Frames.size();
    const int* a = lo.constData();
    const int* c = hi.constData();
    const double* e = i1Energy.constData();
    const double* ea = loEnergy.constData();
    const double* ec = hiEnergy.constData();
    for (int k = 0; k < n; ++k) {
        double* o = out + static_cast<size_t>(k) * count;
        if (i0Frames.isEmpty()) {
            std::fill(o, o + count, 1.0);
            continue;
        }
        const double* fa = f + a[k] * stride;
        if (i0Frames.size() == 1) {
            std::copy(fa, fa + count, o);
            continue;
        }
        const double* fc = f + c[k] * stride;
        for (int j = 0; j < count; ++j)
            o[j] = interpolate(e[k], ea[k], fa[j], ec[k], fc[j]);
    }
}

void BlockStack::sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const
{
    b.i1.clear();
    b.i0.clear();
    if (!contains(x, y))
        return;
    const int n = i1Frames.size();
    Buffers::Row& r = b.row;
    const int j = r.step > 0 ? (x - r.x0) / r.step : -1;
    if (xw == 0 && yw == 0 && y == r.y && x >= r.x0 && j < r.count && r.x0 + j * r.step == x) {
        b.i1.resize(n);
        double* i1 = b.i1.data();
        const double* run = r.i1.constData() + j;
        for (int k = 0; k < n; ++k)
            i1[k] = run[k * r.count];
        if (!withI0)
            return;
        if (!r.withI0)
            fillI0(b);
        b.i0.resize(n);
        double* i0 = b.i0.data();
        const double* at = r.i0At.constData() + j;
        for (int k = 0; k < n; ++k)
            i0[k] = at[k * r.count];
        return;
    }
    // Every I0 frame that takes part is summed once per block.
    b.i1.resize(n);
    b.i0Frame.resize(withI0 ? i0Used.size() : 0);
    b.jobs.clear();
    for (int k = 0; k < n; ++k)
        b.jobs.append({ i1Frames[k], b.i1.data() + k });
    for (int k = 0; k < b.i0Frame.size(); ++k)
        b.jobs.append({ i0Frames[i0Used[k]], b.i0Frame.data() + k });
    windowSumsOf(b.jobs, x, y, xw, yw);
    if (withI0) {
        b.i0.resize(n);
        interpolateI0(b.i0Frame.constData(), 1, 1, b.i0.data());
    }
}

template <typename S> void BlockStack::xafsInto(const Buffers& b, S& s) const
{
    const double* i1 = b.i1.constData();
    const double* i0 = b.i0.constData();
    const double* e = i1Energy.constData();
    if (fluo)
        s.refill(b.i1.size(), [&](int k) { return XY(e[k], i1[k] / i0[k]); });
    else
        s.refill(b.i1.size(), [&](int k) { return XY(e[k], BlockStack::muT(i0[k], i1[k])); });
}

Spectrum BlockStack::xafsSpectrum(const Buffers& b) const
{
    Spectrum s;
    xafsInto(b, s);
    return s;
}

Spectrum BlockStack::rawSpectrum(const Buffers& b) const
{
    Spectrum s;
    const double* i1 = b.i1.constData();
    const double* e = i1Energy.constData();
    s.refill(b.i1.size(), [&](int k) { return XY(e[k], i1[k]); });
    return s;
}

Spectrum BlockStack::xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    sums(x, y, xw, yw, true, b);
    return xafsSpectrum(b);
}

Spectrum BlockStack::rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    sums(x, y, xw, yw, false, b);
    return rawSpectrum(b);
}

void BlockStack::fillSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    sums(x, y, xw, yw, true, b);
    xafsInto(b, b.spectrum);
}
