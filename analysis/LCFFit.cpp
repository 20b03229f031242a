#include "analysis/LCFFit.h"

#include "analysis/CurveReader.h"
#include "core/AtomicData.h"
#include "core/MatrixUtil.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double shiftOf(const Spectrum& s) { return s.shifted ? s.shift : 0.0; }

// Where a reference's derived curves are read for sample energy x (eV): at x plus its energy
// shift, in the frame the curves were computed in.
double curveEnergy(const LCFRefInput& ref, double x) { return x + shiftOf(ref.spectrum) - ref.curveShift; }

// Double-normalised values of every reference in use at every fit point x, point-major:
// entry p * n + k is reference k at point p.
QVector<double> lookups(const QVector<LCFRefInput>& refs, const QVector<int>& rows, const QVector<char>& ascending, const QVector<double>& x)
{
    const int n = rows.size();
    QVector<double> v(x.size() * n);
    for (int k = 0; k < n; ++k) {
        const LCFRefInput& ref = refs.at(rows.at(k));
        CurveReader curve(ref.spectrum.doubleNormalizedPreBase, ascending.value(k) != 0);
        for (int p = 0; p < x.size(); ++p) {
            const double e = curveEnergy(ref, x.at(p));
            if (std::isnan(e))
                qDebug("nan EeV in XafsSpectrum::doubleNormalizedPreBase");
            v[p * n + k] = curve.valueAt(e);
        }
    }
    return v;
}

// The fractions applied to the references' double-normalised curves, at the fit points;
// analysed with straight-line backgrounds and no energy correction.
XafsSpectrum fittedCurve(const QVector<double>& x, int n, const QVector<double>& fractions, const QVector<double>& dn)
{
    Spectrum curve;
    for (int p = 0; p < x.size(); ++p) {
        double y = 0;
        for (int k = 0; k < n; ++k)
            y += fractions.at(k) * dn.at(p * n + k);
        curve.append(x.at(p), y);
    }
    return XafsSpectrum(curve, false, 0);
}

// Spectrum::y(i) for any i: 0 outside the curve.
struct RowValues {
    const Spectrum& curve;
    double operator[](int i) const { return curve.y(i); }
};

double valueOf(const XY* p, int i) { return p[i].y; }
double valueOf(const RowValues& v, int i) { return v[i]; }

// b[r] = the sum over the fit points p, in point order, of t_p * v_p[r], with t_p the target's
// value at the plan's index p and v_p the basis at p: each sum kept in a register, as the order
// M is known here.
template <int M, typename T> void rightSideOf(const T& target, const int* index, const double* basis, int points, double* b)
{
    double acc[M];
    for (int r = 0; r < M; ++r)
        acc[r] = 0.0;
    for (int p = 0; p < points; ++p) {
        const double t = valueOf(target, index[p]);
        const double* v = basis + static_cast<size_t>(p) * M;
        for (int r = 0; r < M; ++r)
            acc[r] += t * v[r];
    }
    for (int r = 0; r < M; ++r)
        b[r] = acc[r];
}

template <typename T> void rightSideOf(int m, const T& target, const int* index, const double* basis, int points, double* b)
{
    std::fill(b, b + m, 0.0);
    for (int p = 0; p < points; ++p) {
        const double t = valueOf(target, index[p]);
        const double* v = basis + static_cast<size_t>(p) * m;
        for (int r = 0; r < m; ++r)
            b[r] += t * v[r];
    }
}

// The right side for order m: the orders of two to six references, LCF and MLCF alike, with sums
// in registers, any other order through memory.
template <typename T> void rightSide(int m, const T& target, const int* index, const double* basis, int points, double* b)
{
    switch (m) {
    case 2:
        return rightSideOf<2>(target, index, basis, points, b);
    case 3:
        return rightSideOf<3>(target, index, basis, points, b);
    case 4:
        return rightSideOf<4>(target, index, basis, points, b);
    case 5:
        return rightSideOf<5>(target, index, basis, points, b);
    case 6:
        return rightSideOf<6>(target, index, basis, points, b);
    case 7:
        return rightSideOf<7>(target, index, basis, points, b);
    case 8:
        return rightSideOf<8>(target, index, basis, points, b);
    default:
        return rightSideOf(m, target, index, basis, points, b);
    }
}

} // namespace

LCFFit::LCFFit(const QVector<LCFRefInput>& refs_, bool isMLCF)
    : refs(refs_)
    , mlcf(isMLCF)
{
    // Starting at 0, energies below 0 are never fitted.
    for (int j = 0; j < refs.size(); ++j) {
        const LCFRefInput& r = refs.at(j);
        if (!r.inUse)
            continue;
        rows.append(j);
        dnAscending.append(CurveReader::nonDecreasing(r.spectrum.doubleNormalizedPreBase) ? 1 : 0);
        pblAscending.append(CurveReader::nonDecreasing(r.spectrum.postBasedLocal) ? 1 : 0);
        // The extremes as stored, so the lookup at x + shift stays on the reference's own
        // points. A reference without points (1e300 .. -1e300) empties the window.
        const double d = shiftOf(r.spectrum);
        lo = std::max(lo, r.spectrum.minPoint.x - d);
        hi = std::min(hi, r.spectrum.maxPoint.x - d);
    }
}

LCFResult LCFFit::fit(const XafsSpectrum& sample, bool withCurve) const
{
    LCFResult res;
    if (sample.size() == 0 || refs.size() < 2)
        return res;
    Plan plan;
    res.lcfAmounts.resize(rows.size());
    res.lcfFractions.resize(rows.size());
    fitInto(sample, plan, res.lcfAmounts.data(), res.lcfFractions.data());
    res.rows = rows;
    if (withCurve)
        res.fit = fittedCurve(plan.x, rows.size(), res.lcfFractions, plan.dn);
    res.fitted = true;
    return res;
}

bool LCFFit::fitInto(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const
{
    if (sample.size() == 0 || refs.size() < 2)
        return false;
    // Bit for bit: a NaN correction makes a plan for every sample.
    if (!plan.made || !(plan.eCorr == sample.eCorr) || plan.points != sample.size())
        makePlan(sample, plan);
    solve(sample, plan, amounts, fractions);
    return true;
}

void LCFFit::makePlan(const XafsSpectrum& s, Plan& plan) const
{
    plan.made = true;
    plan.eCorr = s.eCorr;
    plan.points = s.size();
    plan.index.clear();
    plan.x.clear();
    for (int i = 0; i < s.size(); ++i) {
        const double xi = s.x(i) - s.eCorr;
        // A NaN energy fails both comparisons and takes no part.
        if (lo <= xi && xi <= hi) {
            plan.index.append(i);
            plan.x.append(xi);
        }
    }
    plan.dn = lookups(refs, rows, dnAscending, plan.x);

    // LCF: the references' double-normalised curves fitted to the sample's own. MLCF: a constant,
    // a term linear in energy and the references' post-based curves fitted to its raw values.
    const int n = rows.size();
    const int m = mlcf ? n + 2 : n;
    const int points = plan.x.size();
    plan.order = m;
    if (mlcf) {
        plan.basis.assign(static_cast<size_t>(points) * m, 0.0);
        std::vector<CurveReader> curves;
        curves.reserve(n);
        for (int k = 0; k < n; ++k)
            curves.emplace_back(refs.at(rows.at(k)).spectrum.postBasedLocal, pblAscending.value(k) != 0);
        for (int p = 0; p < points; ++p) {
            double* v = plan.basis.data() + static_cast<size_t>(p) * m;
            v[0] = 1;
            v[1] = plan.x.at(p);
            for (int k = 0; k < n; ++k)
                v[2 + k] = curves[k].valueAt(curveEnergy(refs.at(rows.at(k)), plan.x.at(p)));
        }
    } else {
        plan.basis.assign(plan.dn.constBegin(), plan.dn.constEnd());
    }
    // The normal equations' matrix, summed point after point, and its factors.
    std::vector<double> aStore(static_cast<size_t>(m) * m, 0.0);
    std::vector<double*> a(m);
    plan.lu.assign(2 * static_cast<size_t>(m) * m, 0.0);
    plan.l.resize(m);
    plan.u.resize(m);
    for (int r = 0; r < m; ++r) {
        a[r] = aStore.data() + static_cast<size_t>(r) * m;
        plan.l[r] = plan.lu.data() + static_cast<size_t>(r) * m;
        plan.u[r] = plan.lu.data() + static_cast<size_t>(m + r) * m;
    }
    for (int p = 0; p < points; ++p) {
        const double* v = plan.basis.data() + static_cast<size_t>(p) * m;
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c)
                a[r][c] += v[r] * v[c];
    }
    plan.perm.assign(m, 0);
    MatrixUtil::luDecompose(m, a.data(), plan.l.data(), plan.u.data(), plan.perm.data());
    plan.rhs.resize(m);
    plan.y.resize(m);
    plan.c.resize(m);
}

void LCFFit::solve(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const
{
    const int n = rows.size();
    const int m = plan.order;
    // A singular system is not detected and gives coefficients that are not finite.
    double* b = plan.rhs.data();
    const Spectrum& target = mlcf ? static_cast<const Spectrum&>(sample) : sample.doubleNormalizedPreBase;
    // The plan's indices lie below its point count; a shorter target reads 0 past its end.
    const int* index = plan.index.constData();
    const double* basis = plan.basis.data();
    const int points = plan.x.size();
    if (target.size() >= plan.points)
        rightSide(m, target.points.constData(), index, basis, points, b);
    else
        rightSide(m, RowValues { target }, index, basis, points, b);
    double* c = plan.c.data();
    if (m > 0) {
        MatrixUtil::forwardSubstitute(m, plan.l.data(), b, plan.y.data(), plan.perm.data());
        MatrixUtil::backSubstitute(m, plan.u.data(), plan.y.data(), c, plan.perm.data());
    }
    const int* perm = plan.perm.data();
    if (!mlcf) {
        // Amounts are the coefficients times the sample's jump (0 when the jump is below 0).
        const double jump = clampNonNegative(sample.jump);
        for (int k = 0; k < n; ++k) {
            fractions[k] = c[perm[k]];
            amounts[k] = c[perm[k]] * jump;
        }
        return;
    }
    // Negative amounts are clipped to 0; the fractions divide by the sum as solved, before
    // clipping, and are not finite when it is not above 0.
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += c[perm[2 + k]];
    const double divisor = clampNonNegative(sum);
    for (int k = 0; k < n; ++k) {
        const double a = c[perm[2 + k]] < 0 ? 0.0 : c[perm[2 + k]];
        amounts[k] = a;
        fractions[k] = a / divisor;
    }
}
