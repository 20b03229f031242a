/*
 * Checks the edge analysis of a spectrum: the half-level energy fixes the fit windows, the fitted
 * pre and post lines then give e0 and the jump, and from these come the normalized curves. One
 * group of tests uses small spectra whose results are worked out by hand. The other runs the same
 * input through XafsSpectrum and through a plain loop implementation in namespace before, and
 * compares all results bit by bit. The order of operations in that reference is therefore part of
 * what is tested: a rearranged sum there may change the last bits and fail.
 */
#include "core/XafsSpectrum.h"

#include "core/Interpolate.h"
#include "core/MatrixUtil.h"

#include "common/Compare.h"

#include <QTest>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {
// 5000 to 7000 eV in 10 eV steps, 0 up to 5990 eV and 1 from 6000 eV.
Spectrum stepFixture()
{
    // Has 201 points; index 99 is 5990 eV, the last at 0, and index 100 is 6000 eV, the first at
    // 1.
    Spectrum s;
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5990 ? 0.0 : 1.0);
    return s;
}

Spectrum curve(const QVector<double>& ys)
{
    Spectrum s;
    // The index serves as the energy, so an expected energy can be read off as a position.
    for (int i = 0; i < ys.size(); ++i)
        s.append(i, ys[i]);
    return s;
}
}

namespace before {

// The analysis as it stood before its loops were vectorised, kept as the reference that every
// field of the faster one must match to the bit. The extremes of a refill are those of appends,
// which the refill kept to (see SpectrumTest).
struct Curve {
    // Stored energies are raw; the shift is taken off when they are read.
    QVector<XY> points;
    XY minPoint { 1e300, 1e300 };
    XY maxPoint { -1e300, -1e300 };
    // Stays as it is until a y falls below minPoint.y, so the comparison also covers curves in
    // which no y ever did.
    int minYIndex = -1879048193;
    int maxYIndex = 1879048193;
    bool shifted = false;
    double shift = 0;

    // Leaves shifted and shift alone, so a refilled curve goes on applying the shift it had.
    void clear()
    {
        points.clear();
        minPoint = XY(1e300, 1e300);
        maxPoint = XY(-1e300, -1e300);
        minYIndex = -1879048193;
        maxYIndex = 1879048193;
    }
    // The extremes of x and y are kept independently: after (1, 5) and (2, 3) minPoint is (1, 3),
    // which is no point of the curve, and minYIndex is 1. The strict comparisons keep the first of
    // equal values, and a NaN never becomes an extreme because it fails them all.
    void append(double x, double y)
    {
        const int n = points.size();
        points.append(XY(x, y));
        if (x < minPoint.x)
            minPoint.x = x;
        if (y < minPoint.y) {
            minPoint.y = y;
            minYIndex = n;
        }
        if (x > maxPoint.x)
            maxPoint.x = x;
        if (y > maxPoint.y) {
            maxPoint.y = y;
            maxYIndex = n;
        }
    }
    // Clears before it calls pointAt, so pointAt must not read from this same curve. The points
    // are produced in index order, which decides the index kept for equal extremes.
    template <typename F> void refill(int n, F pointAt)
    {
        clear();
        for (int i = 0; i < n; ++i) {
            const XY q = pointAt(i);
            append(q.x, q.y);
        }
    }
    int size() const { return points.size(); }
    double readShift() const { return shifted ? shift : 0.0; }
    // An index outside the curve gives 0, not 0 minus the shift.
    double x(int i) const { return i < 0 || i >= points.size() ? 0.0 : points.constData()[i].x - readShift(); }
    double y(int i) const { return i < 0 || i >= points.size() ? 0.0 : points.constData()[i].y; }
    // Finds x among the shifted energies, but takes the ordinates from yAt, so that a line known
    // by its formula can be read on this curve's grid. Expects ascending energies. An empty curve
    // gives 0, a single point its own value, and beyond the ends the outermost segment is
    // extended.
    template <typename Y> double valueAt(double x, Y yAt) const
    {
        const int n = points.size();
        if (n == 0)
            return 0;
        const XY* p = points.constData();
        if (n == 1)
            return yAt(0);
        const double s = readShift();
        if (x <= p[0].x - s)
            return interpolate(x, p[0].x - s, yAt(0), p[1].x - s, yAt(1));
        if (x >= p[n - 1].x - s)
            return interpolate(x, p[n - 2].x - s, yAt(n - 2), p[n - 1].x - s, yAt(n - 1));
        // Keeps p[lo].x - s <= x < p[hi].x - s until the two are neighbours; the tests above
        // ensure this at the start. With energies 0 to 4 and x = 2.5, mid 2 raises lo to 2, then
        // mid 3 lowers hi to 3, and the loop ends.
        int lo = 0;
        int hi = n - 1;
        int mid = (n - 1) / 2;
        while (lo < hi - 1) {
            if (p[mid].x - s > x)
                hi = mid;
            else
                lo = mid;
            mid = (lo + hi) / 2;
        }
        return interpolate(x, p[lo].x - s, yAt(lo), p[hi].x - s, yAt(hi));
    }
    double valueAt(double x) const
    {
        const XY* p = points.constData();
        return valueAt(x, [p](int i) { return p[i].y; });
    }
    double level(double ratio) const { return minPoint.y + ratio * (maxPoint.y - minPoint.y); }
    bool crosses(int i, double level, int direction) const
    {
        const double y0 = points.at(i).y;
        const double y1 = points.at(i + 1).y;
        // 0 takes a rise that leaves the level from strictly below, 1 a fall from strictly above,
        // and 2 either one, including a touch at the first point. In 0 and 1 the two values
        // differ, so the later interpolation does not divide by zero.
        switch (direction) {
        case 0:
            return y0 < level && level <= y1;
        case 1:
            return y0 > level && level >= y1;
        case 2:
            return (y1 - level) * (y0 - level) <= 0;
        default:
            return false;
        }
    }
    int levelCrossing(double ratio, int direction) const
    {
        const double l = level(ratio);
        // The first crossing wins, and with fewer than two points there is no segment to test, so
        // the result is -1.
        for (int i = 0; i + 1 < points.size(); ++i) {
            if (crosses(i, l, direction))
                return i;
        }
        return -1;
    }
    double halfLevelEnergy(double ratio, int direction) const
    {
        if (points.isEmpty())
            return 0;
        const int i = levelCrossing(ratio, direction);
        if (i < 0)
            return x(0);
        // Abscissa and ordinate change places, because the energy is wanted for a given level.
        // From (5990, 0) to (6000, 1) at level 0.5 this gives 5995. Without a crossing the first
        // energy stands in.
        return interpolate(level(ratio), y(i), x(i), y(i + 1), x(i + 1));
    }
};

// Solves m z = rhs through an LU decomposition. MatrixUtil takes arrays of row pointers, so the
// const matrix is copied into local rows and pointers to them are set up.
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
    // The solver leaves the unknowns in the order given by perm; reading through perm puts them
    // back in the order of the matrix columns.
    for (int k = 0; k < N; ++k)
        z[k] = x[perm[k]];
}

template <typename F> void forEachInWindow(const Curve& s, double eLow, double eHigh, F f)
{
    const XY* p = s.points.constData();
    const double sh = s.readShift();
    // The window is half open, [eLow, eHigh). The loop ends at the first energy at or past eHigh,
    // even if lower ones follow, as in descending data. A NaN energy fails both tests and is
    // skipped without ending the loop; a NaN eLow lets no point in, and a NaN eHigh never ends the
    // loop.
    for (int i = 0; i < s.size(); ++i) {
        const double x = p[i].x - sh;
        if (x >= eHigh)
            break;
        if (x >= eLow)
            f(x, p[i].y);
    }
}

struct Line : Curve {
    bool victoreen = true;
    double c0 = 0, c1 = 0, c2 = 0, slope = 0;
    // Tells a line that was not fitted from one whose coefficients all came out 0.
    bool hasLine = false;

    double modelAt(double e) const
    {
        if (!victoreen)
            return c0 + slope * e;
        // The model is c0 + c1 l^3 + c2 l^4 with l inversely proportional to the energy. The
        // grouping of the product is kept, as another one could round differently.
        const double l = energyWavelengthProduct / e;
        return c0 + (c2 * l + c1) * l * l * l;
    }
    double valueAlong(const Curve& s, double e) const
    {
        // Interpolates between the model's values at the neighbouring energies of s instead of
        // evaluating the model at e. This gives what valueAt would on the evaluated curve, and
        // works when no points were stored.
        return hasLine ? s.valueAt(e, [&](int i) { return modelAt(s.x(i)); }) : 0.0;
    }
    void fit(const Curve& s, double eLow, double eHigh, bool useVictoreen, bool evaluateLine)
    {
        victoreen = useVictoreen;
        // Counts the points of the whole spectrum, not those in the window: four are needed for
        // the Victoreen model and three for the straight line.
        hasLine = s.size() > (victoreen ? 3 : 2);
        if (!hasLine) {
            clear();
            // Old coefficients go as well, so a refused fit leaves nothing of the previous
            // spectrum.
            c0 = c1 = c2 = slope = 0;
            return;
        }
        if (victoreen)
            fitVictoreen(s, eLow, eHigh);
        else
            fitLinear(s, eLow, eHigh);
        if (evaluateLine) {
            const XY* p = s.points.constData();
            const double sh = s.readShift();
            // The stored energies already have the shift taken off, while this curve's own shifted
            // flag stays unset, so it is not taken off twice.
            refill(s.size(), [&](int i) {
                const double e = p[i].x - sh;
                return XY(e, modelAt(e));
            });
        } else {
            // Just the points are dropped. The coefficients and hasLine remain, and valueAlong can
            // still read the line.
            clear();
        }
    }
    void fitLinear(const Curve& s, double eLow, double eHigh)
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
            slope = 0;
            c0 = sy;
        } else {
            // The normal equations of the straight line: sxx * slope + sx * c0 = sxy and sx *
            // slope + n * c0 = sy.
            const double m[2][2] = { { sxx, sx }, { sx, double(n) } };
            const double rhs[2] = { sxy, sy };
            double z[2];
            solveSmall(m, rhs, z);
            slope = z[0];
            c0 = z[1];
        }
    }
    void fitVictoreen(const Curve& s, double eLow, double eHigh)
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
        // The least-squares equations for the basis 1, l^3, l^4, so the unknowns come out as c0,
        // c1, c2. An entry is the sum of the product of its row and column functions: l^3 times
        // l^4 gives s7.
        const double m[3][3] = { { n, s3, s4 }, { s3, s6, s7 }, { s4, s7, s8 } };
        const double rhs[3] = { sy, s3y, s4y };
        double z[3];
        solveSmall(m, rhs, z);
        c0 = z[0];
        c1 = z[1];
        c2 = z[2];
    }
};

struct Xafs : Curve {
    Line pre, post;
    // Offsets from the half-level energy. preEnd and postStart serve twice: they end the pre
    // window and begin the post window, and between them lies the range searched for e0.
    double preStart = -1000, preEnd = -100, postStart = 10, postEnd = 1000;
    double e0 = 0, jump = 0, peakE = 0, peakY = -1e300, peakAbovePost = 0;
    Curve postBased, postBasedLocal, normalized, doubleNormalizedPreBase;

    // The order matters: the half-level energy places both windows, and normalize reads the points
    // of both fitted lines. With LineFitsOnly the lines have no points, so whatever else was asked
    // for is replaced by LinesOnly.
    void analyze(bool useVictoreen, unsigned derived)
    {
        const double eh = halfLevelEnergy(0.5, 0);
        const bool evaluate = !(derived & XafsSpectrum::LineFitsOnly);
        pre.fit(*this, eh + preStart, eh + preEnd, useVictoreen, evaluate);
        post.fit(*this, eh + postStart, eh + postEnd, useVictoreen, evaluate);
        if (size() > 0)
            normalize(eh, evaluate ? derived : XafsSpectrum::LinesOnly);
    }
    // What reanalyze did, shifted and shift put back to none by the caller.
    void reanalyze(bool useVictoreen, unsigned derived)
    {
        if (size() > 0 && !(derived & XafsSpectrum::PointsOnly)) {
            analyze(useVictoreen, derived);
            return;
        }
        // Fresh lines also return the model flag and the coefficients to their starting values.
        // The window offsets and the spectrum's own points stay.
        pre = Line();
        post = Line();
        e0 = jump = peakE = peakAbovePost = 0;
        peakY = -1e300;
        postBased.clear();
        postBasedLocal.clear();
        normalized.clear();
        doubleNormalizedPreBase.clear();
    }
    // Matches by index and not by energy, so a line must be on the spectrum's grid. Where it has
    // no such point it reads 0.
    double linePre(int i) const { return i < pre.size() ? pre.points.constData()[i].y : 0.0; }
    double linePost(int i) const { return i < post.size() ? post.points.constData()[i].y : 0.0; }
    void locateEdge(double eh)
    {
        const int n = size();
        peakE = 0;
        peakY = -1e300;
        peakAbovePost = 0;
        double sum = 0;
        int count = 0;
        double fallbackSum = 0;
        int fallbackCount = 0;
        const double s = readShift();
        const XY* p = points.constData();
        if (n >= 2) {
            const double lo = eh + preEnd;
            const double hi = eh + postStart;
            // Stops one short of the last point, because a segment needs its right end. The
            // highest point is sought in the same loop, so the last point can never be the peak.
            for (int i = 0; i < n - 1; ++i) {
                const double xi = p[i].x - s;
                const double yi = p[i].y;
                const double prei = linePre(i);
                const double posti = linePost(i);
                // Both bounds are strict and apply to the start of the segment; its end may lie
                // outside the range.
                if (lo < xi && xi < hi) {
                    const double mid = prei + 0.5 * (posti - prei);
                    const double x1 = p[i + 1].x - s;
                    const double y1 = p[i + 1].y;
                    // Compares both ends with the mid value of the first point, taken as a
                    // constant over the segment. A zero product counts, so a point exactly on the
                    // mid value is a crossing.
                    if ((y1 - mid) * (yi - mid) <= 0) {
                        sum += xi + (x1 - xi) * (mid - yi) / (y1 - yi);
                        ++count;
                    } else {
                        const double pre1 = linePre(i + 1);
                        const double post1 = linePost(i + 1);
                        // Here each end is compared with its own mid value, so d0 and d1 are
                        // distances from the sloping mid line. The crossing divides the segment in
                        // their ratio: d0 = -1 and d1 = 1 put it in the middle.
                        const double d0 = yi - mid;
                        const double d1 = y1 - (pre1 + 0.5 * (post1 - pre1));
                        if (d0 * d1 < 0) {
                            fallbackSum += xi + (x1 - xi) * d0 / (d0 - d1);
                            ++fallbackCount;
                        }
                    }
                }
                // Outside the test for the search range, so the peak is sought over the whole
                // spectrum but its last point. The first of equal maxima stays.
                if (yi > peakY) {
                    peakE = xi;
                    peakY = yi;
                    peakAbovePost = yi - posti;
                }
            }
        }
        // The crossings of the sloping mid line count just when no regular one was found; the two
        // kinds are never averaged together.
        if (count == 0) {
            sum = fallbackSum;
            count = fallbackCount;
        }
        e0 = count > 0 ? sum / count : 0;
        // Read from the lines' stored points at e0. With no crossing e0 is 0, and the value is an
        // extrapolation far below the data.
        jump = post.valueAt(e0) - pre.valueAt(e0);
    }
    void normalize(double eh, unsigned derived)
    {
        const int n = size();
        // The normalized and post-based curves divide by the jump, so they need the edge even when
        // its values were not asked for. The other two divide by the distance between the lines at
        // each point and do without it.
        if (derived & (XafsSpectrum::EdgeValues | XafsSpectrum::NormalizedCurve | XafsSpectrum::PostBasedCurve)) {
            locateEdge(eh);
        } else {
            e0 = jump = peakE = peakAbovePost = 0;
            peakY = -1e300;
        }
        const double s = readShift();
        const XY* p = points.constData();
        // A curve that is not wanted is emptied and not left alone, or it would still show the
        // previous analysis.
        const auto derive = [&](unsigned part, Curve& curve, auto pointAt) {
            if (derived & part)
                curve.refill(n, pointAt);
            else
                curve.clear();
        };
        // A point on the post line gives 0 / jump + 1 = 1, and one a full jump below it gives 0.
        derive(XafsSpectrum::NormalizedCurve, normalized, [&](int i) { return XY(p[i].x - s, (p[i].y - linePost(i)) / jump + 1); });
        derive(XafsSpectrum::DoubleNormalizedCurve, doubleNormalizedPreBase,
            [&](int i) { return XY(p[i].x - s, (p[i].y - linePre(i)) / (linePost(i) - linePre(i))); });
        // The normalized curve without the added 1, so it runs from about -1 before the edge to 0
        // on the post line.
        derive(XafsSpectrum::PostBasedCurve, postBased, [&](int i) { return XY(p[i].x - s, (p[i].y - linePost(i)) / jump); });
        derive(XafsSpectrum::PostBasedLocalCurve, postBasedLocal, [&](int i) { return XY(p[i].x - s, (p[i].y - linePost(i)) / (linePost(i) - linePre(i))); });
    }
    // The public normalize: on the lines as they stand.
    void normalize()
    {
        if (size() == 0)
            return;
        // Leaves the lines untouched. With a single point there is no segment to cross, so the
        // half-level energy is set to 0 without a search.
        normalize(size() >= 2 ? halfLevelEnergy(0.5, 0) : 0.0, XafsSpectrum::Everything);
    }
};

} // namespace before

namespace {

// The first field in which a curve differs from the reference's, empty where none does.
QString curveDiff(const char* name, const Spectrum& a, const before::Curve& b)
{
    // Gives an empty string for a match, so the results can be joined and the sum is empty exactly
    // when all fields agree. Seventeen digits are enough to tell any two different doubles apart
    // in the message.
    const auto bits = [&](const char* field, double u, double v) {
        return sameBits(u, v) ? QString() : QStringLiteral("%1.%2: %3 against %4").arg(name, field).arg(u, 0, 'g', 17).arg(v, 0, 'g', 17);
    };
    // The sizes come first because the loop below indexes both curves by the length of one.
    if (a.size() != b.size())
        return QStringLiteral("%1: %2 points against %3").arg(name).arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i) {
        const QString d = bits("x", a.points.at(i).x, b.points.at(i).x) + bits("y", a.points.at(i).y, b.points.at(i).y);
        if (!d.isEmpty())
            return d + QStringLiteral(" at point %1").arg(i);
    }
    QString d = bits("minPoint.x", a.minPoint.x, b.minPoint.x) + bits("minPoint.y", a.minPoint.y, b.minPoint.y) + bits("maxPoint.x", a.maxPoint.x, b.maxPoint.x)
        + bits("maxPoint.y", a.maxPoint.y, b.maxPoint.y) + bits("shift", a.shift, b.shift);
    if (a.minYIndex != b.minYIndex || a.maxYIndex != b.maxYIndex || a.shifted != b.shifted)
        d += QStringLiteral("%1: indices %2, %3 against %4, %5").arg(name).arg(a.minYIndex).arg(a.maxYIndex).arg(b.minYIndex).arg(b.maxYIndex);
    return d;
}

QString lineDiff(const char* name, const EdgeLine& a, const before::Line& b, const XafsSpectrum& s, const before::Xafs& r)
{
    QString d = curveDiff(name, a, b);
    // Numbers 0 to 3 in the message are the coefficients, 4 to 6 the line read near the start,
    // near the middle and at 7000 eV. The reads matter when a line was fitted without storing its
    // points.
    const double ca[] = { a.c0, a.c1, a.c2, a.slope, a.valueAlong(s, s.x(0) + 0.3), a.valueAlong(s, s.x(s.size() / 2) - 0.2), a.valueAlong(s, 7000) };
    const double cb[] = { b.c0, b.c1, b.c2, b.slope, b.valueAlong(r, r.x(0) + 0.3), b.valueAlong(r, r.x(r.size() / 2) - 0.2), b.valueAlong(r, 7000) };
    for (int k = 0; k < 7; ++k) {
        if (!sameBits(ca[k], cb[k]))
            d += QStringLiteral("%1: coefficient or value %2: %3 against %4").arg(name).arg(k).arg(ca[k], 0, 'g', 17).arg(cb[k], 0, 'g', 17);
    }
    if (a.victoreen != b.victoreen)
        d += QStringLiteral("%1: model").arg(name);
    return d;
}

QString analysisDiff(const XafsSpectrum& a, const before::Xafs& b)
{
    // A fault in an early step usually shows in later curves too, so the first entry of a long
    // message is the one to look at.
    QString d = curveDiff("spectrum", a, b) + lineDiff("pre", a.pre, b.pre, a, b) + lineDiff("post", a.post, b.post, a, b)
        + curveDiff("normalized", a.normalized, b.normalized) + curveDiff("doubleNormalizedPreBase", a.doubleNormalizedPreBase, b.doubleNormalizedPreBase)
        + curveDiff("postBased", a.postBased, b.postBased) + curveDiff("postBasedLocal", a.postBasedLocal, b.postBasedLocal);
    const double va[] = { a.e0, a.jump, a.peakE, a.peakY, a.peakAbovePost };
    const double vb[] = { b.e0, b.jump, b.peakE, b.peakY, b.peakAbovePost };
    const char* names[] = { "e0", "jump", "peakE", "peakY", "peakAbovePost" };
    for (int k = 0; k < 5; ++k) {
        if (!sameBits(va[k], vb[k]))
            d += QStringLiteral("%1: %2 against %3").arg(names[k]).arg(va[k], 0, 'g', 17).arg(vb[k], 0, 'g', 17);
    }
    return d;
}
} // namespace

class XafsSpectrumTest : public QObject {
    Q_OBJECT
private slots:
    void stepSpectrum_data();
    void stepSpectrum();
    void slopedBackgrounds();
    void highestPoint_data();
    void highestPoint();
    void e0IsMeanOfCrossings();
    void noCrossingGivesZeroE0();
    void e0SearchBoundsAreStrict_data();
    void e0SearchBoundsAreStrict();
    void edgeBetweenMidValuesIsFound();
    void regularCrossingsAloneSetE0();
    void emptyIsNotAnalysed();
    void tooFewPointsDropOldLines();
    void copyIsIndependent();
    void shiftedReanalysis();
    void takeOverBakesShift();
    void metaTypes();
    void sameAsBefore_data();
    void sameAsBefore();
    void handLinesSameAsBefore_data();
    void handLinesSameAsBefore();
};

void XafsSpectrumTest::stepSpectrum_data()
{
    QTest::addColumn<bool>("victoreen");
    QTest::newRow("straight line") << false;
    QTest::newRow("Victoreen") << true;
}

void XafsSpectrumTest::stepSpectrum()
{
    QFETCH(bool, victoreen);
    const XafsSpectrum xs(stepFixture(), victoreen, 2.5);
    QCOMPARE(xs.victoreen, victoreen);
    QCOMPARE(xs.eCorr, 2.5);
    // Half level 0.5 between 5990 and 6000.
    QCOMPARE(xs.halfLevelEnergy(0.5, 0), 5995.0);
    QCOMPARE(xs.pre.size(), xs.size());
    QCOMPARE(xs.post.size(), xs.size());
    // Flat backgrounds at 0 and 1 whatever the model.
    for (int i = 0; i < xs.size(); i += 25) {
        QCOMPARE_NEAR(xs.pre.y(i), 0.0, 0, 1e-9);
        QCOMPARE_NEAR(xs.post.y(i), 1.0, 1e-9, 1e-9);
    }
    QCOMPARE_NEAR(xs.e0, 5995.0, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.0, 1e-9, 1e-9);
    QCOMPARE(xs.peakE, 6000.0);
    QCOMPARE(xs.peakY, 1.0);
    QCOMPARE_NEAR(xs.peakAbovePost, 0.0, 0, 1e-9);
    const Spectrum* derived[] = { &xs.normalized, &xs.doubleNormalizedPreBase, &xs.postBased, &xs.postBasedLocal };
    // In the order of the pointers above. With lines at 0 and 1 and a jump of 1, a point at 0
    // gives (0 - 1) / 1 = -1 in the post-based curves and 0 in the normalized ones.
    const double below[] = { 0, 0, -1, -1 };
    const double above[] = { 1, 1, 0, 0 };
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(derived[k]->size(), xs.size());
        for (int i = 0; i < xs.size(); ++i) {
            // The derived curves keep the energies of the spectrum, point by point.
            QCOMPARE(derived[k]->x(i), xs.x(i));
            QCOMPARE_NEAR(derived[k]->y(i), xs.x(i) <= 5990 ? below[k] : above[k], 1e-9, 1e-9);
        }
        // Extremes follow the appends, for the plot's scaling.
        QCOMPARE_NEAR(derived[k]->maxPoint.y, above[k], 1e-9, 1e-9);
    }
}

void XafsSpectrumTest::slopedBackgrounds()
{
    // Flat lines at 0 and 1 make most of the formulas agree; sloped ones with different
    // slopes tell pre from post, the jump at e0 from the jump elsewhere and the mid line of
    // point i from that of point i + 1. 5000 to 7000 eV in 10 eV steps: pre = 0.2 + 1e-4
    // (E - 5000) up to 5990, a peak of 1.8 at 6000, post = 1.2 + 2e-4 (E - 6000) from 6010.
    Spectrum s;
    // The point at 6000 belongs to neither line. It lies above both, which makes the peak, the
    // jump and the crossing distinct numbers.
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5990 ? 0.2 + 1e-4 * (e - 5000) : e == 6000 ? 1.8 : 1.2 + 2e-4 * (e - 6000));
    const XafsSpectrum xs(s, false, 0);
    // By hand: level (0.2 + 1.8) / 2 = 1 is crossed between 5990 (0.299) and 6000 (1.8):
    // Eh = 5990 + 10 x 0.701 / 1.501. The windows [Eh - 1000, Eh - 100) and [Eh + 10,
    // Eh + 1000) hold only points on the two lines, so both are recovered exactly.
    QCOMPARE_NEAR(xs.halfLevelEnergy(0.5, 0), 5994.670219853431, 1e-12, 0);
    QCOMPARE_NEAR(xs.pre.slope, 1e-4, 1e-7, 0);
    QCOMPARE_NEAR(xs.pre.c0, 0.2 - 0.5, 1e-7, 0);
    QCOMPARE_NEAR(xs.post.slope, 2e-4, 1e-7, 0);
    QCOMPARE_NEAR(xs.post.c0, 1.2 - 1.2, 0, 1e-7);
    // Mid line of point 5990: 0.299 + 0.5 (1.199 - 0.299) = 0.7485, crossed at
    // 5990 + 10 x 0.4495 / 1.501; the segment from 6000 stays above its mid line 0.75.
    QCOMPARE_NEAR(xs.e0, 5992.994670219853, 1e-12, 0);
    // post(e0) - pre(e0) = 1 + 2e-4 (e0 - 6000) - 1e-4 (e0 - 5000).
    const double jump = 0.8992994670219854;
    QCOMPARE_NEAR(xs.jump, jump, 1e-9, 0);
    QCOMPARE(xs.peakE, 6000.0);
    QCOMPARE(xs.peakY, 1.8);
    QCOMPARE_NEAR(xs.peakAbovePost, 0.6, 1e-9, 0);

    struct Expected {
        int index;
        double normalized, doubleNormalizedPreBase, postBased, postBasedLocal;
    };
    // mu, pre, post: 0.25, 0.25, 1.1 at 5500; 1.8, 0.3, 1.2 at 6000; 1.3, 0.35, 1.3 at 6500.
    const Expected rows[] = {
        { 50, (0.25 - 1.1) / jump + 1, 0, (0.25 - 1.1) / jump, -1 },
        { 100, 0.6 / jump + 1, 1.5 / 0.9, 0.6 / jump, 0.6 / 0.9 },
        { 150, 1, 1, 0, 0 },
    };
    for (const Expected& r : rows) {
        QCOMPARE_NEAR(xs.normalized.y(r.index), r.normalized, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.doubleNormalizedPreBase.y(r.index), r.doubleNormalizedPreBase, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.postBased.y(r.index), r.postBased, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.postBasedLocal.y(r.index), r.postBasedLocal, 1e-9, 1e-9);
    }
}

void XafsSpectrumTest::highestPoint_data()
{
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<double>("peakE");
    QTest::addColumn<double>("peakY");
    // The search ends before the last point, so 5 at index 3 is passed over and 3 at index 1 is
    // the peak.
    QTest::newRow("largest at last point is not taken") << QVector<double> { 1, 3, 2, 5 } << 1.0 << 3.0;
    QTest::newRow("first of equal maxima") << QVector<double> { 1, 4, 2, 4, 0 } << 1.0 << 4.0;
    // No segment exists, so the peak keeps its starting values.
    QTest::newRow("one point") << QVector<double> { 7 } << 0.0 << -1e300;
}

void XafsSpectrumTest::highestPoint()
{
    QFETCH(QVector<double>, ys);
    QFETCH(double, peakE);
    QFETCH(double, peakY);
    const XafsSpectrum xs(curve(ys), false, 0);
    QCOMPARE(xs.peakE, peakE);
    QCOMPARE(xs.peakY, peakY);
    // Lines may be missing or poor for so few points, yet the curve still gets one value per
    // point.
    QCOMPARE(xs.normalized.size(), ys.size());
}

void XafsSpectrumTest::e0IsMeanOfCrossings()
{
    // Noise at the edge: 0 up to 5980, then 1, 0, 1 at 5990, 6000, 6010. The post window
    // starts at Eh + 40 (Eh = 5985) so both lines stay flat; the mid line 0.5 is crossed at
    // 5985, 5995 and 6005, mean 5995.
    Spectrum s;
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5980 || e == 6000 ? 0.0 : 1.0);
    // The constructor has already analysed with the default windows; the second call repeats it
    // with the new offset.
    XafsSpectrum xs(s, false, 0);
    // With the default of 10 the post window would begin at 5995 and take in the 0 at 6000, and
    // the e0 search would end there too. At 40 the fit begins at 6025 and the search reaches all
    // three crossings.
    xs.postStart = 40;
    xs.analyze(false);
    QCOMPARE_NEAR(xs.e0, 5995.0, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.0, 1e-9, 1e-9);
}

void XafsSpectrumTest::noCrossingGivesZeroE0()
{
    // A search window (Eh + 20, Eh + 30) that holds only the point at 6020, where the
    // spectrum is flat: no crossing, e0 0 and the jump read by extrapolation at 0.
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.preEnd = 20;
    xs.postStart = 30;
    xs.analyze(false);
    QCOMPARE(xs.e0, 0.0);
    // The pre window now runs to Eh + 20 and takes in points at 1, so its line is no longer flat.
    // The jump is therefore compared with the lines themselves and not with a fixed number.
    QCOMPARE_NEAR(xs.jump, xs.post.valueAt(0) - xs.pre.valueAt(0), 1e-12, 1e-12);
}

void XafsSpectrumTest::e0SearchBoundsAreStrict_data()
{
    QTest::addColumn<double>("preEnd");
    QTest::addColumn<double>("postStart");
    QTest::addColumn<double>("e0");
    // The step's only crossing is the segment from 5990; Eh = 5995, so Eh - 5 is 5990 exactly.
    QTest::newRow("segment start inside") << -10.0 << 10.0 << 5995.0;
    QTest::newRow("segment start on the lower bound") << -5.0 << 10.0 << 0.0;
    // Here the upper bound is Eh - 5 = 5990. The energies left inside have 0 at both ends of their
    // segments, so none of them crosses.
    QTest::newRow("segment start on the upper bound") << -100.0 << -5.0 << 0.0;
}

void XafsSpectrumTest::e0SearchBoundsAreStrict()
{
    QFETCH(double, preEnd);
    QFETCH(double, postStart);
    QFETCH(double, e0);
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.preEnd = preEnd;
    xs.postStart = postStart;
    xs.analyze(false);
    QCOMPARE_NEAR(xs.e0, e0, 1e-12, 1e-9);
}

void XafsSpectrumTest::edgeBetweenMidValuesIsFound()
{
    // A falling post-edge line y = 2 - 1e-3 (E - 9000) over a flat pre-edge at 0, so the mid
    // line is 1 - 5e-4 (E - 9000). The edge rises 0 (8990), 0.5 (9000), 0.998 (9010), 1.98
    // (9020): point 9010 lies below mid(9000) = 1 but above its own mid 0.995, so no segment
    // crosses the mid value of its first point, and e0 = 0 would give a jump of 11.
    Spectrum s;
    for (int e = 8100; e <= 8900; e += 100)
        s.append(e, 0.0);
    s.append(8990, 0.0);
    s.append(9000, 0.5);
    s.append(9010, 0.998);
    for (int e = 9020; e <= 9900; e += 20)
        s.append(e, 2 - 1e-3 * (e - 9000));
    // The half level 0.99 is crossed at about 9009.84. The pre window therefore ends near 8909.84,
    // after the flat points, and the post window begins near 9019.84, just before 9020, so each
    // fit sees its own line alone.
    const XafsSpectrum xs(s, false, 0);
    // By hand: the curve minus the mid line goes from -0.5 at 9000 to +0.003 at 9010, zero
    // at 9000 + 10 x 0.5 / 0.503; jump = 2 - 1e-3 (e0 - 9000).
    QCOMPARE_NEAR(xs.e0, 9009.940357852883, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.990059642147117, 1e-9, 1e-9);
}

void XafsSpectrumTest::regularCrossingsAloneSetE0()
{
    // Lines set by hand (pre 0, post per point) and the e0 window opened wide, so only the
    // crossing rule decides. Segments 0-1 and 1-2 cross their first point's mid value 1 at 0.5
    // and 1.5; segment 2-3 crosses only the mid line through both mid values (1 at 2, 0.8 at 3),
    // at 2 + 1 / 1.1. While regular crossings exist it stays out of the mean: e0 = 1, not 1.64.
    XafsSpectrum xs;
    const double ys[] = { 0, 2, 0, 0.9, 1.0 };
    const double posts[] = { 2, 2, 2, 1.6, 1.6 };
    for (int i = 0; i < 5; ++i) {
        xs.append(i, ys[i]);
        xs.pre.append(i, 0);
        xs.post.append(i, posts[i]);
    }
    xs.preEnd = -1e9;
    xs.postStart = 1e9;
    // normalize and not analyze, which would fit new lines over the ones set here.
    xs.normalize();
    QCOMPARE(xs.e0, 1.0);
    QCOMPARE(xs.jump, 2.0);
}

void XafsSpectrumTest::emptyIsNotAnalysed()
{
    XafsSpectrum xs(Spectrum(), true, 1);
    xs.analyzeIfData(true);
    QCOMPARE(xs.e0, 0.0);
    QCOMPARE(xs.jump, 0.0);
    // The edge search never ran, so this is still the starting value.
    QCOMPARE(xs.peakY, -1e300);
    QCOMPARE(xs.pre.size(), 0);
    QCOMPARE(xs.normalized.size(), 0);
    QCOMPARE(xs.isText, 1);
    QCOMPARE(xs.preStart, -1000.0);
    QCOMPARE(xs.postEnd, 1000.0);
}

void XafsSpectrumTest::tooFewPointsDropOldLines()
{
    // Re-analysing with two points: neither line can be fitted, so both are empty and the
    // derived values come from lines that read 0 (a zero jump: not finite).
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.clear();
    // Two points are one short of what a straight line needs, so the lines fitted by the
    // constructor must be dropped and not kept.
    xs.append(6000, 1);
    xs.append(6010, 2);
    xs.analyzeIfData(false);
    QCOMPARE(xs.pre.size(), 0);
    QCOMPARE(xs.post.size(), 0);
    QCOMPARE(xs.jump, 0.0);
    QCOMPARE(xs.normalized.size(), 2);
    // Both lines read 0 and the jump is 0, so the first value is 1 / 0 + 1, which is infinite.
    QVERIFY(!std::isfinite(xs.normalized.y(0)));
}

void XafsSpectrumTest::copyIsIndependent()
{
    const XafsSpectrum a(stepFixture(), true, 3);
    XafsSpectrum b = a;
    // Equal addresses show that the copy shares its points through QVector's implicit sharing and
    // has not duplicated them.
    QCOMPARE(b.points.constData(), a.points.constData());
    QCOMPARE(b.doubleNormalizedPreBase.points.constData(), a.doubleNormalizedPreBase.points.constData());
    QCOMPARE(b.e0, a.e0);
    QCOMPARE(b.jump, a.jump);
    QCOMPARE(b.peakE, a.peakE);
    QCOMPARE(b.eCorr, 3.0);
    QCOMPARE(b.pre.c1, a.pre.c1);
    // Writing through the non-const access detaches the copy's points, so the original keeps its
    // 0.
    b.points[0].y = 5;
    b.analyze(false);
    QCOMPARE(a.y(0), 0.0);
    QCOMPARE_NEAR(a.e0, 5995.0, 1e-12, 1e-9);
    QVERIFY(a.pre.victoreen);
    QCOMPARE(a.normalized.size(), 201);
    // The derived curves were shared too; rebuilding the copy's left the original's alone.
    QVERIFY(b.normalized.points.constData() != a.normalized.points.constData());
    QCOMPARE_NEAR(a.normalized.y(0), 0.0, 0, 1e-9);
    // The copy was really analysed anew with the raised point; otherwise the checks on the
    // original would prove little.
    QVERIFY(b.normalized.y(0) > 1);
}

void XafsSpectrumTest::shiftedReanalysis()
{
    XafsSpectrum xs(stepFixture(), false, 7);
    // Reading takes the shift off, so the edge at 5995 is seen at 5990. The stored points keep
    // their raw energies.
    xs.shifted = true;
    xs.shift = 5;
    xs.analyzeIfData(false);
    QCOMPARE_NEAR(xs.e0, 5990.0, 1e-12, 1e-9);
    QCOMPARE(xs.peakE, 5995.0);
    QCOMPARE(xs.pre.x(0), 4995.0);
    QCOMPARE(xs.normalized.x(100), 5995.0);
    // The derived curve holds energies with the shift already taken off; a set flag would take off
    // the 5 eV a second time.
    QVERIFY(!xs.normalized.shifted);
    QCOMPARE(xs.points.at(0).x, 5000.0);
}

void XafsSpectrumTest::takeOverBakesShift()
{
    // The new spectrum is what readers of the source saw, and is not shifted itself.
    Spectrum s = stepFixture();
    s.shifted = true;
    s.shift = 100;
    // Set against the default, to show that the new spectrum does not inherit it.
    s.use = false;
    const XafsSpectrum xs(s, false, 0);
    QVERIFY(xs.use);
    QVERIFY(!xs.shifted);
    QCOMPARE(xs.shift, 0.0);
    QCOMPARE(xs.x(0), 4900.0);
    // The extremes are those of the shifted energies, 5000 - 100 and 7000 - 100, and not copies of
    // the source's.
    QCOMPARE(xs.minPoint.x, 4900.0);
    QCOMPARE(xs.maxPoint.x, 6900.0);
    QCOMPARE_NEAR(xs.e0, 5895.0, 1e-12, 1e-9);
    QCOMPARE(s.points.at(0).x, 5000.0);
    // An unshifted source keeps sharing its points.
    const Spectrum plain = stepFixture();
    const XafsSpectrum shared(plain, false, 0);
    // With nothing to take off there is no reason to rebuild the points, so both hold the same
    // array.
    QCOMPARE(shared.points.constData(), plain.points.constData());
    QCOMPARE(shared.maxYIndex, plain.maxYIndex);
}

void XafsSpectrumTest::metaTypes()
{
    XafsSpectrum::registerMetaTypes();
    // Looking a type up by name works once it has been registered at run time, so registration has
    // to come first.
    QVERIFY(QMetaType::type("XafsSpectrum") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("XafsSpectrum*") != QMetaType::UnknownType);
    const XafsSpectrum a(stepFixture(), false, 0);
    const QVariant v = QVariant::fromValue(a);
    QCOMPARE(v.value<XafsSpectrum>().e0, a.e0);
}

void XafsSpectrumTest::sameAsBefore_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QVector<double>>("xs");
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<double>("shift");
    // preStart, preEnd, postStart, postEnd
    QTest::addColumn<QVector<double>>("windows");
    const QVector<double> usual { -1000, -100, 10, 1000 };
    // An edge at 7100 eV over a falling background, 198 energies 2.5 eV apart, as the mappings see it.
    QVector<double> ex, ey;
    for (int k = 0; k < 198; ++k) {
        const double e = 6900 + 2.5 * k;
        ex << e;
        // A smooth step of 0.9 with a slope and a small ripple on it, so neighbouring sums differ
        // in their last bits and an altered order of addition can show.
        ey << 0.3 + 0.9 / (1 + std::exp(-(e - 7100) / 4)) + 0.0004 * (e - 6900) + 0.02 * std::sin(k * 0.7);
    }
    QTest::newRow("edge") << ex << ey << 0.0 << usual;
    QTest::newRow("edge, shifted") << ex << ey << 3.7 << usual;
    QTest::newRow("edge, shifted by -0") << ex << ey << -0.0 << usual;
    // The pre window ends at Eh + 40 and the post window begins at Eh - 30, so points between them
    // enter both fits. The search range is then empty, since its lower bound lies above its upper
    // one.
    QTest::newRow("edge, windows overlapping") << ex << ey << 0.0 << QVector<double> { -150, 40, -30, 200 };
    // The whole pre window lies below the first energy, 6900, so its fit gets no points.
    QTest::newRow("edge, pre window past the data") << ex << ey << 0.0 << QVector<double> { -3000, -2000, 10, 1000 };
    QTest::newRow("edge, e0 window over all") << ex << ey << 0.0 << QVector<double> { -1000, -1e9, 1e9, 1000 };
    QTest::newRow("edge, NaN windows") << ex << ey << 0.0 << QVector<double> { nan, -100, 10, nan };
    // Random values at random steps, lengths around the widths the loops take at once.
    std::mt19937_64 gen(23);
    std::uniform_real_distribution<double> u(0, 1);
    for (int n : { 5, 7, 15, 16, 17, 31, 33, 198, 501 }) {
        QVector<double> rx, ry;
        double e = 6500;
        for (int k = 0; k < n; ++k) {
            // The step is never negative, so the energies do not descend, as valueAt expects.
            e += 20 * u(gen);
            rx << e;
            ry << u(gen) + (k > n / 2 ? 1 : 0);
        }
        QTest::newRow(qPrintable(QStringLiteral("random, %1 points").arg(n))) << rx << ry << 0.0 << QVector<double> { -500, -20, 5, 500 };
    }
    QVector<double> sx, sy;
    for (int e = 5000; e <= 7000; e += 10) {
        sx << e;
        sy << (e <= 5990 ? 0.0 : 1.0);
    }
    QTest::newRow("step") << sx << sy << 0.0 << usual;
    // Cut out from 7125 eV on. The counts 0 to 4 cover the limits of both fits: three points are
    // the first to give a straight line, and four the first to give a Victoreen one.
    for (int n = 0; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("%1 points").arg(n))) << ex.mid(90, n) << ey.mid(90, n) << 0.0 << QVector<double> { -10, -1, 1, 10 };
    QVector<double> bad = ey;
    bad[3] = nan;
    bad[40] = -0.0;
    // With both infinities present the half level is -inf + inf, a NaN. No value compares with it,
    // so no crossing is found and the first energy, 6900, serves as Eh.
    bad[81] = inf;
    bad[82] = -inf;
    bad[120] = nan;
    QTest::newRow("NaN, infinities and -0 among the values") << ex << bad << 0.0 << usual;
    QVector<double> nanE = ex;
    nanE[0] = nan;
    nanE[85] = nan;
    nanE[197] = nan;
    QTest::newRow("NaN energies") << nanE << ey << 0.0 << usual;
    QVector<double> infE = ex;
    infE[197] = inf;
    infE[0] = -inf;
    QTest::newRow("infinite energies") << infE << ey << 1.0 << usual;
    QVector<double> down = ex, upY = ey;
    // Just the energies are turned round. The first one, 7392.5, is already past the end of the
    // pre window, so that fit stops at once with no points.
    std::reverse(down.begin(), down.end());
    QTest::newRow("descending energies") << down << upY << 0.0 << usual;
    QVector<double> twice;
    // Each of the first 99 energies appears twice, which gives segments of zero width.
    for (int k = 0; k < 198; ++k)
        twice << ex[k / 2];
    QTest::newRow("repeated energies") << twice << ey << 0.0 << usual;
    // Equal extremes on both sides of every border of 4, 8 and 16 points, and in the last point.
    QVector<double> tx, ty;
    for (int k = 0; k < 70; ++k) {
        tx << 7000 + (k % 16 == 15 || k % 16 == 0 ? 0 : k);
        // The lowest value, -5, comes first at index 3 and again at 4, 11 and 12. The index must
        // stay 3, also where blocks of points are reduced separately and then joined.
        ty << (k % 8 == 7 || k % 8 == 0 ? 5.0 : k % 4 == 3 || k % 4 == 0 ? -5.0 : 0.1 * k);
    }
    QTest::newRow("ties at borders") << tx << ty << 0.0 << QVector<double> { -100, 20, 30, 100 };
    QVector<double> zx, zy;
    for (int k = 0; k < 40; ++k) {
        zx << (k % 3 == 0 ? -0.0 : k < 20 ? 0.0 : k);
        zy << (k % 5 == 2 ? -0.0 : k % 5 == 4 ? 0.0 : k % 7 == 0 ? -1.0 : 1.0);
    }
    QTest::newRow("signed zeros") << zx << zy << 0.0 << QVector<double> { -30, -1, 1, 30 };
    // -0 minus 0 stays -0, but -0 minus -0 gives +0. A shift of -0 therefore changes the bits of
    // some energies, and code that treated it as no shift would differ.
    QTest::newRow("signed zeros, shifted") << zx << zy << -0.0 << QVector<double> { -30, -1, 1, 30 };
    QVector<double> hugeY = ey, hugeX = ex;
    hugeY[50] = 2e300;
    hugeY[51] = -2e300;
    hugeY[150] = 1e300;
    hugeY[160] = -1e300;
    hugeX[197] = 3e300;
    QTest::newRow("values beyond 1e300") << hugeX << hugeY << 0.0 << usual;
    // 1e300 is not below the starting minimum, so the first y to lower it is -1e300 at index 2,
    // followed by the negative infinity at index 3.
    QTest::newRow("only values beyond 1e300") << QVector<double> { 1, 2, 3, 4, 5, 6 } << QVector<double> { 1e300, 2e300, -1e300, -inf, nan, inf } << 0.0
                                              << usual;
    QVector<double> lastY = ey;
    // The curve's own maximum is at index 197, while the peak search leaves the last point out, so
    // the two must differ.
    lastY[197] = 9;
    QTest::newRow("largest at the last point") << ex << lastY << 0.0 << usual;
    QVector<double> flatY(198, 0.5);
    // Minimum and maximum are equal, so no point lies below the half level and Eh falls back to
    // the first energy.
    QTest::newRow("flat") << ex << flatY << 0.0 << usual;
}

// Every field the cursor, the plots and the saves read, for both models and every set of derived
// parts: as a block of a map reanalyses one object after another (in place, unshifted) and as
// a shifted spectrum is analysed.
void XafsSpectrumTest::sameAsBefore()
{
    QFETCH(QVector<double>, xs);
    QFETCH(QVector<double>, ys);
    QFETCH(double, shift);
    QFETCH(QVector<double>, windows);
    // Each part alone, some together, and the two special modes. The last entry joins LineFitsOnly
    // with Everything, where LineFitsOnly has to win.
    const unsigned sets[] = { XafsSpectrum::LinesOnly, XafsSpectrum::EdgeValues, XafsSpectrum::NormalizedCurve, XafsSpectrum::PostBasedCurve,
        XafsSpectrum::PostBasedLocalCurve, XafsSpectrum::DoubleNormalizedCurve, XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve,
        XafsSpectrum::Everything, XafsSpectrum::PointsOnly, XafsSpectrum::LineFitsOnly, XafsSpectrum::LineFitsOnly | XafsSpectrum::Everything };
    const int n = xs.size();
    // Kept from one analysis to the next on both sides, as a thread's block buffers are.
    XafsSpectrum block, shifted;
    // Whatever one pass leaves behind meets the next one: a normalized curve filled in one pass
    // must be empty in the pass for the post-based curve alone.
    before::Xafs refBlock, refShifted;
    for (const bool victoreen : { false, true }) {
        for (const unsigned derived : sets) {
            for (const bool inPlace : { true, false }) {
                // The shift is set on one pair of objects and never on the other, so the
                // reanalysed pair stays unshifted throughout.
                XafsSpectrum& xs1 = inPlace ? block : shifted;
                before::Xafs& ref = inPlace ? refBlock : refShifted;
                xs1.refill(n, [&](int i) { return XY(xs[i], ys[i]); });
                ref.refill(n, [&](int i) { return XY(xs[i], ys[i]); });
                // Set after the points and before the analysis, which reads them to place the fit
                // windows.
                xs1.preStart = ref.preStart = windows[0];
                xs1.preEnd = ref.preEnd = windows[1];
                xs1.postStart = ref.postStart = windows[2];
                xs1.postEnd = ref.postEnd = windows[3];
                if (inPlace) {
                    // The middle argument has no counterpart in the reference and is not among the
                    // compared fields.
                    xs1.reanalyze(victoreen, 1.5, derived);
                    ref.reanalyze(victoreen, derived);
                } else {
                    xs1.shifted = ref.shifted = true;
                    xs1.shift = ref.shift = shift;
                    xs1.analyze(victoreen, derived);
                    ref.analyze(victoreen, derived);
                }
                const QString d = analysisDiff(xs1, ref);
                QVERIFY2(d.isEmpty(),
                    qPrintable(QStringLiteral("%1, derived %2, %3: %4")
                                   .arg(victoreen ? "Victoreen" : "straight")
                                   .arg(derived)
                                   .arg(inPlace ? "in place" : "shifted", d)));
                // A line fitted alone takes the same sums as the two fitted together.
                if (xs1.size() > 0 && !(inPlace && (derived & XafsSpectrum::PointsOnly))) {
                    // Starts as a copy with the points and coefficients of the joint fit, which
                    // the fit below has to replace. After a PointsOnly pass in place nothing was
                    // fitted, so that case is left out.
                    EdgeLine alone = xs1.post;
                    const double eh = xs1.halfLevelEnergy(0.5, 0);
                    alone.fit(xs1, eh + windows[2], eh + windows[3], victoreen, !(derived & XafsSpectrum::LineFitsOnly));
                    const QString a = lineDiff("post fitted alone", alone, ref.post, xs1, ref);
                    QVERIFY2(a.isEmpty(), qPrintable(a));
                }
            }
        }
    }
}

// normalize on lines set by hand, which may hold fewer points than the spectrum (a line with no
// point i reads 0 there).
void XafsSpectrumTest::handLinesSameAsBefore_data()
{
    QTest::addColumn<int>("preCount");
    QTest::addColumn<int>("postCount");
    QTest::newRow("both whole") << 37 << 37;
    // Beyond index 19 the pre line reads 0, so the mid line drops there from one point to the
    // next.
    QTest::newRow("pre short") << 20 << 37;
    QTest::newRow("post empty") << 37 << 0;
    // The lines read 0 everywhere and the jump is 0, so the curves hold infinities or NaN, and
    // these must agree too.
    QTest::newRow("both empty") << 0 << 0;
    // The three points past the end of the spectrum have no partner there and must not reach the
    // derived curves.
    QTest::newRow("pre longer") << 40 << 37;
}

void XafsSpectrumTest::handLinesSameAsBefore()
{
    QFETCH(int, preCount);
    QFETCH(int, postCount);
    XafsSpectrum xs;
    before::Xafs ref;
    for (int i = 0; i < 37; ++i) {
        // The highest value is 2.36, so the half level 1.18 is crossed between 1.1 at 7033 and 1.2
        // at 7036, which puts Eh at about 7035.4.
        const double e = 7000 + 3 * i, y = i < 18 ? 0.1 * i : 2 + 0.01 * i;
        xs.append(e, y);
        ref.append(e, y);
    }
    for (int i = 0; i < std::max(preCount, postCount); ++i) {
        const double e = 7000 + 3 * i;
        if (i < preCount) {
            xs.pre.append(e, 0.05 * i);
            ref.pre.append(e, 0.05 * i);
        }
        if (i < postCount) {
            xs.post.append(e, 2.1 - 0.01 * i);
            ref.post.append(e, 2.1 - 0.01 * i);
        }
    }
    // The e0 search then covers about 6975.4 to 7065.4, which includes the step between 7051 and
    // 7054.
    xs.preEnd = ref.preEnd = -60;
    xs.postStart = ref.postStart = 30;
    // Both sides work on the lines just filled in; neither fits them again.
    xs.normalize();
    ref.normalize();
    const QString d = analysisDiff(xs, ref);
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

QTEST_APPLESS_MAIN(XafsSpectrumTest)
#include "XafsSpectrumTest.moc"
