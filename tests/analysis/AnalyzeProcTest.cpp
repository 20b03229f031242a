#include "analysis/AnalyzeProc.h"

#include "common/Compare.h"
#include "common/MessageCapture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <cmath>
#include <functional>

// The LCF and MLCF fits. References get their double-normalised and post-based curves
// written directly (the fit reads nothing else of them), and every sample point lies on
// their grid, where the linear lookup is exact: a sample built as a known mixture of the
// curves must give back exactly that mixture.

namespace {

using Shape = std::function<double(double)>;

// Edge-like and curved shapes of x in eV; independent of each other and of 1 and x.
double edgeAt100(double x) { return 1 / (1 + std::exp(-(x - 100) / 15)); }
double edgeAt60(double x) { return 1 / (1 + std::exp(-(x - 60) / 15)); }
double parabola(double x) { return (x / 200) * (x / 200); }
const Shape shapes[] = { edgeAt100, edgeAt60, parabola };

// A reference analysed at shift 0 whose DeltaE was then set to dE: its curves hold
// dn(E - dE) and pbl(E - dE) at stored energies E = first + dE .. last + dE, so the fit's
// lookup at x + dE reads dn(x). Stored points have y 0: only their energies matter.
XafsSpectrum reference(const Shape& dn, const Shape& pbl, double dE, int first = 0, int last = 200)
{
    XafsSpectrum r;
    for (int x = first; x <= last; x += 10) {
        const double e = x + dE;
        r.append(e, 0);
        r.doubleNormalizedPreBase.append(e, dn(x));
        r.postBasedLocal.append(e, pbl(x));
    }
    r.shifted = true;
    r.shift = dE;
    r.eCorr = dE;
    return r;
}

// A sample at energies x + eCorr for x = first .. last (eV, step 10): raw value raw(x),
// own double-normalised value dn(x).
XafsSpectrum sample(const Shape& dn, const Shape& raw, double eCorr, double jump, int first = 0, int last = 200)
{
    XafsSpectrum s;
    for (int x = first; x <= last; x += 10) {
        s.append(x + eCorr, raw(x));
        s.doubleNormalizedPreBase.append(x + eCorr, dn(x));
    }
    s.eCorr = eCorr;
    s.jump = jump;
    return s;
}

LCFRefInput input(const XafsSpectrum& s, bool inUse)
{
    LCFRefInput r;
    r.inUse = inUse;
    r.spectrum = s;
    return r;
}

// The one answer to a request given straight to the worker.
LCFResult fitOnce(const LCFRequest& req)
{
    AnalyzeProc worker;
    QSignalSpy spy(&worker, &AnalyzeProc::finished);
    worker.analyzeSpectrum0(req);
    if (spy.count() != 1)
        qFatal("expected one answer, got %d", spy.count());
    return spy.at(0).at(0).value<LCFResult>();
}

bool allFinite(const QVector<double>& v)
{
    for (double d : v) {
        if (!std::isfinite(d))
            return false;
    }
    return true;
}

QVector<double> xsOf(const Spectrum& s)
{
    QVector<double> v;
    for (int i = 0; i < s.size(); ++i)
        v.append(s.x(i));
    return v;
}

QVector<double> steps(int first, int last)
{
    QVector<double> v;
    for (int x = first; x <= last; x += 10)
        v.append(x);
    return v;
}

} // namespace

class AnalyzeProcTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lcfRecoversKnownFractions_data();
    void lcfRecoversKnownFractions();
    void lcfFitsOnlyTheCommonEnergyWindow();
    void mlcfClipsAndDividesByTheUnclippedSum_data();
    void mlcfClipsAndDividesByTheUnclippedSum();
    void unfittableRequestsAreAnsweredUnfitted_data();
    void unfittableRequestsAreAnsweredUnfitted();
    void noReferenceInUseGivesAZeroCurve_data();
    void noReferenceInUseGivesAZeroCurve();
    void degenerateSystemsPassNonFiniteValues_data();
    void degenerateSystemsPassNonFiniteValues();
    void nanShiftIsReportedAndPassedOn();
    void workerThreadAnswersEveryRequestInOrder();
};

void AnalyzeProcTest::initTestCase() { AnalyzeProc::registerMetaTypes(); }

void AnalyzeProcTest::lcfRecoversKnownFractions_data()
{
    QTest::addColumn<QVector<int>>("shapeOfRow");
    QTest::addColumn<QVector<double>>("shiftOfRow"); // eV
    QTest::addColumn<QVector<bool>>("useOfRow");
    QTest::addColumn<QVector<double>>("coefOfRow"); // mixture; rows not in use take no part
    QTest::addColumn<double>("eCorr");
    QTest::addColumn<double>("jump");
    QTest::addColumn<QVector<int>>("rows");

    // Expected fractions are the mixture's coefficients of the rows in use; amounts are
    // those times the sample's jump, or 0 for a jump below 0.
    QTest::newRow("two references") << QVector<int> { 0, 1 } << QVector<double> { 0, 0 } << QVector<bool> { true, true } << QVector<double> { 0.3, 0.7 } << 0.0
                                    << 2.5 << QVector<int> { 0, 1 };
    QTest::newRow("row not in use is left out") << QVector<int> { 0, 2, 1 } << QVector<double> { 0, 0, 0 } << QVector<bool> { true, false, true }
                                                << QVector<double> { 0.25, 0, 0.5 } << 0.0 << 1.0 << QVector<int> { 0, 2 };
    QTest::newRow("three references, one negative and one above 1")
        << QVector<int> { 0, 1, 2 } << QVector<double> { 0, 0, 0 } << QVector<bool> { true, true, true } << QVector<double> { 1.4, -0.6, 0.2 } << 0.0 << 1.0
        << QVector<int> { 0, 1, 2 };
    QTest::newRow("reference shifted by 5 eV is read at x + 5") << QVector<int> { 0, 1 } << QVector<double> { 0, 5 } << QVector<bool> { true, true }
                                                                << QVector<double> { 0.3, 0.7 } << 0.0 << 1.0 << QVector<int> { 0, 1 };
    QTest::newRow("sample energy correction is taken off") << QVector<int> { 0, 1 } << QVector<double> { 0, 0 } << QVector<bool> { true, true }
                                                           << QVector<double> { 0.4, 0.6 } << 3.0 << 1.0 << QVector<int> { 0, 1 };
    QTest::newRow("negative jump gives amounts 0") << QVector<int> { 0, 1 } << QVector<double> { 0, 0 } << QVector<bool> { true, true }
                                                   << QVector<double> { 0.3, 0.7 } << 0.0 << -1.0 << QVector<int> { 0, 1 };
}

void AnalyzeProcTest::lcfRecoversKnownFractions()
{
    QFETCH(QVector<int>, shapeOfRow);
    QFETCH(QVector<double>, shiftOfRow);
    QFETCH(QVector<bool>, useOfRow);
    QFETCH(QVector<double>, coefOfRow);
    QFETCH(double, eCorr);
    QFETCH(double, jump);
    QFETCH(QVector<int>, rows);

    LCFRequest req;
    for (int j = 0; j < shapeOfRow.size(); ++j)
        req.refs.append(input(reference(shapes[shapeOfRow[j]], parabola, shiftOfRow[j]), useOfRow[j]));
    const Shape mix = [&](double x) {
        double y = 0;
        for (int j = 0; j < shapeOfRow.size(); ++j)
            y += useOfRow[j] ? coefOfRow[j] * shapes[shapeOfRow[j]](x) : 0;
        return y;
    };
    // The raw values are no mixture: an LCF that fitted them would go wrong.
    req.spectrum = sample(mix, parabola, eCorr, jump);
    req.contAccess = true;

    const LCFResult r = fitOnce(req);
    QVERIFY(r.fitted);
    QVERIFY(r.contAccess);
    QCOMPARE(r.rows, rows);
    QCOMPARE(r.lcfFractions.size(), rows.size());
    QCOMPARE(r.lcfAmounts.size(), rows.size());
    for (int k = 0; k < rows.size(); ++k) {
        const double c = coefOfRow[rows[k]];
        QCOMPARE_NEAR(r.lcfFractions[k], c, 1e-9, 1e-9);
        QCOMPARE_NEAR(r.lcfAmounts[k], c * std::max(0.0, jump), 1e-9, 1e-9);
    }
    // The fitted curve lies on the sample's corrected energies and reproduces the mixture.
    QCOMPARE(xsOf(r.fit), steps(0, 200));
    for (int i = 0; i < r.fit.size(); ++i)
        QCOMPARE_NEAR(r.fit.y(i), mix(r.fit.x(i)), 1e-9, 1e-9);
    QCOMPARE(r.fit.eCorr, 0.0);
}

void AnalyzeProcTest::lcfFitsOnlyTheCommonEnergyWindow()
{
    // Row 0 covers -50 .. 180 eV, row 1 stores 10 .. 170 eV with a shift of 10, i.e. it
    // covers 0 .. 160; the window starts at 0 whatever the references cover, so it is
    // 0 .. 160, both ends inclusive. Outside it the sample's target is 5, which would spoil
    // the fractions 0.3 and 0.7 if any such point took part.
    LCFRequest req;
    req.refs.append(input(reference(edgeAt100, parabola, 0, -50, 180), true));
    req.refs.append(input(reference(edgeAt60, parabola, 10, 0, 160), true));
    const Shape target = [](double x) { return x < 0 || x > 160 ? 5.0 : 0.3 * edgeAt100(x) + 0.7 * edgeAt60(x); };
    req.spectrum = sample(target, parabola, 0, 1, -40, 220);

    const LCFResult r = fitOnce(req);
    QVERIFY(r.fitted);
    QCOMPARE(xsOf(r.fit), steps(0, 160));
    QCOMPARE_NEAR(r.lcfFractions[0], 0.3, 1e-9, 1e-9);
    QCOMPARE_NEAR(r.lcfFractions[1], 0.7, 1e-9, 1e-9);
}

void AnalyzeProcTest::mlcfClipsAndDividesByTheUnclippedSum_data()
{
    QTest::addColumn<QVector<double>>("shiftOfRow");
    QTest::addColumn<double>("eCorr");
    QTest::newRow("unshifted") << QVector<double> { 0, 0, 0 } << 0.0;
    QTest::newRow("shifted reference, corrected sample") << QVector<double> { 0, 5, -10 } << 7.0;
}

void AnalyzeProcTest::mlcfClipsAndDividesByTheUnclippedSum()
{
    QFETCH(QVector<double>, shiftOfRow);
    QFETCH(double, eCorr);
    // Raw sample = 0.1 + 0.002 x + 0.6 p1 - 0.2 p2 + 0.8 p3 on the post-based curves p;
    // the double-normalised curves g are other shapes (g_k = k + 1 + x / 100).
    // By hand: amounts 0.6, 0, 0.8; the sum before clipping is 1.2, so the fractions are
    // 0.5, 0 and 0.8 / 1.2 = 0.6667; the fitted curve is 0.5 g1 + 0.6667 g3.
    const double a[] = { 0.6, -0.2, 0.8 };
    LCFRequest req;
    req.isMLCF = true;
    for (int k = 0; k < 3; ++k) {
        const Shape g = [k](double x) { return k + 1 + x / 100; };
        req.refs.append(input(reference(g, shapes[k], shiftOfRow[k]), true));
    }
    const Shape raw = [&](double x) { return 0.1 + 0.002 * x + a[0] * shapes[0](x) + a[1] * shapes[1](x) + a[2] * shapes[2](x); };
    // The sample's own double-normalised curve is no mixture: MLCF must not fit it.
    req.spectrum = sample(parabola, raw, eCorr, 3.0);

    const LCFResult r = fitOnce(req);
    QVERIFY(r.fitted);
    QCOMPARE(r.rows, (QVector<int> { 0, 1, 2 }));
    QCOMPARE_NEAR(r.lcfAmounts[0], 0.6, 1e-8, 1e-8);
    QCOMPARE(r.lcfAmounts[1], 0.0);
    QCOMPARE_NEAR(r.lcfAmounts[2], 0.8, 1e-8, 1e-8);
    QCOMPARE_NEAR(r.lcfFractions[0], 0.5, 1e-8, 1e-8);
    QCOMPARE(r.lcfFractions[1], 0.0);
    QCOMPARE_NEAR(r.lcfFractions[2], 0.8 / 1.2, 1e-8, 1e-8);
    QCOMPARE(xsOf(r.fit), steps(0, 200));
    for (int i = 0; i < r.fit.size(); ++i) {
        const double x = r.fit.x(i);
        QCOMPARE_NEAR(r.fit.y(i), 0.5 * (1 + x / 100) + 0.8 / 1.2 * (3 + x / 100), 1e-8, 1e-8);
    }
}

void AnalyzeProcTest::unfittableRequestsAreAnsweredUnfitted_data()
{
    QTest::addColumn<bool>("isMLCF");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("samplePoints");
    for (const bool mlcf : { false, true }) {
        const char* m = mlcf ? "MLCF" : "LCF";
        QTest::addRow("%s, sample without points", m) << mlcf << 2 << false;
        QTest::addRow("%s, one row", m) << mlcf << 1 << true;
        QTest::addRow("%s, no rows", m) << mlcf << 0 << true;
    }
}

void AnalyzeProcTest::unfittableRequestsAreAnsweredUnfitted()
{
    QFETCH(bool, isMLCF);
    QFETCH(int, rowCount);
    QFETCH(bool, samplePoints);
    LCFRequest req;
    req.isMLCF = isMLCF;
    req.contAccess = true;
    for (int j = 0; j < rowCount; ++j)
        req.refs.append(input(reference(edgeAt100, edgeAt100, 0), true));
    if (samplePoints)
        req.spectrum = sample(edgeAt100, edgeAt100, 0, 1);

    const LCFResult r = fitOnce(req);
    QVERIFY(!r.fitted);
    QVERIFY(r.contAccess);
    QVERIFY(r.rows.isEmpty());
    QVERIFY(r.lcfFractions.isEmpty());
    QVERIFY(r.lcfAmounts.isEmpty());
    QCOMPARE(r.fit.size(), 0);
}

void AnalyzeProcTest::noReferenceInUseGivesAZeroCurve_data()
{
    QTest::addColumn<bool>("isMLCF");
    QTest::newRow("LCF") << false;
    QTest::newRow("MLCF") << true;
}

void AnalyzeProcTest::noReferenceInUseGivesAZeroCurve()
{
    QFETCH(bool, isMLCF);
    // The window stays 0 .. 1e100: -10 and 2e100 fall outside it.
    LCFRequest req;
    req.isMLCF = isMLCF;
    req.refs.append(input(reference(edgeAt100, edgeAt100, 0), false));
    req.refs.append(input(reference(edgeAt60, edgeAt60, 0), false));
    for (const double e : { -10.0, 0.0, 10.0, 1e99, 2e100 })
        req.spectrum.append(e, 1);

    const LCFResult r = fitOnce(req);
    QVERIFY(r.fitted);
    QVERIFY(r.rows.isEmpty());
    QVERIFY(r.lcfFractions.isEmpty());
    QVERIFY(r.lcfAmounts.isEmpty());
    QCOMPARE(xsOf(r.fit), (QVector<double> { 0, 10, 1e99 }));
    for (int i = 0; i < r.fit.size(); ++i)
        QCOMPARE(r.fit.y(i), 0.0);
}

void AnalyzeProcTest::degenerateSystemsPassNonFiniteValues_data()
{
    QTest::addColumn<bool>("isMLCF");
    QTest::addColumn<bool>("identicalRefs"); // else the second reference has no points
    QTest::newRow("LCF, identical references") << false << true;
    QTest::newRow("MLCF, identical references") << true << true;
    QTest::newRow("LCF, reference without points empties the window") << false << false;
    QTest::newRow("MLCF, reference without points empties the window") << true << false;
}

void AnalyzeProcTest::degenerateSystemsPassNonFiniteValues()
{
    QFETCH(bool, isMLCF);
    QFETCH(bool, identicalRefs);
    LCFRequest req;
    req.isMLCF = isMLCF;
    req.refs.append(input(reference(edgeAt100, edgeAt100, 0), true));
    XafsSpectrum second = identicalRefs ? reference(edgeAt100, edgeAt100, 0) : XafsSpectrum();
    second.shifted = true;
    req.refs.append(input(second, true));
    req.spectrum = sample(edgeAt100, edgeAt100, 0, 1);

    const LCFResult r = fitOnce(req);
    // Reported as a fit; the values themselves say it failed.
    QVERIFY(r.fitted);
    QCOMPARE(r.rows, (QVector<int> { 0, 1 }));
    QVERIFY(!allFinite(r.lcfFractions));
    QCOMPARE(r.fit.size(), identicalRefs ? 21 : 0);
}

void AnalyzeProcTest::nanShiftIsReportedAndPassedOn()
{
    LCFRequest req;
    req.refs.append(input(reference(edgeAt100, edgeAt100, 0), true));
    req.refs.append(input(reference(edgeAt60, edgeAt60, std::nan("")), true));
    req.spectrum = sample(edgeAt100, edgeAt100, 0, 1);
    MessageCapture capture;
    const LCFResult r = fitOnce(req);
    QVERIFY(r.fitted);
    QVERIFY(capture.messages().contains("nan EeV in XafsSpectrum::doubleNormalizedPreBase"));
    QVERIFY(!allFinite(r.lcfFractions));
}

namespace {

// Collects the worker's answers in the test's thread, in arrival order.
class Collector : public QObject {
    Q_OBJECT
public:
    QStringList order;
    QList<LCFResult> lcf;
    QList<ElemsResult> elems;
public slots:
    void takeLcf(const LCFResult& r)
    {
        order << "lcf";
        lcf << r;
        emit received();
    }
    void takeElems(const ElemsResult& r)
    {
        order << "elems";
        elems << r;
        emit received();
    }
signals:
    void received();
};

// A spectrum of mu t from 5000 to 7000 eV with a sharp step of height 1 at edge, flat
// on both sides, so both background lines fit exactly: its double-normalised curve is the
// step itself.
Spectrum step(double edge, double height, int from = 5000)
{
    Spectrum s;
    for (int e = from; e <= 7000; e += 10)
        s.append(e, e >= edge ? height : 0);
    return s;
}

} // namespace

void AnalyzeProcTest::workerThreadAnswersEveryRequestInOrder()
{
    // Through the real analysis: references are steps at 6000 and 6030 eV, the sample is
    // 0.3 and 0.7 of them. The sample's half level lies on the second step, its backgrounds
    // are flat 0 and 1 over their windows, so its normalised curve is the mixture and
    // its jump 1: fractions and amounts are 0.3 and 0.7 (hand calculation).
    Spectrum mix;
    const Spectrum a = step(6000, 1);
    const Spectrum b = step(6030, 1);
    for (int i = 0; i < a.size(); ++i)
        mix.append(a.x(i), 0.3 * a.y(i) + 0.7 * b.y(i));
    LCFRequest lcf;
    lcf.spectrum = XafsSpectrum(mix, false, 0);
    lcf.refs.append(input(XafsSpectrum(a, false, 0), true));
    lcf.refs.append(input(XafsSpectrum(b, false, 0), true));
    lcf.contAccess = true;

    LCFRequest unfittable;
    unfittable.isMLCF = true;

    ElemsRequest elems;
    elems.spectrum = lcf.spectrum;
    elems.contAccess = true;

    QThread thread;
    AnalyzeProc* worker = new AnalyzeProc;
    worker->moveToThread(&thread);
    thread.start(QThread::InheritPriority);
    Collector collector;
    connect(worker, &AnalyzeProc::finished, &collector, &Collector::takeLcf);
    connect(worker, &AnalyzeProc::finishedAElems, &collector, &Collector::takeElems);
    QSignalSpy spy(&collector, &Collector::received);

    // Queued calls carry registered records only.
    QVERIFY(QMetaObject::invokeMethod(worker, "analyzeSpectrum0", Qt::QueuedConnection, Q_ARG(LCFRequest, lcf)));
    QVERIFY(QMetaObject::invokeMethod(worker, "analyzeSpectrumElems0", Qt::QueuedConnection, Q_ARG(ElemsRequest, elems)));
    QVERIFY(QMetaObject::invokeMethod(worker, "analyzeSpectrum0", Qt::QueuedConnection, Q_ARG(LCFRequest, unfittable)));
    while (collector.order.size() < 3)
        QVERIFY(spy.wait(10000));
    thread.quit();
    QVERIFY(thread.wait(10000));
    delete worker;

    QCOMPARE(collector.order, (QStringList { "lcf", "elems", "lcf" }));
    const LCFResult& r = collector.lcf.at(0);
    QVERIFY(r.fitted);
    QVERIFY(r.contAccess);
    QCOMPARE_NEAR(r.lcfFractions.value(0), 0.3, 1e-9, 1e-9);
    QCOMPARE_NEAR(r.lcfFractions.value(1), 0.7, 1e-9, 1e-9);
    QCOMPARE_NEAR(r.lcfAmounts.value(0), 0.3, 1e-9, 1e-9);
    QCOMPARE_NEAR(r.lcfAmounts.value(1), 0.7, 1e-9, 1e-9);
    QCOMPARE(r.fit.size(), mix.size());
    QVERIFY(collector.elems.at(0).contAccess);
    QVERIFY(collector.elems.at(0).elemDmut.isEmpty());
    QVERIFY(!collector.lcf.at(1).fitted);
    QVERIFY(!collector.lcf.at(1).contAccess);
}

QTEST_GUILESS_MAIN(AnalyzeProcTest)
#include "AnalyzeProcTest.moc"
