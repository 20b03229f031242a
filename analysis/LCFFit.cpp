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

// A reference's curve (double-normalised or post-based) at every fit point x[p] into
// v[p * stride]; report: with the debug line of a lookup at an energy that is no number.
void lookUp(const LCFRefInput& ref, const Spectrum& curve, bool ascending, const std::vector<double>& slopes, const double* x, int points, double* v,
    int stride, bool report)
{
    CurveReader reader(curve, ascending, slopes.data());
    for (int p = 0; p < points; ++p) {
        const double e = curveEnergy(ref, x[p]);
        if (report && std::isnan(e))
            qDebug("nan EeV in XafsSpectrum::doubleNormalizedPreBase");
        v[static_cast<size_t>(p) * stride] = reader.valueAt(e);
    }
}

// The fractions applied to the references' double-normalised curves, at the fit points;
// analysed with straight-line backgrounds and no energy correction.
XafsSpectrum fittedCurve(const std::vector<double>& x, int n, const QVector<double>& fractions, const std::vector<double>& dn)
{
    Spectrum curve;
    for (size_t p = 0; p < x.size(); ++p) {
        double y = 0;
        for (int k = 0; k < n; ++k)
            y += fractions.at(k) * dn[p * n + k];
        curve.append(x[p], y);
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

template <int N> using Fixed = MatrixUtil::Fixed<N>;

// b[r] = the sum over the fit points p, in point order, of t_p * v_p[r], with t_p the target's
// value at the plan's index p and v_p the basis at p: each sum kept in a register, as the order
// M is known here.
template <int M, typename T> void rightSideOf(Fixed<M>, const T& target, const int* index, const double* basis, int points, double* b)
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

// a[r * M + c] = the sum over the fit points, in point order, of v_p[r] * v_p[c]: the normal
// equations' matrix, each sum kept in a register (or the stack) as the order M is known here.
template <int M> void normalMatrixOf(Fixed<M>, const double* basis, int points, double* a)
{
    double acc[M][M];
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < M; ++c)
            acc[r][c] = 0.0;
    for (int p = 0; p < points; ++p) {
        const double* v = basis + static_cast<size_t>(p) * M;
        for (int r = 0; r < M; ++r)
            for (int c = 0; c < M; ++c)
                acc[r][c] += v[r] * v[c];
    }
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < M; ++c)
            a[r * M + c] = acc[r][c];
}

void normalMatrixOf(int m, const double* basis, int points, double* a)
{
    std::fill(a, a + static_cast<size_t>(m) * m, 0.0);
    for (int p = 0; p < points; ++p) {
        const double* v = basis + static_cast<size_t>(p) * m;
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c)
                a[static_cast<size_t>(r) * m + c] += v[r] * v[c];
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
        const Spectrum& dn = r.spectrum.doubleNormalizedPreBase;
        const Spectrum& pbl = r.spectrum.postBasedLocal;
        dnCurves.push_back({ CurveReader::nonDecreasing(dn), CurveReader::slopesOf(dn) });
        pblCurves.push_back({ CurveReader::nonDecreasing(pbl), CurveReader::slopesOf(pbl) });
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
    if (withCurve) {
        // LCF's basis is the double-normalised values; MLCF looks them up now, its plan having
        // no need of them (and the lookups' debug lines written already).
        std::vector<double> dn;
        if (mlcf) {
            dn.resize(plan.x.size() * rows.size());
            for (int k = 0; k < rows.size(); ++k) {
                const LCFRefInput& ref = refs.at(rows.at(k));
                lookUp(ref, ref.spectrum.doubleNormalizedPreBase, dnCurves[k].ascending, dnCurves[k].slopes, plan.x.data(), int(plan.x.size()), dn.data() + k,
                    rows.size(), false);
            }
        }
        res.fit = fittedCurve(plan.x, rows.size(), res.lcfFractions, mlcf ? dn : plan.basis);
    }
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
    plan.index.resize(s.size());
    plan.x.resize(s.size());
    int points = 0;
    for (int i = 0; i < s.size(); ++i) {
        const double xi = s.x(i) - s.eCorr;
        // A NaN energy fails both comparisons and takes no part.
        if (lo <= xi && xi <= hi) {
            plan.index[points] = i;
            plan.x[points] = xi;
            ++points;
        }
    }
    plan.index.resize(points);
    plan.x.resize(points);

    // LCF: the references' double-normalised curves fitted to the sample's own. MLCF: a constant,
    // a term linear in energy and the references' post-based curves fitted to its raw values.
    // Either way the lookups' debug lines are those of the double-normalised lookups.
    const int n = rows.size();
    const int m = mlcf ? n + 2 : n;
    plan.order = m;
    plan.basis.resize(static_cast<size_t>(points) * m);
    double* basis = plan.basis.data();
    for (int k = 0; k < n; ++k) {
        const LCFRefInput& ref = refs.at(rows.at(k));
        if (mlcf)
            lookUp(ref, ref.spectrum.postBasedLocal, pblCurves[k].ascending, pblCurves[k].slopes, plan.x.data(), points, basis + 2 + k, m, true);
        else
            lookUp(ref, ref.spectrum.doubleNormalizedPreBase, dnCurves[k].ascending, dnCurves[k].slopes, plan.x.data(), points, basis + k, m, true);
    }
    if (mlcf) {
        for (int p = 0; p < points; ++p) {
            basis[static_cast<size_t>(p) * m] = 1;
            basis[static_cast<size_t>(p) * m + 1] = plan.x[p];
        }
    }
    // The normal equations' matrix, summed point after point, and its factors.
    plan.a.resize(static_cast<size_t>(m) * m);
    MatrixUtil::withOrder(m, [&](auto order) { normalMatrixOf(order, basis, points, plan.a.data()); });
    plan.lu.resize(2 * static_cast<size_t>(m) * m);
    plan.rows.resize(3 * static_cast<size_t>(m));
    double** a = plan.rows.data();
    double** l = a + m;
    double** u = l + m;
    for (int r = 0; r < m; ++r) {
        a[r] = plan.a.data() + static_cast<size_t>(r) * m;
        l[r] = plan.lu.data() + static_cast<size_t>(r) * m;
        u[r] = plan.lu.data() + static_cast<size_t>(m + r) * m;
    }
    plan.perm.resize(m);
    MatrixUtil::luDecompose(m, a, l, u, plan.perm.data());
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
    const int* index = plan.index.data();
    const double* basis = plan.basis.data();
    const int points = int(plan.x.size());
    MatrixUtil::withOrder(m, [&](auto order) {
        if (target.size() >= plan.points)
            rightSideOf(order, target.points.constData(), index, basis, points, b);
        else
            rightSideOf(order, RowValues { target }, index, basis, points, b);
    });
    double* c = plan.c.data();
    if (m > 0) {
        double** l = plan.rows.data() + m;
        double** u = l + m;
        MatrixUtil::forwardSubstitute(m, l, b, plan.y.data(), plan.perm.data());
        MatrixUtil::backSubstitute(m, u, plan.y.data(), c, plan.perm.data());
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
