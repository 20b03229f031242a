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

// The references in use and the sample points inside their common energy window.
struct FitPoints {
    QVector<int> rows; // into the request's refs, ascending
    QVector<int> index; // sample points that take part, in sample order
    QVector<double> x; // their energies minus the sample's eCorr, eV
};

FitPoints fitPoints(const XafsSpectrum& s, const QVector<int>& rows, double lo, double hi)
{
    FitPoints f;
    f.rows = rows;
    f.index.reserve(s.size());
    f.x.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const double xi = s.x(i) - s.eCorr;
        // A NaN energy fails both comparisons and takes no part.
        if (lo <= xi && xi <= hi) {
            f.index.append(i);
            f.x.append(xi);
        }
    }
    return f;
}

// Double-normalised values of every reference in use at every fit point, point-major:
// entry p * n + k is reference k at point p.
QVector<double> lookups(const QVector<LCFRefInput>& refs, const QVector<char>& ascending, const FitPoints& f)
{
    const int n = f.rows.size();
    QVector<double> v(f.x.size() * n);
    for (int k = 0; k < n; ++k) {
        const LCFRefInput& ref = refs.at(f.rows.at(k));
        CurveReader curve(ref.spectrum.doubleNormalizedPreBase, ascending.value(k) != 0);
        for (int p = 0; p < f.x.size(); ++p) {
            const double e = curveEnergy(ref, f.x.at(p));
            if (std::isnan(e))
                qDebug("nan EeV in XafsSpectrum::doubleNormalizedPreBase");
            v[p * n + k] = curve.valueAt(e);
        }
    }
    return v;
}

// The normal equations A c = b of a linear least-squares fit with n unknowns.
class NormalEquations {
public:
    explicit NormalEquations(int order)
        : n(order)
        , a(MatrixUtil::allocMatrix(order))
        , b(MatrixUtil::allocVector(order))
    {
        MatrixUtil::zeroMatrix(n, a);
        MatrixUtil::zeroVector(n, b);
    }
    ~NormalEquations()
    {
        MatrixUtil::freeMatrix(n, a);
        MatrixUtil::freeVector(b);
    }
    NormalEquations(const NormalEquations&) = delete;
    NormalEquations& operator=(const NormalEquations&) = delete;

    // One point with basis values v[0 .. n-1] and target t.
    void add(const double* v, double t)
    {
        for (int r = 0; r < n; ++r) {
            b[r] += t * v[r];
            for (int c = 0; c < n; ++c)
                a[r][c] += v[r] * v[c];
        }
    }

    // The coefficients in the order of the unknowns; a singular system is not detected
    // and gives coefficients that are not finite.
    QVector<double> solve() const
    {
        QVector<double> c(n);
        if (n <= 0)
            return c;
        double** l = MatrixUtil::allocMatrix(n);
        double** u = MatrixUtil::allocMatrix(n);
        int* perm = MatrixUtil::allocIntVector(n);
        double* y = MatrixUtil::allocVector(n);
        double* x = MatrixUtil::allocVector(n);
        MatrixUtil::luDecompose(n, a, l, u, perm);
        MatrixUtil::forwardSubstitute(n, l, b, y, perm);
        MatrixUtil::backSubstitute(n, u, y, x, perm);
        for (int k = 0; k < n; ++k)
            c[k] = x[perm[k]];
        MatrixUtil::freeVector(x);
        MatrixUtil::freeVector(y);
        MatrixUtil::freeIntVector(perm);
        MatrixUtil::freeMatrix(n, u);
        MatrixUtil::freeMatrix(n, l);
        return c;
    }

private:
    int n;
    double** a;
    double* b;
};

// The fractions applied to the references' double-normalised curves, at the fit points;
// analysed with straight-line backgrounds and no energy correction.
XafsSpectrum fittedCurve(const FitPoints& f, const QVector<double>& fractions, const QVector<double>& dn)
{
    const int n = f.rows.size();
    Spectrum curve;
    for (int p = 0; p < f.x.size(); ++p) {
        double y = 0;
        for (int k = 0; k < n; ++k)
            y += fractions.at(k) * dn.at(p * n + k);
        curve.append(f.x.at(p), y);
    }
    return XafsSpectrum(curve, false, 0);
}

// LCF: the references' double-normalised curves fitted to the sample's own, by point
// index (0 beyond its end); amounts are the coefficients times the sample's jump (0 when
// the jump is below 0). Fills the fractions and amounts.
void lcfCoefficients(const XafsSpectrum& sample, const FitPoints& f, const QVector<double>& dn, LCFResult& res)
{
    const int n = f.rows.size();
    const Spectrum& target = sample.doubleNormalizedPreBase;
    NormalEquations eq(n);
    for (int p = 0; p < f.x.size(); ++p)
        eq.add(dn.constData() + p * n, target.y(f.index.at(p)));
    const QVector<double> c = eq.solve();
    const double jump = clampNonNegative(sample.jump);
    for (int k = 0; k < n; ++k) {
        res.lcfFractions.append(c.at(k));
        res.lcfAmounts.append(c.at(k) * jump);
    }
}

// MLCF: a constant, a term linear in energy and the references' post-based curves fitted
// to the sample's raw values. Negative amounts are clipped to 0; the fractions divide by
// the sum as solved, before clipping, and are not finite when it is not above 0.
void mlcfCoefficients(const XafsSpectrum& sample, const QVector<LCFRefInput>& refs, const QVector<char>& ascending, const FitPoints& f, LCFResult& res)
{
    const int n = f.rows.size();
    NormalEquations eq(n + 2);
    QVector<double> v(n + 2);
    std::vector<CurveReader> curves;
    curves.reserve(n);
    for (int k = 0; k < n; ++k)
        curves.emplace_back(refs.at(f.rows.at(k)).spectrum.postBasedLocal, ascending.value(k) != 0);
    for (int p = 0; p < f.x.size(); ++p) {
        const double x = f.x.at(p);
        v[0] = 1;
        v[1] = x;
        for (int k = 0; k < n; ++k)
            v[2 + k] = curves[k].valueAt(curveEnergy(refs.at(f.rows.at(k)), x));
        eq.add(v.constData(), sample.y(f.index.at(p)));
    }
    const QVector<double> c = eq.solve();
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += c.at(2 + k);
    const double divisor = clampNonNegative(sum);
    for (int k = 0; k < n; ++k) {
        const double a = c.at(2 + k) < 0 ? 0.0 : c.at(2 + k);
        res.lcfAmounts.append(a);
        res.lcfFractions.append(a / divisor);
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
    const FitPoints f = fitPoints(sample, rows, lo, hi);
    const QVector<double> dn = lookups(refs, dnAscending, f);
    if (mlcf)
        mlcfCoefficients(sample, refs, pblAscending, f, res);
    else
        lcfCoefficients(sample, f, dn, res);
    res.rows = f.rows;
    if (withCurve)
        res.fit = fittedCurve(f, res.lcfFractions, dn);
    res.fitted = true;
    return res;
}
