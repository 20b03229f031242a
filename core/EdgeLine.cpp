#include "core/EdgeLine.h"

#include "core/MatrixUtil.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The sums of a straight line's normal equations, in the order of the window's points.
struct EdgeLine::LinearSums {
    int n = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    void add(double x, double y)
    {
        ++n;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
};

// The same for c0 + c1 l^3 + c2 l^4, l = hc / E.
struct EdgeLine::VictoreenSums {
    double n = 0, s3 = 0, s4 = 0, s6 = 0, s7 = 0, s8 = 0, sy = 0, s3y = 0, s4y = 0;
    void add(double x, double y)
    {
        const double l = energyWavelengthProduct / x;
        const double l3 = l * l * l;
        const double l4 = l3 * l;
        n += 1;
        s3 += l3;
        s4 += l4;
        s6 += l3 * l3;
        s7 += l3 * l4;
        s8 += l4 * l4;
        sy += y;
        s3y += l3 * y;
        s4y += l4 * y;
    }
};

namespace {
// Solves the normal equations of order N (at most 3) in stack storage: a fit runs for
// every block of a map, so it allocates nothing. z receives the solution in logical order.
template <int N> void solveSmall(const double (&m)[N][N], const double (&rhs)[N], double (&z)[N])
{
    double aRows[N][N], lRows[N][N], uRows[N][N];
    double* a[N];
    double* l[N];
    double* u[N];
    for (int r = 0; r < N; ++r) {
        a[r] = aRows[r];
        l[r] = lRows[r];
        u[r] = uRows[r];
        for (int c = 0; c < N; ++c)
            aRows[r][c] = m[r][c];
    }
    double y[N], x[N];
    int perm[N];
    MatrixUtil::luDecompose(N, a, l, u, perm);
    MatrixUtil::forwardSubstitute(N, l, rhs, y, perm);
    MatrixUtil::backSubstitute(N, u, y, x, perm);
    for (int k = 0; k < N; ++k)
        z[k] = x[perm[k]];
}

// The model at every energy p[i].x - sh into out, as modelAt computes it, in as many lanes as the
// processor has: the same operations in the same order on every point, so the same bits.
__attribute__((always_inline)) inline void modelRun(
    bool victoreen, const XY* __restrict p, int n, double sh, double c0, double c1, double c2, double slope, XY* __restrict out)
{
    if (!victoreen) {
        for (int i = 0; i < n; ++i) {
            const double e = p[i].x - sh;
            out[i].x = e;
            out[i].y = c0 + slope * e;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double e = p[i].x - sh;
        const double l = energyWavelengthProduct / e;
        out[i].x = e;
        out[i].y = c0 + (c2 * l + c1) * l * l * l;
    }
}

using ModelRunFn = void (*)(bool, const XY*, int, double, double, double, double, double, XY*);

void modelRunPlain(bool victoreen, const XY* p, int n, double sh, double c0, double c1, double c2, double slope, XY* out)
{
    modelRun(victoreen, p, n, sh, c0, c1, c2, slope, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Without fused multiply-adds (not enabled here).
__attribute__((target("avx2"))) void modelRunWide(bool victoreen, const XY* p, int n, double sh, double c0, double c1, double c2, double slope, XY* out)
{
    modelRun(victoreen, p, n, sh, c0, c1, c2, slope, out);
}

ModelRunFn modelRunFn() { return __builtin_cpu_supports("avx2") ? modelRunWide : modelRunPlain; }
#else
ModelRunFn modelRunFn() { return modelRunPlain; }
#endif

// The points of [eLow, eHigh), x in s's reader's frame. The points are taken as ascending: the
// first at or above eHigh ends the window, and the window starts at the first at or above eLow;
// between the two, a point below eLow (or NaN) is passed over as the scan from point 0 would.
struct Window {
    Window(const Spectrum& s, double low, double high)
        : p(s.points.constData())
        , sh(s.readShift())
        , eLow(low)
        , end(firstAtOrAbove(s.size(), high))
        , begin(firstAtOrAbove(end, low))
    {
    }
    int firstAtOrAbove(int n, double e) const { return Spectrum::firstPassing(p, n, false, sh, e, Spectrum::Test::AtOrAbove); }
    int size() const { return end - begin; }
    // Point k of the window's range into sums, when it belongs to the window.
    template <typename Sums> void add(int k, Sums& sums) const
    {
        const double x = p[begin + k].x - sh;
        if (x >= eLow)
            sums.add(x, p[begin + k].y);
    }

    const XY* p;
    double sh;
    double eLow;
    int end;
    int begin;
};

#if defined(__SSE2__)
// Both windows' sums in the two lanes of a register, lane 0 the first window: each lane's sums take
// its window's points in order, the same additions as one by one. A point outside its window adds
// +0, which leaves a sum as it is (a sum started at +0 is never -0).
inline __m128d masked(__m128d v, __m128d inside) { return _mm_and_pd(v, inside); }
inline double lane(__m128d v, int k) { return k == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

struct LinearLanes {
    int n[2] = { 0, 0 };
    __m128d sx = _mm_setzero_pd(), sy = sx, sxx = sx, sxy = sx;
    void add(__m128d x, __m128d y, __m128d inside)
    {
        const int bits = _mm_movemask_pd(inside);
        n[0] += bits & 1;
        n[1] += bits >> 1;
        sx = _mm_add_pd(sx, masked(x, inside));
        sy = _mm_add_pd(sy, masked(y, inside));
        sxx = _mm_add_pd(sxx, masked(_mm_mul_pd(x, x), inside));
        sxy = _mm_add_pd(sxy, masked(_mm_mul_pd(x, y), inside));
    }
    void into(EdgeLine::LinearSums& t, int k) const
    {
        t.n = n[k];
        t.sx = lane(sx, k);
        t.sy = lane(sy, k);
        t.sxx = lane(sxx, k);
        t.sxy = lane(sxy, k);
    }
};

struct VictoreenLanes {
    __m128d n = _mm_setzero_pd(), s3 = n, s4 = n, s6 = n, s7 = n, s8 = n, sy = n, s3y = n, s4y = n;
    void add(__m128d x, __m128d y, __m128d inside)
    {
        const __m128d l = _mm_div_pd(_mm_set1_pd(energyWavelengthProduct), x);
        const __m128d l3 = _mm_mul_pd(_mm_mul_pd(l, l), l);
        const __m128d l4 = _mm_mul_pd(l3, l);
        n = _mm_add_pd(n, masked(_mm_set1_pd(1), inside));
        s3 = _mm_add_pd(s3, masked(l3, inside));
        s4 = _mm_add_pd(s4, masked(l4, inside));
        s6 = _mm_add_pd(s6, masked(_mm_mul_pd(l3, l3), inside));
        s7 = _mm_add_pd(s7, masked(_mm_mul_pd(l3, l4), inside));
        s8 = _mm_add_pd(s8, masked(_mm_mul_pd(l4, l4), inside));
        sy = _mm_add_pd(sy, masked(y, inside));
        s3y = _mm_add_pd(s3y, masked(_mm_mul_pd(l3, y), inside));
        s4y = _mm_add_pd(s4y, masked(_mm_mul_pd(l4, y), inside));
    }
    void into(EdgeLine::VictoreenSums& t, int k) const
    {
        t.n = lane(n, k);
        t.s3 = lane(s3, k);
        t.s4 = lane(s4, k);
        t.s6 = lane(s6, k);
        t.s7 = lane(s7, k);
        t.s8 = lane(s8, k);
        t.sy = lane(sy, k);
        t.s3y = lane(s3y, k);
        t.s4y = lane(s4y, k);
    }
};

template <typename Sums> struct LanesOf;
template <> struct LanesOf<EdgeLine::LinearSums> {
    using Type = LinearLanes;
};
template <> struct LanesOf<EdgeLine::VictoreenSums> {
    using Type = VictoreenLanes;
};

// Both windows' sums side by side while both have points, then the longer one's alone.
template <typename Sums> std::pair<Sums, Sums> sumBoth(const Window& a, const Window& b)
{
    typename LanesOf<Sums>::Type lanes;
    const int na = a.size();
    const int nb = b.size();
    const XY* pa = a.p + a.begin;
    const XY* pb = b.p + b.begin;
    const __m128d sh = _mm_set_pd(b.sh, a.sh);
    const __m128d low = _mm_set_pd(b.eLow, a.eLow);
    int k = 0;
    for (; k < na && k < nb; ++k) {
        const __m128d x = _mm_sub_pd(_mm_set_pd(pb[k].x, pa[k].x), sh);
        lanes.add(x, _mm_set_pd(pb[k].y, pa[k].y), _mm_cmpge_pd(x, low));
    }
    Sums sa, sb;
    lanes.into(sa, 0);
    lanes.into(sb, 1);
    for (int i = k; i < na; ++i)
        a.add(i, sa);
    for (int j = k; j < nb; ++j)
        b.add(j, sb);
    return { sa, sb };
}
#else
// Both windows' sums side by side, each in its own order: the two chains of additions overlap.
template <typename Sums> std::pair<Sums, Sums> sumBoth(const Window& a, const Window& b)
{
    Sums sa, sb;
    const int na = a.size();
    const int nb = b.size();
    int k = 0;
    for (; k < na && k < nb; ++k) {
        a.add(k, sa);
        b.add(k, sb);
    }
    for (int i = k; i < na; ++i)
        a.add(i, sa);
    for (int j = k; j < nb; ++j)
        b.add(j, sb);
    return { sa, sb };
}
#endif

template <typename Sums> Sums sumOne(const Window& w)
{
    Sums sums;
    for (int k = 0; k < w.size(); ++k)
        w.add(k, sums);
    return sums;
}
}

void EdgeLine::fit(const Spectrum& s, double eLow, double eHigh, bool useVictoreen, bool evaluateLine)
{
    if (!takeModel(s, useVictoreen))
        return;
    const Window w(s, eLow, eHigh);
    if (victoreen)
        solve(sumOne<VictoreenSums>(w));
    else
        solve(sumOne<LinearSums>(w));
    finish(s, evaluateLine);
}

void EdgeLine::fitBoth(EdgeLine& a, EdgeLine& b, const Spectrum& s, const double (&windows)[4], bool useVictoreen, bool evaluateLine)
{
    const bool enough = a.takeModel(s, useVictoreen);
    b.takeModel(s, useVictoreen);
    if (!enough)
        return;
    const Window wa(s, windows[0], windows[1]);
    const Window wb(s, windows[2], windows[3]);
    if (useVictoreen) {
        const auto sums = sumBoth<VictoreenSums>(wa, wb);
        a.solve(sums.first);
        b.solve(sums.second);
    } else {
        const auto sums = sumBoth<LinearSums>(wa, wb);
        a.solve(sums.first);
        b.solve(sums.second);
    }
    a.finish(s, evaluateLine);
    b.finish(s, evaluateLine);
}

bool EdgeLine::takeModel(const Spectrum& s, bool useVictoreen)
{
    victoreen = useVictoreen;
    hasLine = s.size() > (victoreen ? 3 : 2);
    if (!hasLine)
        reset();
    return hasLine;
}

void EdgeLine::finish(const Spectrum& s, bool evaluateLine)
{
    if (evaluateLine)
        evaluate(s);
    else
        clear();
}

void EdgeLine::reset()
{
    clear();
    c0 = 0;
    c1 = 0;
    c2 = 0;
    slope = 0;
}

void EdgeLine::solve(const LinearSums& t)
{
    if (t.n < 2) {
        // One point or none: a horizontal line through it, or at 0.
        slope = 0;
        c0 = t.sy;
    } else {
        const double m[2][2] = { { t.sxx, t.sx }, { t.sx, double(t.n) } };
        const double rhs[2] = { t.sxy, t.sy };
        double z[2];
        solveSmall(m, rhs, z);
        slope = z[0];
        c0 = z[1];
    }
}

void EdgeLine::solve(const VictoreenSums& t)
{
    // Fewer than three points make the system singular: the solver's NaN passes on.
    const double m[3][3] = { { t.n, t.s3, t.s4 }, { t.s3, t.s6, t.s7 }, { t.s4, t.s7, t.s8 } };
    const double rhs[3] = { t.sy, t.s3y, t.s4y };
    double z[3];
    solveSmall(m, rhs, z);
    c0 = z[0];
    c1 = z[1];
    c2 = z[2];
}

void EdgeLine::evaluate(const Spectrum& s)
{
    // s.x(i), read straight from the points: the line is evaluated for every block of a map.
    const XY* p = s.points.constData();
    const double sh = s.readShift();
    refillAll(s.size(), [&](XY* out) { modelRunFn()(victoreen, p, s.size(), sh, c0, c1, c2, slope, out); });
}
