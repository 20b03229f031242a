#include "analysis/LCFFit.h"

#include "analysis/CurveReader.h"
#include "common/Compare.h"
#include "common/MessageCapture.h"
#include "core/AtomicData.h"
#include "core/MatrixUtil.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The fit of block after block through one plan against the fit as it was before its right
// side was summed in registers (the copy below), bit for bit: every amount, fraction and answer
// over references in use and not, LCF and MLCF of two to six rows, singular systems, empty
// windows and samples with NaN, infinite, tied, falling or missing points.

namespace frozen {

class FrozenLCFFit {
public:
    // What a fit of one sample needs beyond the sample's values: the fit points, the references'
    // values there and the normal equations' factors, which depend only on the sample's energies
    // and its energy correction. A plan kept from block to block serves every sample at the same
    // energies with the same correction; its owner must not share it between threads.
    struct Plan {
        bool made = false;
        double eCorr = 0;
        int points = 0;
        QVector<int> index; // sample points that take part, in sample order
        QVector<double> x; // their energies minus eCorr, eV
        QVector<double> dn; // double-normalised reference values, point-major
        std::vector<double> basis; // the fit's basis values, point-major, order a point
        int order = 0;
        std::vector<double> lu; // the factors l then u, order x order each
        std::vector<double*> l;
        std::vector<double*> u;
        std::vector<int> perm;
        std::vector<double> rhs, y, c; // one block's right side, its substitution, solution
    };

    FrozenLCFFit(const QVector<LCFRefInput>& refs, bool isMLCF);

    // Unfitted without sample points or with fewer than two rows (whatever their use), else the
    // coefficients and, with withCurve, the fitted curve built from the double-normalised curves.
    LCFResult fit(const XafsSpectrum& sample, bool withCurve) const;
    // fit()'s amounts and fractions for every row in use into amounts[k] and fractions[k], reusing
    // plan while the sample's energies and correction are those it was made for (the energies are
    // taken as unchanged while their count is); false, nothing written, where fit() is unfitted.
    // LCF reads the sample's double-normalised curve and jump, MLCF only its points.
    bool fitInto(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const;
    // The rows in use, ascending: the rows of every fitted result.
    const QVector<int>& rowsInUse() const { return rows; }
    bool isMLCF() const { return mlcf; }

private:
    void makePlan(const XafsSpectrum& sample, Plan& plan) const;
    void solve(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const;

    QVector<LCFRefInput> refs;
    bool mlcf = false;
    QVector<int> rows;
    // Per row in use: whether its double-normalised and post-based curves have energies that
    // never fall, so that the fit may read them with a cursor.
    QVector<char> dnAscending;
    QVector<char> pblAscending;
    double lo = 0; // eV, the window every reference in use covers
    double hi = 1e100;
};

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

FrozenLCFFit::FrozenLCFFit(const QVector<LCFRefInput>& refs_, bool isMLCF)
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

LCFResult FrozenLCFFit::fit(const XafsSpectrum& sample, bool withCurve) const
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

bool FrozenLCFFit::fitInto(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const
{
    if (sample.size() == 0 || refs.size() < 2)
        return false;
    // Bit for bit: a NaN correction makes a plan for every sample.
    if (!plan.made || !(plan.eCorr == sample.eCorr) || plan.points != sample.size())
        makePlan(sample, plan);
    solve(sample, plan, amounts, fractions);
    return true;
}

void FrozenLCFFit::makePlan(const XafsSpectrum& s, Plan& plan) const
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

void FrozenLCFFit::solve(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const
{
    const int n = rows.size();
    const int m = plan.order;
    const int points = plan.x.size();
    // A singular system is not detected and gives coefficients that are not finite.
    double* b = plan.rhs.data();
    std::fill(plan.rhs.begin(), plan.rhs.end(), 0.0);
    const Spectrum& target = mlcf ? static_cast<const Spectrum&>(sample) : sample.doubleNormalizedPreBase;
    for (int p = 0; p < points; ++p) {
        const double t = target.y(plan.index.at(p));
        const double* v = plan.basis.data() + static_cast<size_t>(p) * m;
        for (int r = 0; r < m; ++r)
            b[r] += t * v[r];
    }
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

} // namespace frozen

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

double edge(double e, double at, double width) { return 1 / (1 + std::exp(-(e - at) / width)); }

enum RefKind { Distinct, Identical, NoPoints, Falling, NanShift };
enum SampleKind {
    Random,
    NonFinite,
    NanEnergy,
    Ties,
    FallingEnergies,
    FewPoints,
    NegativeJump,
    PointsOnly,
    OutsideWindow,
    ChangingCorrection,
    CorrectionPerBlock
};

// Row j: an edge of its own over 198 energies of 2.5 eV from 6900 eV, read at a shift of its own.
QVector<LCFRefInput> references(int rows, int unusedMask, RefKind kind)
{
    QVector<LCFRefInput> refs;
    for (int j = 0; j < rows; ++j) {
        Spectrum s;
        const int same = kind == Identical && j == 1 ? 0 : j;
        for (int k = 0; k < 198; ++k) {
            const double e = kind == Falling && j == 0 ? 7392.5 - 2.5 * k : 6900 + 2.5 * k;
            s.append(e, 0.1 + 0.05 * same + edge(e, 7090 + 7 * same, 3 + same) + 0.0003 * same * (e - 6900));
        }
        LCFRefInput r;
        r.inUse = !(unusedMask & (1 << j));
        if (!(kind == NoPoints && j == rows - 1))
            r.spectrum = XafsSpectrum(s, false, 0);
        r.spectrum.shifted = true;
        r.spectrum.shift = kind == NanShift && j == 1 ? notANumber : 0.75 * same;
        r.curveShift = j == 2 ? 0.5 : 0.0;
        refs << r;
    }
    return refs;
}

// Blocks of one kind, as an area run hands them to the fit one after another.
QVector<XafsSpectrum> samples(SampleKind kind, double eCorr)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    QVector<XafsSpectrum> out;
    for (int b = 0; b < 6; ++b) {
        int count = 198;
        if (kind == FewPoints)
            count = b % 4; // 0 points: unfitted
        Spectrum s;
        for (int k = 0; k < count; ++k) {
            double e = kind == OutsideWindow ? 5000 + 2.5 * k : 6900 + 2.5 * k;
            if (kind == FallingEnergies)
                e = 7392.5 - 2.5 * k;
            if (kind == Ties && k % 5 == 1)
                e -= 2.5;
            if (kind == NanEnergy && k == 40 + b)
                e = notANumber;
            const double sign = kind == NegativeJump ? -1 : 1;
            double y = 0.3 + 0.1 * b + sign * (0.6 + 0.05 * b) * edge(e, 7095 + b, 4) + noise(random);
            if (kind == NonFinite && k == 60 + b)
                y = b % 2 ? notANumber : inf;
            if (kind == NonFinite && k == 20)
                y = -0.0;
            s.append(e, y);
        }
        double corr = kind == ChangingCorrection ? QVector<double> { 0, -0.0, 3.5, 3.5, notANumber, notANumber }.at(b) : eCorr;
        if (kind == CorrectionPerBlock)
            corr = 0.37 * b - 1;
        XafsSpectrum xs(s, false, corr);
        if (kind == PointsOnly)
            xs.reanalyze(false, corr, XafsSpectrum::PointsOnly);
        out << xs;
    }
    return out;
}

// The values as bits, for a failure to name.
QString differs(const char* what, int block, int k, double got, double want)
{
    return QString("%1 of row %2 at block %3: %4, as before %5").arg(what).arg(k).arg(block).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17);
}

} // namespace

class LCFFitTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsBefore_data();
    void sameAsBefore();
};

void LCFFitTest::sameAsBefore_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("unusedMask");
    QTest::addColumn<bool>("mlcf");
    QTest::addColumn<int>("refKind");
    QTest::addColumn<int>("sampleKind");
    QTest::addColumn<double>("eCorr");
    for (const bool mlcf : { false, true }) {
        const char* method = mlcf ? "MLCF" : "LCF";
        for (int rows = 2; rows <= 7; ++rows)
            QTest::addRow("%s %d rows", method, rows) << rows << 0 << mlcf << int(Distinct) << int(Random) << 0.0;
        QTest::addRow("%s row 1 of 4 unused", method) << 4 << 2 << mlcf << int(Distinct) << int(Random) << 1.25;
        QTest::addRow("%s one row of 2 in use", method) << 2 << 1 << mlcf << int(Distinct) << int(Random) << 0.0;
        QTest::addRow("%s no row in use", method) << 3 << 7 << mlcf << int(Distinct) << int(Random) << 0.0;
        QTest::addRow("%s two identical rows", method) << 3 << 0 << mlcf << int(Identical) << int(Random) << 0.0;
        QTest::addRow("%s row without points", method) << 3 << 0 << mlcf << int(NoPoints) << int(Random) << 0.0;
        QTest::addRow("%s row of falling energies", method) << 3 << 0 << mlcf << int(Falling) << int(Random) << 0.0;
        QTest::addRow("%s NaN, infinite and -0 values", method) << 3 << 0 << mlcf << int(Distinct) << int(NonFinite) << 0.0;
        QTest::addRow("%s NaN energy", method) << 3 << 0 << mlcf << int(Distinct) << int(NanEnergy) << 0.0;
        QTest::addRow("%s tied energies", method) << 3 << 0 << mlcf << int(Distinct) << int(Ties) << 0.0;
        QTest::addRow("%s falling energies", method) << 3 << 0 << mlcf << int(Distinct) << int(FallingEnergies) << 0.0;
        QTest::addRow("%s 0 to 3 points", method) << 3 << 0 << mlcf << int(Distinct) << int(FewPoints) << 0.0;
        QTest::addRow("%s jump below 0", method) << 3 << 0 << mlcf << int(Distinct) << int(NegativeJump) << 0.0;
        QTest::addRow("%s points only", method) << 3 << 0 << mlcf << int(Distinct) << int(PointsOnly) << 0.0;
        QTest::addRow("%s no point in the window", method) << 3 << 0 << mlcf << int(Distinct) << int(OutsideWindow) << 0.0;
        QTest::addRow("%s correction 6.5 eV", method) << 5 << 0 << mlcf << int(Distinct) << int(Random) << 6.5;
        QTest::addRow("%s correction changing, -0, NaN", method) << 3 << 0 << mlcf << int(Distinct) << int(ChangingCorrection) << 0.0;
        QTest::addRow("%s a correction a block", method) << 3 << 0 << mlcf << int(Distinct) << int(CorrectionPerBlock) << 0.0;
        QTest::addRow("%s NaN shift", method) << 3 << 0 << mlcf << int(NanShift) << int(Random) << 0.0;
    }
}

void LCFFitTest::sameAsBefore()
{
    QFETCH(int, rows);
    QFETCH(int, unusedMask);
    QFETCH(bool, mlcf);
    QFETCH(int, refKind);
    QFETCH(int, sampleKind);
    QFETCH(double, eCorr);
    const QVector<LCFRefInput> refs = references(rows, unusedMask, RefKind(refKind));
    const LCFFit fit(refs, mlcf);
    const frozen::FrozenLCFFit before(refs, mlcf);
    QCOMPARE(fit.rowsInUse(), before.rowsInUse());
    const int n = fit.rowsInUse().size();
    LCFFit::Plan plan;
    frozen::FrozenLCFFit::Plan planBefore;
    const QVector<XafsSpectrum> blocks = samples(SampleKind(sampleKind), eCorr);
    for (int b = 0; b < blocks.size(); ++b) {
        // What is left unwritten must stay so. The debug lines too are those of before.
        std::vector<double> amounts(n, 12345), fractions(n, 12345), amountsBefore(n, 12345), fractionsBefore(n, 12345);
        bool fitted;
        LCFResult r;
        QStringList messages;
        {
            MessageCapture capture;
            fitted = fit.fitInto(blocks.at(b), plan, amounts.data(), fractions.data());
            // The single fit with its curve, as the cursor asks for it.
            r = fit.fit(blocks.at(b), true);
            messages = capture.messages();
        }
        MessageCapture capture;
        QCOMPARE(fitted, before.fitInto(blocks.at(b), planBefore, amountsBefore.data(), fractionsBefore.data()));
        const LCFResult rBefore = before.fit(blocks.at(b), true);
        QCOMPARE(messages, capture.messages());
        for (int k = 0; k < n; ++k) {
            QVERIFY2(sameBits(amounts[k], amountsBefore[k]), qPrintable(differs("amount", b, k, amounts[k], amountsBefore[k])));
            QVERIFY2(sameBits(fractions[k], fractionsBefore[k]), qPrintable(differs("fraction", b, k, fractions[k], fractionsBefore[k])));
        }
        QCOMPARE(r.fitted, rBefore.fitted);
        QCOMPARE(r.rows, rBefore.rows);
        QCOMPARE(r.lcfAmounts.size(), rBefore.lcfAmounts.size());
        for (int k = 0; k < r.lcfAmounts.size(); ++k) {
            QVERIFY(sameBits(r.lcfAmounts.at(k), rBefore.lcfAmounts.at(k)));
            QVERIFY(sameBits(r.lcfFractions.at(k), rBefore.lcfFractions.at(k)));
        }
        QCOMPARE(r.fit.size(), rBefore.fit.size());
        for (int i = 0; i < r.fit.size(); ++i)
            QVERIFY(sameBits(r.fit.x(i), rBefore.fit.x(i)) && sameBits(r.fit.y(i), rBefore.fit.y(i)));
    }
}

QTEST_APPLESS_MAIN(LCFFitTest)
#include "LCFFitTest.moc"
