#include "core/BlockStack.h"

#include "core/Interpolate.h"
#include "core/ParallelChunks.h"
#include "core/TiffData.h"

#include <QCoreApplication>
#include <QThread>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// A block's values start on a cache line of their own and a tile of lineDoubles frames fills it,
// so the tile's values go into place as whole lines.
constexpr int lineDoubles = 8;
constexpr int tileBlocks = BlockStack::rowRun;

// The first cache line boundary in v, which must hold lineDoubles - 1 doubles more than it is
// read for.
template <typename V> auto lineStart(V& v)
{
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    return v.data() + (64 - at % 64) % 64 / sizeof(double);
}

#if defined(__GNUC__)
#define ORVANE_INLINE __attribute__((always_inline)) inline
#else
#define ORVANE_INLINE inline
#endif

// The steps of interpolate (core/Interpolate.h) for n blocks at once, lane by lane: y0 and y1
// the blocks' sums at x0 and x1.
ORVANE_INLINE void interpolateLine(double x, double x0, const double* __restrict y0, double x1, const double* __restrict y1, int n, double* __restrict out)
{
    if (x1 == x0) {
        for (int j = 0; j < n; ++j)
            out[j] = (y0[j] + y1[j]) / 2;
        return;
    }
    const double d = x1 - x0;
    const double s = x - x0;
    for (int j = 0; j < n; ++j)
        out[j] = y0[j] + (y1[j] - y0[j]) / d * s;
}

// BlockStack::muT(i0[j], v[j]) (v[j] / i0[j] with fluo) into v[j], the quotients in lanes and
// glibc's log once per point. q: n doubles of scratch.
ORVANE_INLINE void muTLine(const double* __restrict i0, double* __restrict v, int n, bool fluo, double* __restrict q)
{
    if (fluo) {
        for (int j = 0; j < n; ++j)
            v[j] = v[j] / i0[j];
        return;
    }
    // Where i1 * i0 > 0 the two have one sign, so the quotient is +0 or more, or NaN (inf / inf):
    // -1 marks the points without a logarithm.
    for (int j = 0; j < n; ++j)
        q[j] = v[j] * i0[j] > 0 ? i0[j] / v[j] : -1.0;
    for (int j = 0; j < n; ++j)
        v[j] = q[j] < 0 ? 1.0 : std::log(q[j]);
}

// tile[t][j], t < frames, into out[j * stride + t]: each block's values of the tile's frames.
ORVANE_INLINE void placeTile(const double (*__restrict tile)[tileBlocks], int frames, int n, double* __restrict out, int stride)
{
    if (frames == lineDoubles) {
        for (int j = 0; j < n; ++j) {
            double* o = out + static_cast<size_t>(j) * stride;
            for (int t = 0; t < lineDoubles; ++t)
                o[t] = tile[t][j];
        }
        return;
    }
    for (int j = 0; j < n; ++j)
        for (int t = 0; t < frames; ++t)
            out[static_cast<size_t>(j) * stride + t] = tile[t][j];
}

struct LineKernels {
    void (*interpolate)(double, double, const double*, double, const double*, int, double*);
    void (*muT)(const double*, double*, int, bool, double*);
    void (*place)(const double (*)[tileBlocks], int, int, double*, int);
};

void interpolateNarrow(double x, double x0, const double* y0, double x1, const double* y1, int n, double* out) { interpolateLine(x, x0, y0, x1, y1, n, out); }
void muTNarrow(const double* i0, double* v, int n, bool fluo, double* q) { muTLine(i0, v, n, fluo, q); }
void placeNarrow(const double (*tile)[tileBlocks], int frames, int n, double* out, int stride) { placeTile(tile, frames, n, out, stride); }

#if defined(__GNUC__) && defined(__x86_64__)
// The same loops in 4 lanes where the processor has them: the same IEEE steps without fused
// multiply-adds (not enabled here), so the same values.
__attribute__((target("avx2"))) void interpolateWide(double x, double x0, const double* y0, double x1, const double* y1, int n, double* out)
{
    interpolateLine(x, x0, y0, x1, y1, n, out);
}
// The quotients of muTLine in lanes (the compiler keeps a quotient behind its test), the points
// without a logarithm blended to -1.
__attribute__((target("avx2"))) void muTWide(const double* i0, double* v, int n, bool fluo, double* q)
{
    int j = 0;
    if (fluo) {
        for (; j + 4 <= n; j += 4)
            _mm256_storeu_pd(v + j, _mm256_div_pd(_mm256_loadu_pd(v + j), _mm256_loadu_pd(i0 + j)));
        for (; j < n; ++j)
            v[j] = v[j] / i0[j];
        return;
    }
    const __m256d zero = _mm256_setzero_pd();
    const __m256d none = _mm256_set1_pd(-1.0);
    for (; j + 4 <= n; j += 4) {
        const __m256d i1 = _mm256_loadu_pd(v + j);
        const __m256d b = _mm256_loadu_pd(i0 + j);
        const __m256d ok = _mm256_cmp_pd(_mm256_mul_pd(i1, b), zero, _CMP_GT_OQ);
        _mm256_storeu_pd(q + j, _mm256_blendv_pd(none, _mm256_div_pd(b, i1), ok));
    }
    for (; j < n; ++j)
        q[j] = v[j] * i0[j] > 0 ? i0[j] / v[j] : -1.0;
    for (j = 0; j < n; ++j)
        v[j] = q[j] < 0 ? 1.0 : std::log(q[j]);
}
__attribute__((target("avx2"))) void placeWide(const double (*tile)[tileBlocks], int frames, int n, double* out, int stride)
{
    placeTile(tile, frames, n, out, stride);
}

const LineKernels& lineKernels()
{
    static const LineKernels narrow { interpolateNarrow, muTNarrow, placeNarrow };
    static const LineKernels wide { interpolateWide, muTWide, placeWide };
    return __builtin_cpu_supports("avx2") ? wide : narrow;
}
#else
const LineKernels& lineKernels()
{
    static const LineKernels narrow { interpolateNarrow, muTNarrow, placeNarrow };
    return narrow;
}
#endif

#undef ORVANE_INLINE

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
    r.stride = (i1Frames.size() + lineDoubles - 1) / lineDoubles * lineDoubles;
    r.withRaw = false;
    r.withXafs = false;
}

void BlockStack::fillRun(Buffers& b, bool raw) const
{
    Buffers::Row& r = b.row;
    const int n = i1Frames.size();
    const int m = i0Used.size();
    const bool interpolated = !raw && i0Frames.size() >= 2;
    if (!raw) {
        r.i0.resize(static_cast<size_t>(r.count) * m);
        for (int k = 0; k < std::min(m, prefetchAhead); ++k)
            prefetchRow(*i0Frames[i0Used[k]], r.y, r.x0, r.step, r.count);
        for (int k = 0; k < m; ++k) {
            if (k + prefetchAhead < m)
                prefetchRow(*i0Frames[i0Used[k + prefetchAhead]], r.y, r.x0, r.step, r.count);
            frameRow(*i0Frames[i0Used[k]], r.y, r.x0, r.step, r.count, r.i0.data() + static_cast<size_t>(k) * r.count);
            // The next run of the row, long before it is read: otherwise the first frames of
            // every run wait on memory.
            prefetchRow(*i0Frames[i0Used[k]], r.y, r.x0 + r.count * r.step, r.step, r.count);
        }
    }
    std::vector<double>& values = raw ? r.raw : r.xafs;
    values.resize(static_cast<size_t>(r.count) * r.stride + lineDoubles - 1);
    double* out = lineStart(values);
    const LineKernels& kernels = lineKernels();
    const double* e = i1Energy.constData();
    double tile[lineDoubles][tileBlocks];
    double i0[tileBlocks];
    double q[tileBlocks];
    for (int j0 = 0; j0 < r.count; j0 += tileBlocks) {
        const int cn = std::min(tileBlocks, r.count - j0);
        const int x = r.x0 + j0 * r.step;
        for (int k = 0; k < std::min(n, prefetchAhead); ++k)
            prefetchRow(*i1Frames[k], r.y, x, r.step, cn);
        for (int k0 = 0; k0 < n; k0 += lineDoubles) {
            const int frames = std::min(lineDoubles, n - k0);
            for (int t = 0; t < frames; ++t) {
                const int k = k0 + t;
                if (k + prefetchAhead < n)
                    prefetchRow(*i1Frames[k + prefetchAhead], r.y, x, r.step, cn);
                frameRow(*i1Frames[k], r.y, x, r.step, cn, tile[t]);
                prefetchRow(*i1Frames[k], r.y, x + cn * r.step, r.step, cn);
                if (raw)
                    continue;
                // The I0 sums at the frame's energy: 1.0 without I0 frames, the one frame's own,
                // or interpolated between the two around it.
                const double* at = i0;
                if (i0Frames.isEmpty())
                    std::fill(i0, i0 + cn, 1.0);
                else if (!interpolated)
                    at = r.i0.data() + j0;
                else
                    kernels.interpolate(e[k], loEnergy[k], r.i0.data() + static_cast<size_t>(lo[k]) * r.count + j0, hiEnergy[k],
                        r.i0.data() + static_cast<size_t>(hi[k]) * r.count + j0, cn, i0);
                kernels.muT(at, tile[t], cn, fluo, q);
            }
            kernels.place(tile, frames, cn, out + static_cast<size_t>(j0) * r.stride + k0, r.stride);
        }
    }
    (raw ? r.withRaw : r.withXafs) = true;
}

const double* BlockStack::runValues(int x, int y, int xw, int yw, bool raw, Buffers& b) const
{
    const Buffers::Row& r = b.row;
    if (xw != 0 || yw != 0 || !contains(x, y) || y != r.y || r.step <= 0 || x < r.x0)
        return nullptr;
    const int j = (x - r.x0) / r.step;
    if (j >= r.count || r.x0 + j * r.step != x)
        return nullptr;
    if (!(raw ? r.withRaw : r.withXafs))
        fillRun(b, raw);
    return lineStart(raw ? r.raw : r.xafs) + static_cast<size_t>(j) * r.stride;
}

void BlockStack::interpolateI0(const double* f, double* out) const
{
    const int n = i1Frames.size();
    for (int k = 0; k < n; ++k) {
        if (i0Frames.isEmpty())
            out[k] = 1.0;
        else if (i0Frames.size() == 1)
            out[k] = f[lo[k]];
        else
            out[k] = interpolate(i1Energy[k], loEnergy[k], f[lo[k]], hiEnergy[k], f[hi[k]]);
    }
}

void BlockStack::sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const
{
    b.i1.clear();
    b.i0.clear();
    if (!contains(x, y))
        return;
    const int n = i1Frames.size();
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
        interpolateI0(b.i0Frame.constData(), b.i0.data());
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

template <typename S> bool BlockStack::fromRun(int x, int y, int xw, int yw, bool raw, Buffers& b, S& s) const
{
    const double* v = runValues(x, y, xw, yw, raw, b);
    if (v == nullptr)
        return false;
    const double* e = i1Energy.constData();
    s.refill(i1Frames.size(), [&](int k) { return XY(e[k], v[k]); });
    return true;
}

Spectrum BlockStack::xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    Spectrum s;
    if (fromRun(x, y, xw, yw, false, b, s))
        return s;
    sums(x, y, xw, yw, true, b);
    return xafsSpectrum(b);
}

Spectrum BlockStack::rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    Spectrum s;
    if (fromRun(x, y, xw, yw, true, b, s))
        return s;
    sums(x, y, xw, yw, false, b);
    return rawSpectrum(b);
}

void BlockStack::fillSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    if (fromRun(x, y, xw, yw, false, b, b.spectrum))
        return;
    sums(x, y, xw, yw, true, b);
    xafsInto(b, b.spectrum);
}
