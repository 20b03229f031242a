#include "core/Spectrum.h"

#include "core/EnergyWavelength.h"
#include "core/InputFile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

void Spectrum::clear()
{
    // Unshared storage keeps its capacity, so a refill allocates nothing; shared
    // storage is let go rather than copied only to be emptied.
    if (points.isDetached())
        points.clear();
    else
        points = QVector<XY>();
    minPoint = XY(1e300, 1e300);
    maxPoint = XY(-1e300, -1e300);
    minYIndex = -1879048193;
    maxYIndex = 1879048193;
}

namespace {

// Both coordinates of a point side by side. lower(v, m) is v < m ? v : m and upper(v, m)
// v > m ? v : m, lane by lane: m stays for NaN and for ties, as append compares.
#if defined(__SSE2__)
using Lanes = __m128d;
inline Lanes lanesOf(const XY& q) { return _mm_loadu_pd(&q.x); }
inline Lanes lanesOf(double x, double y) { return _mm_set_pd(y, x); }
inline Lanes lower(Lanes v, Lanes m) { return _mm_min_pd(v, m); }
inline Lanes upper(Lanes v, Lanes m) { return _mm_max_pd(v, m); }
inline double xOf(Lanes v) { return _mm_cvtsd_f64(v); }
inline double yOf(Lanes v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
#else
struct Lanes {
    double x, y;
};
inline Lanes lanesOf(const XY& q) { return { q.x, q.y }; }
inline Lanes lanesOf(double x, double y) { return { x, y }; }
inline Lanes lower(Lanes v, Lanes m) { return { v.x < m.x ? v.x : m.x, v.y < m.y ? v.y : m.y }; }
inline Lanes upper(Lanes v, Lanes m) { return { v.x > m.x ? v.x : m.x, v.y > m.y ? v.y : m.y }; }
inline double xOf(Lanes v) { return v.x; }
inline double yOf(Lanes v) { return v.y; }
#endif

// Where a pass over the points in chunks left each extreme: its value (of +0 and -0 either) and the
// start of the first chunk that holds it, -1 where no point moved it from its start.
struct ChunkMoves {
    int width; // points a chunk
    double lo[2], hi[2]; // x, y
    int loAt[2], hiAt[2];
};

// Chunk after chunk of the points: the chunk's extremes compared side by side without branches,
// then against those so far, strictly as appends compare, so the chunk that last moved an
// extreme is the first to hold its final value. A value never strictly beyond the start leaves
// the start, as appends do.
ChunkMoves movesNarrow(const XY* p, int n)
{
    constexpr int chunk = 8;
    const Lanes start0 = lanesOf(1e300, 1e300);
    const Lanes start1 = lanesOf(-1e300, -1e300);
    Lanes lo = start0;
    Lanes hi = start1;
    ChunkMoves m { chunk, {}, {}, { -1, -1 }, { -1, -1 } };
    for (int c = 0; c < n; c += chunk) {
        const int end = std::min(n, c + chunk);
        Lanes lo0 = start0, lo1 = start0, hi0 = start1, hi1 = start1;
        int i = c;
        for (; i + 2 <= end; i += 2) {
            const Lanes v0 = lanesOf(p[i]);
            const Lanes v1 = lanesOf(p[i + 1]);
            lo0 = lower(v0, lo0);
            lo1 = lower(v1, lo1);
            hi0 = upper(v0, hi0);
            hi1 = upper(v1, hi1);
        }
        if (i < end) {
            const Lanes v = lanesOf(p[i]);
            lo0 = lower(v, lo0);
            hi0 = upper(v, hi0);
        }
        const Lanes cLo = lower(lo1, lo0);
        const Lanes cHi = upper(hi1, hi0);
        if (xOf(cLo) < xOf(lo))
            m.loAt[0] = c;
        if (yOf(cLo) < yOf(lo))
            m.loAt[1] = c;
        if (xOf(cHi) > xOf(hi))
            m.hiAt[0] = c;
        if (yOf(cHi) > yOf(hi))
            m.hiAt[1] = c;
        lo = lower(cLo, lo);
        hi = upper(cHi, hi);
    }
    m.lo[0] = xOf(lo);
    m.lo[1] = yOf(lo);
    m.hi[0] = xOf(hi);
    m.hi[1] = yOf(hi);
    return m;
}

using MovesFn = ChunkMoves (*)(const XY*, int);

#if defined(__GNUC__) && defined(__x86_64__)
// A chunk's extremes against those so far, lane by lane; at: the chunk that last moved each lane.
__attribute__((target("avx2"), always_inline)) inline void mergeChunk(__m256d cLo, __m256d cHi, int c, __m256d& lo, __m256d& hi, __m256d& loAt, __m256d& hiAt)
{
    const __m256d at = _mm256_set1_pd(c);
    loAt = _mm256_blendv_pd(loAt, at, _mm256_cmp_pd(cLo, lo, _CMP_LT_OQ));
    hiAt = _mm256_blendv_pd(hiAt, at, _mm256_cmp_pd(cHi, hi, _CMP_GT_OQ));
    lo = _mm256_min_pd(cLo, lo);
    hi = _mm256_max_pd(cHi, hi);
}

// Two points a register, (x, y) of an even and of an odd point, in chunks of 16 points: each lane
// keeps its own extremes and the chunk that last moved them, so no chunk waits for a branch.
// Of a coordinate's two lanes the smaller (larger) value wins; where both hold it, the earlier chunk.
__attribute__((target("avx2"))) ChunkMoves movesWide(const XY* p, int n)
{
    constexpr int chunk = 16;
    const __m256d start0 = _mm256_set1_pd(1e300);
    const __m256d start1 = _mm256_set1_pd(-1e300);
    __m256d lo = start0, hi = start1;
    __m256d loAt = _mm256_set1_pd(-1), hiAt = loAt;
    const double* d = &p->x;
    int c = 0;
    for (; c + chunk <= n; c += chunk) {
        const double* q = d + 2 * c;
        __m256d lo0 = start0, lo1 = start0, hi0 = start1, hi1 = start1;
        for (int k = 0; k < 2 * chunk; k += 8) {
            const __m256d v0 = _mm256_loadu_pd(q + k);
            const __m256d v1 = _mm256_loadu_pd(q + k + 4);
            lo0 = _mm256_min_pd(v0, lo0);
            lo1 = _mm256_min_pd(v1, lo1);
            hi0 = _mm256_max_pd(v0, hi0);
            hi1 = _mm256_max_pd(v1, hi1);
        }
        mergeChunk(_mm256_min_pd(lo1, lo0), _mm256_max_pd(hi1, hi0), c, lo, hi, loAt, hiAt);
    }
    if (c < n) {
        __m256d cLo = start0, cHi = start1;
        int i = c;
        for (; i + 2 <= n; i += 2) {
            const __m256d v = _mm256_loadu_pd(d + 2 * i);
            cLo = _mm256_min_pd(v, cLo);
            cHi = _mm256_max_pd(v, cHi);
        }
        if (i < n) {
            const __m128d v = _mm_loadu_pd(d + 2 * i);
            cLo = _mm256_min_pd(_mm256_insertf128_pd(start0, v, 0), cLo);
            cHi = _mm256_max_pd(_mm256_insertf128_pd(start1, v, 0), cHi);
        }
        mergeChunk(cLo, cHi, c, lo, hi, loAt, hiAt);
    }
    alignas(32) double l[4], h[4], la[4], ha[4];
    _mm256_store_pd(l, lo);
    _mm256_store_pd(h, hi);
    _mm256_store_pd(la, loAt);
    _mm256_store_pd(ha, hiAt);
    ChunkMoves m { chunk, {}, {}, {}, {} };
    for (int k = 0; k < 2; ++k) {
        // Lanes k (even points) and k + 2 (odd points); neither holds NaN.
        const double le = l[k], lodd = l[k + 2], he = h[k], hodd = h[k + 2];
        m.lo[k] = lodd < le ? lodd : le;
        m.loAt[k] = int(le < lodd ? la[k] : lodd < le ? la[k + 2] : std::min(la[k], la[k + 2]));
        m.hi[k] = hodd > he ? hodd : he;
        m.hiAt[k] = int(he > hodd ? ha[k] : hodd > he ? ha[k + 2] : std::min(ha[k], ha[k + 2]));
    }
    return m;
}

MovesFn movesFn() { return __builtin_cpu_supports("avx2") ? movesWide : movesNarrow; }
#else
MovesFn movesFn() { return movesNarrow; }
#endif

inline bool passes(double v, double bound, Spectrum::Test t)
{
    return t == Spectrum::Test::Above ? v > bound : t == Spectrum::Test::AtOrAbove ? v >= bound : v < bound;
}

using TestBitsFn = quint64 (*)(const XY*, int, bool, double, double, Spectrum::Test);
using FirstPassingFn = int (*)(const XY*, int, bool, double, double, Spectrum::Test);

quint64 testBitsPlain(const XY* p, int count, bool ofY, double sh, double bound, Spectrum::Test t)
{
    quint64 bits = 0;
    for (int k = 0; k < count; ++k)
        bits |= quint64(passes((ofY ? p[k].y : p[k].x) - sh, bound, t)) << k;
    return bits;
}

int firstPassingPlain(const XY* p, int n, bool ofY, double sh, double bound, Spectrum::Test t)
{
    for (int k = 0; k < n; ++k) {
        if (passes((ofY ? p[k].y : p[k].x) - sh, bound, t))
            return k;
    }
    return n;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The test of points k .. k + 3 as bits 0 .. 3, the coordinate minus s against b lane by lane.
template <int cmp> __attribute__((target("avx2"), always_inline)) inline int fourPassing(const XY* p, int k, bool ofY, __m256d s, __m256d b)
{
    // The coordinate of the four points, (0, 2, 1, 3) after the unpack, put in order.
    const __m256d q0 = _mm256_loadu_pd(&p[k].x);
    const __m256d q1 = _mm256_loadu_pd(&p[k + 2].x);
    const __m256d c = ofY ? _mm256_unpackhi_pd(q0, q1) : _mm256_unpacklo_pd(q0, q1);
    return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(_mm256_permute4x64_pd(c, 0xD8), s), b, cmp));
}

template <int cmp>
__attribute__((target("avx2"), always_inline)) inline quint64 testBitsWide(const XY* p, int count, bool ofY, double sh, double bound, Spectrum::Test t)
{
    const __m256d s = _mm256_set1_pd(sh);
    const __m256d b = _mm256_set1_pd(bound);
    quint64 bits = 0;
    int k = 0;
    for (; k + 4 <= count; k += 4)
        bits |= quint64(fourPassing<cmp>(p, k, ofY, s, b)) << k;
    if (k < count)
        bits |= testBitsPlain(p + k, count - k, ofY, sh, bound, t) << k;
    return bits;
}

template <int cmp>
__attribute__((target("avx2"), always_inline)) inline int firstPassingWide(const XY* p, int n, bool ofY, double sh, double bound, Spectrum::Test t)
{
    const __m256d s = _mm256_set1_pd(sh);
    const __m256d b = _mm256_set1_pd(bound);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        if (const int bits = fourPassing<cmp>(p, k, ofY, s, b))
            return k + __builtin_ctz(unsigned(bits));
    }
    return k + firstPassingPlain(p + k, n - k, ofY, sh, bound, t);
}

__attribute__((target("avx2"))) quint64 testBitsAvx2(const XY* p, int count, bool ofY, double sh, double bound, Spectrum::Test t)
{
    if (t == Spectrum::Test::Above)
        return testBitsWide<_CMP_GT_OQ>(p, count, ofY, sh, bound, t);
    if (t == Spectrum::Test::AtOrAbove)
        return testBitsWide<_CMP_GE_OQ>(p, count, ofY, sh, bound, t);
    return testBitsWide<_CMP_LT_OQ>(p, count, ofY, sh, bound, t);
}

__attribute__((target("avx2"))) int firstPassingAvx2(const XY* p, int n, bool ofY, double sh, double bound, Spectrum::Test t)
{
    if (t == Spectrum::Test::Above)
        return firstPassingWide<_CMP_GT_OQ>(p, n, ofY, sh, bound, t);
    if (t == Spectrum::Test::AtOrAbove)
        return firstPassingWide<_CMP_GE_OQ>(p, n, ofY, sh, bound, t);
    return firstPassingWide<_CMP_LT_OQ>(p, n, ofY, sh, bound, t);
}

TestBitsFn testBitsFn() { return __builtin_cpu_supports("avx2") ? testBitsAvx2 : testBitsPlain; }
FirstPassingFn firstPassingFn() { return __builtin_cpu_supports("avx2") ? firstPassingAvx2 : firstPassingPlain; }
#else
TestBitsFn testBitsFn() { return testBitsPlain; }
FirstPassingFn firstPassingFn() { return firstPassingPlain; }
#endif

// The first index in [begin, begin + width) below n whose coordinate equals v, -1 where none does
// (or begin < 0).
template <double XY::*c> int firstEqual(const XY* p, int n, int begin, int width, double v)
{
    const int end = std::min(n, begin + width);
    for (int i = std::max(0, begin); begin >= 0 && i < end; ++i) {
        if (p[i].*c == v)
            return i;
    }
    return -1;
}

} // namespace

Spectrum::Extremes Spectrum::extremesOf(const XY* p, int n)
{
    // The first point of an extreme's final value in the chunk found is the one appends keep:
    // its bits (of +0 and -0 the first) and its index.
    const ChunkMoves m = movesFn()(p, n);
    const int loX = firstEqual<&XY::x>(p, n, m.loAt[0], m.width, m.lo[0]);
    const int loY = firstEqual<&XY::y>(p, n, m.loAt[1], m.width, m.lo[1]);
    const int hiX = firstEqual<&XY::x>(p, n, m.hiAt[0], m.width, m.hi[0]);
    const int hiY = firstEqual<&XY::y>(p, n, m.hiAt[1], m.width, m.hi[1]);
    return { XY(loX < 0 ? 1e300 : p[loX].x, loY < 0 ? 1e300 : p[loY].y), XY(hiX < 0 ? -1e300 : p[hiX].x, hiY < 0 ? -1e300 : p[hiY].y),
        loY < 0 ? -1879048193 : loY, hiY < 0 ? 1879048193 : hiY };
}

quint64 Spectrum::testBits(const XY* p, int count, bool ofY, double sh, double bound, Test t) { return testBitsFn()(p, count, ofY, sh, bound, t); }

int Spectrum::firstPassing(const XY* p, int n, bool ofY, double sh, double bound, Test t) { return firstPassingFn()(p, n, ofY, sh, bound, t); }

void Spectrum::takeExtremes()
{
    const Extremes e = extremesOf(points.constData(), points.size());
    minPoint = e.minPoint;
    maxPoint = e.maxPoint;
    minYIndex = e.minYIndex;
    maxYIndex = e.maxYIndex;
}

bool Spectrum::crosses(int i, double level, int direction) const
{
    const double y0 = points.at(i).y;
    const double y1 = points.at(i + 1).y;
    switch (direction) {
    case 1:
        return y0 > level && level >= y1;
    case 2:
        return (y1 - level) * (y0 - level) <= 0;
    default:
        return false;
    }
}

int Spectrum::levelCrossing(double ratio, int direction) const
{
    const double l = level(ratio);
    const int n = points.size();
    if (direction == 0) {
        // Upward, the edge of every block's analysis: the first i with y_i < l and l <= y_i+1. From
        // a point below l, the next at or above it ends a crossing if the point before it is below.
        const XY* p = points.constData();
        for (int from = 0; from + 1 < n;) {
            const int i = from + firstPassing(p + from, n - from, true, 0, l, Test::Below);
            if (i + 1 >= n)
                return -1;
            const int j = i + 1 + firstPassing(p + i + 1, n - i - 1, true, 0, l, Test::AtOrAbove);
            if (j >= n)
                return -1;
            if (p[j - 1].y < l)
                return j - 1;
            from = j + 1;
        }
        return -1;
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (crosses(i, l, direction))
            return i;
    }
    return -1;
}

double Spectrum::halfLevelEnergy(double ratio, int direction) const
{
    if (points.isEmpty())
        return 0;
    const int i = levelCrossing(ratio, direction);
    if (i < 0)
        return x(0);
    return interpolate(level(ratio), y(i), x(i), y(i + 1), x(i + 1));
}

void Spectrum::takeOver(const Spectrum& s)
{
    points = s.points;
    minPoint = s.minPoint;
    maxPoint = s.maxPoint;
    minYIndex = s.minYIndex;
    maxYIndex = s.maxYIndex;
    use = true;
    shifted = false;
    shift = 0;
    if (s.shifted && s.shift != 0) {
        // Bake the shift in, so the new curve shows what readers of s saw and its
        // points and x extremes stay in one frame.
        for (XY& p : points)
            p.x -= s.shift;
        minPoint.x -= s.shift;
        maxPoint.x -= s.shift;
    }
}

namespace {
// Both layouts cut a line alike: white space simplified, split at the blank; an empty
// line gives one empty item.
QStringList lineItems(const QString& line) { return line.simplified().split(QLatin1Char(' ')); }

// Bragg angle in degrees and lattice spacing in ångström to photon energy in eV. The
// order of operations and the value of pi are those of the files' producers.
double braggEnergy(double thetaDeg, double d) { return energyWavelengthProduct / (std::sin(thetaDeg * 3.1415926535 / 180) * (d + d)); }
}

bool Spectrum::read9809(const QString& fname)
{
    clear();
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes))
        return false;
    QTextStream in(&f);
    double d = 3.13553;
    bool inData = false;
    while (!in.atEnd()) {
        const QStringList items = lineItems(in.readLine());
        if (!inData) {
            inData = items.at(0) == QLatin1String("Offset");
            for (int k = 0; k + 1 < items.size(); ++k) {
                bool ok = false;
                const double v = items.at(k + 1).toDouble(&ok);
                // A spacing that is not a number would put every point at infinite energy.
                if (items.at(k) == QLatin1String("D=") && ok)
                    d = v;
            }
        } else if (items.size() >= 5) {
            bool angleOk = false;
            const double theta = items.at(1).toDouble(&angleOk);
            // A text line in the data (a remark, a trailer) is no point: its angle of 0
            // would give an infinite energy.
            if (!angleOk)
                continue;
            const double a = items.at(3).toDouble();
            const double b = items.at(4).toDouble();
            append(braggEnergy(theta, d), a * b > 0 ? std::log(a / b) : 1.0);
        }
    }
    f.close();
    return true;
}

bool Spectrum::readTwoColumn(const QString& fname)
{
    clear();
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList items = lineItems(in.readLine());
        if (items.size() < 2 || items.at(0).startsWith(QLatin1Char('#')))
            continue;
        bool okX = false;
        bool okY = false;
        const double x = items.at(0).toDouble(&okX);
        const double y = items.at(1).toDouble(&okY);
        // An unmarked title line ("Energy mu") is no point (0, 0): it would move the
        // half-level energy and with it the whole normalisation.
        if (okX && okY)
            append(x, y);
    }
    f.close();
    return !points.isEmpty();
}
