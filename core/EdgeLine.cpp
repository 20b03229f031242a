#include "core/EdgeLine.h"

#include "core/MatrixUtil.h"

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

// Visits the points of [eLow, eHigh) in order, x in s's reader's frame. The points are
// taken as ascending: the first at or above eHigh ends the scan.
template <typename F> void forEachInWindow(const Spectrum& s, double eLow, double eHigh, F f)
{
    // s.x(i) and s.y(i), read straight from the points.
    const XY* p = s.points.constData();
    const double sh = s.readShift();
    for (int i = 0; i < s.size(); ++i) {
        const double x = p[i].x - sh;
        if (x >= eHigh)
            break;
        if (x >= eLow)
            f(x, p[i].y);
    }
}
}

void EdgeLine::fit(const Spectrum& s, double eLow, double eHigh, bool useVictoreen, bool evaluateLine)
{
    victoreen = useVictoreen;
    hasLine = s.size() > (victoreen ? 3 : 2);
    if (!hasLine) {
        reset();
        return;
    }
    if (victoreen)
        fitVictoreen(s, eLow, eHigh);
    else
        fitLinear(s, eLow, eHigh);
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

void EdgeLine::fitLinear(const Spectrum& s, double eLow, double eHigh)
{
    int n = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    forEachInWindow(s, eLow, eHigh, [&](double x, double y) {
        ++n;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    });
    if (n < 2) {
        // One point or none: a horizontal line through it, or at 0.
        slope = 0;
        c0 = sy;
    } else {
        const double m[2][2] = { { sxx, sx }, { sx, double(n) } };
        const double rhs[2] = { sxy, sy };
        double z[2];
        solveSmall(m, rhs, z);
        slope = z[0];
        c0 = z[1];
    }
}

void EdgeLine::fitVictoreen(const Spectrum& s, double eLow, double eHigh)
{
    double n = 0, s3 = 0, s4 = 0, s6 = 0, s7 = 0, s8 = 0, sy = 0, s3y = 0, s4y = 0;
    forEachInWindow(s, eLow, eHigh, [&](double x, double y) {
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
    });
    // Fewer than three points make the system singular: the solver's NaN passes on.
    const double m[3][3] = { { n, s3, s4 }, { s3, s6, s7 }, { s4, s7, s8 } };
    const double rhs[3] = { sy, s3y, s4y };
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
    refill(s.size(), [&](int i) {
        const double e = p[i].x - sh;
        return XY(e, modelAt(e));
    });
}
