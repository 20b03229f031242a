#include "analysis/AnalyzeProc.h"

#include "common/Compare.h"
#include "core/AtomicData.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

// The element analysis against synthetic edges built around the tabulated edge energy
// E0 of the row's element: a 1 eV grid from E0 - 50 to E0 + 50 with a step from 1 to 3
// between E0 + 2 and E0 + 3 (the half level 2 is crossed at the midpoint E0 + 2.5).

namespace {

const double notANumber = std::nan("");

// Background values, each distinct so a value in the wrong list shows.
constexpr double bgDMut = 0.1;
constexpr double bgDE = 7;
constexpr double bgROI = -1;
constexpr double bgNROI = -2;

Spectrum edgeSpectrum(const QString& kind, double e0)
{
    Spectrum s;
    if (kind == "empty")
        return s;
    if (kind == "single") {
        s.append(e0, 2);
        return s;
    }
    for (int d = -50; d <= 50; ++d) {
        double y = d <= 2 ? 1 : 3;
        if (kind == "sloped")
            y += 0.01 * d;
        if (kind == "falling")
            y = 4 - y;
        if (kind == "glitch" && d == 5)
            y = 1.5; // a second upward crossing, at E0 + 5.5
        if (kind == "dip" && d >= -40 && d <= -31)
            y = 0.5; // below the pre-edge level
        s.append(e0 + d, y);
    }
    return s;
}

ElemsResult analyse(const ElemsRequest& req)
{
    AnalyzeProc worker;
    QSignalSpy spy(&worker, &AnalyzeProc::finishedAElems);
    worker.analyzeSpectrumElems0(req);
    if (spy.count() != 1)
        qFatal("expected one answer, got %d", spy.count());
    return spy.at(0).at(0).value<ElemsResult>();
}

ElemsRequest requestFor(const Spectrum& s)
{
    ElemsRequest req;
    req.spectrum = XafsSpectrum(s, false, 0);
    req.bgDMut = bgDMut;
    req.bgDMutR = 123; // enters no result
    req.bgDE = bgDE;
    req.bgROI = bgROI;
    req.bgNROI = bgNROI;
    return req;
}

ElemInput element(int z, int edge, double w, double th, double roiStart, double roiEnd, bool noNeg)
{
    ElemInput e;
    e.z = z;
    e.edge = edge;
    e.prePostDE = w;
    e.thDMut = th;
    e.roiStart = roiStart;
    e.roiEnd = roiEnd;
    e.noNeg = noNeg;
    return e;
}

} // namespace

class AnalyzeProcElemsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void measuresOneElement_data();
    void measuresOneElement();
    void ratiosReferToTheTarget_data();
    void ratiosReferToTheTarget();
    void emptyElementListGivesEmptyLists();
};

void AnalyzeProcElemsTest::initTestCase()
{
    loadVictoreenTable();
    QVERIFY(edgeEnergyOf(26, 0) > 7 && edgeEnergyOf(82, 3) > 13);
}

void AnalyzeProcElemsTest::measuresOneElement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("w"); // eV
    QTest::addColumn<double>("th");
    QTest::addColumn<double>("roiStart"); // relative to E0, eV
    QTest::addColumn<double>("roiEnd");
    QTest::addColumn<bool>("noNeg");
    // Expected, by hand from the grid above: dmut, mu above, mu below, edge shift, ROI,
    // NROI and the ratio to itself (the only element is the target).
    QTest::addColumn<QVector<double>>("expected");

    // Window E0 -/+ 20 lies on the flat parts: mu below 1, above 3, jump 2; ROI 10 .. 30
    // averages the points E0 + 10 .. E0 + 29, each 3 - 1.
    const QVector<double> step { 2, 3, 1, 2.5, 2, 1, 1 };
    const QVector<double> background { bgDMut, bgDMut, bgDMut, bgDE, bgROI, bgNROI, 1 };
    QTest::newRow("step edge") << "step" << 26 << 0 << 20.0 << 0.5 << 10.0 << 30.0 << false << step;
    // y = step + 0.01 (E - E0), W 15: mu below 1 - 0.15, above 3 + 0.15, jump 2.3; the ROI
    // mean is 3 + 0.01 x 19.5 - 0.85 = 2.345.
    QTest::newRow("sloped edge read at E0 -/+ W") << "sloped" << 26 << 0 << 15.0 << 0.5 << 10.0 << 30.0 << false
                                                  << QVector<double> { 2.3, 3.15, 0.85, 2.5, 2.345, 2.345 / 2.3, 1 };
    QTest::newRow("NoNeg keeps a positive ROI") << "step" << 26 << 0 << 20.0 << 0.5 << 10.0 << 30.0 << true << step;
    QTest::newRow("LIII edge of lead") << "step" << 82 << 3 << 20.0 << 0.5 << 10.0 << 30.0 << false << step;
    // Points E0 - 2 .. E0 + 5, E0 + 6 itself excluded: (5 x 0 + 3 x 2) / 8 = 0.75.
    QTest::newRow("ROI across the edge stops before its end point")
        << "step" << 26 << 0 << 20.0 << 0.5 << -2.0 << 6.0 << false << QVector<double> { 2, 3, 1, 2.5, 0.75, 0.375, 1 };
    QTest::newRow("ROI start and end on one point") << "step" << 26 << 0 << 20.0 << 0.5 << 10.1 << 10.3 << false << QVector<double> { 2, 3, 1, 2.5, 0, 0, 1 };
    QTest::newRow("jump equal to the threshold takes the background") << "step" << 26 << 0 << 20.0 << 2.0 << 10.0 << 30.0 << false << background;
    QTest::newRow("jump just above the threshold is measured") << "step" << 26 << 0 << 20.0 << 1.999 << 10.0 << 30.0 << false << step;
    // Crossings at E0 + 2.5 and E0 + 5.5: shift 4.
    QTest::newRow("two crossings give their mean") << "glitch" << 26 << 0 << 20.0 << 0.5 << 10.0 << 30.0 << false << QVector<double> { 2, 3, 1, 4, 2, 1, 1 };
    // Falling edge under a negative threshold: jump -2, no upward crossing, so the shift
    // is 0 and not -E0; ROI (1 - 3) = -2 and NROI -2 / -2.
    QTest::newRow("no upward crossing gives shift 0") << "falling" << 26 << 0 << 20.0 << -10.0 << 10.0 << 30.0 << false
                                                      << QVector<double> { -2, 1, 3, 0, -2, 1, 1 };
    // ROI E0 - 40 .. E0 - 31 averages the dip points E0 - 40 .. E0 - 32: 0.5 - 1.
    QTest::newRow("negative ROI without NoNeg") << "dip" << 26 << 0 << 20.0 << 0.5 << -40.0 << -31.0 << false
                                                << QVector<double> { 2, 3, 1, 2.5, -0.5, -0.25, 1 };
    QTest::newRow("NoNeg replaces a negative ROI") << "dip" << 26 << 0 << 20.0 << 0.5 << -40.0 << -31.0 << true
                                                   << QVector<double> { 2, 3, 1, 2.5, bgROI, bgNROI, 1 };
    // One point: both lookups give its value, the jump is 0.
    QTest::newRow("single point takes the background") << "single" << 26 << 0 << 20.0 << 0.5 << 10.0 << 30.0 << false << background;
    QTest::newRow("single point under a negative threshold")
        << "single" << 26 << 0 << 20.0 << -1.0 << 10.0 << 30.0 << false << QVector<double> { 0, 2, 2, 0, 0, notANumber, notANumber };
    QTest::newRow("no points under a negative threshold")
        << "empty" << 26 << 0 << 20.0 << -1.0 << 10.0 << 30.0 << false << QVector<double> { 0, 0, 0, 0, 0, notANumber, notANumber };
    // Beyond the edge table the edge reads 0 eV; the grid is then built around 0.
    QTest::newRow("atomic number beyond the table") << "step" << 120 << 0 << 20.0 << 0.5 << 10.0 << 30.0 << false << step;
}

void AnalyzeProcElemsTest::measuresOneElement()
{
    QFETCH(QString, kind);
    QFETCH(int, z);
    QFETCH(int, edge);
    QFETCH(double, w);
    QFETCH(double, th);
    QFETCH(double, roiStart);
    QFETCH(double, roiEnd);
    QFETCH(bool, noNeg);
    QFETCH(QVector<double>, expected);

    const double e0 = 1000 * edgeEnergyOf(z, edge);
    ElemsRequest req = requestFor(edgeSpectrum(kind, e0));
    req.elems.append(element(z, edge, w, th, e0 + roiStart, e0 + roiEnd, noNeg));
    req.contAccess = true;

    const ElemsResult r = analyse(req);
    QVERIFY(r.contAccess);
    const QVector<QVector<double>> lists { r.elemDmut, r.elemMuAbove, r.elemMuBelow, r.elemEdgeShift, r.elemROI, r.elemNROI, r.elemRatio };
    const char* names[] = { "dmut", "mu above", "mu below", "edge shift", "ROI", "NROI", "ratio" };
    for (int k = 0; k < lists.size(); ++k) {
        QVERIFY2(lists[k].size() == 1, names[k]);
        if (!nearlyEqual(lists[k][0], expected[k], 1e-9, 1e-9))
            QFAIL(qPrintable(QString("%1 = %2, expected %3").arg(names[k]).arg(lists[k][0], 0, 'g', 17).arg(expected[k])));
    }
}

void AnalyzeProcElemsTest::ratiosReferToTheTarget_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QVector<double>>("ratios");
    // Jumps by hand: iron 2, nickel 0.5, copper below threshold so 0.1 (its edge lies
    // beyond the spectrum, where it is flat).
    QTest::newRow("iron") << 0 << QVector<double> { 1, 0.25, 0.05 };
    QTest::newRow("nickel") << 1 << QVector<double> { 4, 1, 0.2 };
    QTest::newRow("copper, at its background") << 2 << QVector<double> { 20, 5, 1 };
    QTest::newRow("no target checked") << -1 << QVector<double> { notANumber, notANumber, notANumber };
    QTest::newRow("target beyond the rows") << 3 << QVector<double> { notANumber, notANumber, notANumber };
}

void AnalyzeProcElemsTest::ratiosReferToTheTarget()
{
    QFETCH(int, target);
    QFETCH(QVector<double>, ratios);
    const double fe = 1000 * edgeEnergyOf(26, 0);
    const double ni = 1000 * edgeEnergyOf(28, 0);
    Spectrum s;
    for (int e = int(fe) - 100; e <= int(ni) + 100; ++e)
        s.append(e, 1 + (e > fe + 2 ? 2 : 0) + (e > ni + 2 ? 0.5 : 0));
    ElemsRequest req = requestFor(s);
    req.elems << element(26, 0, 20, 0.2, fe + 10, fe + 30, false) << element(28, 0, 20, 0.2, ni + 10, ni + 30, false) << element(29, 0, 20, 0.2, 0, 0, false);
    req.target = target;

    const ElemsResult r = analyse(req);
    QCOMPARE(r.elemDmut.size(), 3);
    QCOMPARE_NEAR(r.elemDmut[0], 2, 1e-12, 1e-12);
    QCOMPARE_NEAR(r.elemDmut[1], 0.5, 1e-12, 1e-12);
    QCOMPARE(r.elemDmut[2], bgDMut);
    QCOMPARE(r.elemEdgeShift[2], bgDE);
    QCOMPARE(r.elemRatio.size(), 3);
    for (int l = 0; l < 3; ++l)
        QCOMPARE_NEAR(r.elemRatio[l], ratios[l], 1e-12, 1e-12);
}

void AnalyzeProcElemsTest::emptyElementListGivesEmptyLists()
{
    ElemsRequest req = requestFor(edgeSpectrum("step", 7000));
    req.target = 5;
    req.contAccess = true;
    const ElemsResult r = analyse(req);
    QVERIFY(r.contAccess);
    for (const QVector<double>& l : { r.elemDmut, r.elemRatio, r.elemMuAbove, r.elemMuBelow, r.elemEdgeShift, r.elemROI, r.elemNROI })
        QVERIFY(l.isEmpty());
}

QTEST_GUILESS_MAIN(AnalyzeProcElemsTest)
#include "AnalyzeProcElemsTest.moc"
