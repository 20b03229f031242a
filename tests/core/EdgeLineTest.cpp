#include "core/EdgeLine.h"

#include "common/Compare.h"
#include "common/Curves.h"

#include <QTest>
#include <cmath>

namespace {
double victoreenValue(double e, double c0, double c1, double c2)
{
    const double l = energyWavelengthProduct / e;
    return c0 + c1 * std::pow(l, 3) + c2 * std::pow(l, 4);
}
}

class EdgeLineTest : public QObject {
    Q_OBJECT
private slots:
    void linearWindow_data();
    void linearWindow();
    void scanStopsAtFirstPointAboveWindow();
    void victoreenRecoversCoefficients();
    void victoreenEmptyWindowIsNaN();
    void tooFewPointsLeaveEmptyLine_data();
    void tooFewPointsLeaveEmptyLine();
    void shiftedSpectrum();
};

void EdgeLineTest::linearWindow_data()
{
    QTest::addColumn<double>("eLow");
    QTest::addColumn<double>("eHigh");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("c0");
    // On y = x^2 at x = 0..4, by hand.
    // x = 0, 1, 2: mean (1, 5/3), slope ((-1)(-5/3) + (1)(7/3)) / 2 = 2, c0 = 5/3 - 2.
    QTest::newRow("three points") << 0.0 << 3.0 << 2.0 << -1.0 / 3.0;
    // x = 1 and 2 only: through (1, 1) and (2, 4). Including 3 or dropping 1 would differ.
    QTest::newRow("eLow in, eHigh out") << 1.0 << 3.0 << 3.0 << -2.0;
    QTest::newRow("one point: flat through it") << 1.5 << 2.5 << 0.0 << 4.0;
    QTest::newRow("no point: flat at 0") << 10.0 << 20.0 << 0.0 << 0.0;
}

void EdgeLineTest::linearWindow()
{
    QFETCH(double, eLow);
    QFETCH(double, eHigh);
    QFETCH(double, slope);
    QFETCH(double, c0);
    const Spectrum s = curveOf({ 0, 1, 2, 3, 4 }, { 0, 1, 4, 9, 16 });
    EdgeLine line;
    line.fit(s, eLow, eHigh, false);
    QVERIFY(!line.victoreen);
    QCOMPARE_NEAR(line.slope, slope, 1e-12, 1e-12);
    QCOMPARE_NEAR(line.c0, c0, 1e-12, 1e-12);
    // Evaluated at every energy of the spectrum, not only in the window.
    QCOMPARE(line.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(line.x(i), s.x(i));
        QCOMPARE_NEAR(line.y(i), c0 + slope * i, 1e-12, 1e-12);
    }
    QCOMPARE_NEAR(line.maxPoint.y, c0 + slope * 4, 1e-12, 1e-12);
}

void EdgeLineTest::scanStopsAtFirstPointAboveWindow()
{
    // The point at 5 ends the scan; the later points at 2 and 3 lie in the window but are
    // not visited, so the line runs through (0, 1) and (1, 3).
    const Spectrum s = curveOf({ 0, 1, 5, 2, 3 }, { 1, 3, 100, 50, 60 });
    EdgeLine line;
    line.fit(s, 0, 4, false);
    QCOMPARE_NEAR(line.slope, 2.0, 1e-12, 1e-12);
    QCOMPARE_NEAR(line.c0, 1.0, 1e-12, 1e-12);
}

void EdgeLineTest::victoreenRecoversCoefficients()
{
    const double c0 = 0.1, c1 = 0.01, c2 = 0.001;
    QVector<double> xs, ys;
    for (double e = 5800; e <= 6700; e += 100) {
        xs << e;
        ys << victoreenValue(e, c0, c1, c2);
    }
    const Spectrum s = curveOf(xs, ys);
    EdgeLine line;
    line.slope = 7; // a straight-line leftover stays
    line.fit(s, 5850, 6450, true); // six energies, 5900 to 6400
    QVERIFY(line.victoreen);
    // l^3 and l^4 are nearly collinear over 500 eV, so the coefficients come back less
    // exactly than the values.
    QCOMPARE_NEAR(line.c0, c0, 1e-5, 1e-9);
    QCOMPARE_NEAR(line.c1, c1, 1e-5, 1e-9);
    QCOMPARE_NEAR(line.c2, c2, 1e-5, 1e-9);
    QCOMPARE(line.slope, 7.0);
    QCOMPARE(line.size(), xs.size());
    for (int i = 0; i < xs.size(); ++i)
        QCOMPARE_NEAR(line.y(i), ys[i], 1e-10, 1e-12);

    // A flat background is reproduced as well.
    const Spectrum flat = curveOf(xs, QVector<double>(xs.size(), 2.5));
    line.fit(flat, 5850, 6450, true);
    for (int i = 0; i < xs.size(); ++i)
        QCOMPARE_NEAR(line.y(i), 2.5, 1e-9, 1e-9);
}

void EdgeLineTest::victoreenEmptyWindowIsNaN()
{
    const Spectrum s = curveOf({ 6000, 6100, 6200, 6300, 6400 }, { 1, 2, 3, 4, 5 });
    EdgeLine line;
    line.fit(s, 9000, 9500, true);
    QCOMPARE(line.size(), 5);
    QVERIFY(std::isnan(line.c0));
    QVERIFY(std::isnan(line.y(2)));
}

void EdgeLineTest::tooFewPointsLeaveEmptyLine_data()
{
    QTest::addColumn<bool>("victoreen");
    QTest::addColumn<int>("points");
    QTest::newRow("straight line, two points") << false << 2;
    QTest::newRow("Victoreen, three points") << true << 3;
}

void EdgeLineTest::tooFewPointsLeaveEmptyLine()
{
    // A line fitted to an earlier spectrum must not survive a fit that cannot be made:
    // the spectrum would be normalised against a background that is not its own.
    QFETCH(bool, victoreen);
    QFETCH(int, points);
    QVector<double> xs, ys;
    for (int i = 0; i < 10; ++i) {
        xs << 6000 + 10 * i;
        ys << 1 + 0.1 * i;
    }
    EdgeLine line;
    line.fit(curveOf(xs, ys), 5990, 6200, victoreen);
    QCOMPARE(line.size(), 10);
    line.fit(curveOf(xs.mid(0, points), ys.mid(0, points)), 5990, 6200, !victoreen);
    line.fit(curveOf(xs.mid(0, points), ys.mid(0, points)), 5990, 6200, victoreen);
    QCOMPARE(line.victoreen, victoreen);
    QCOMPARE(line.size(), 0);
    QCOMPARE(line.valueAt(6010), 0.0);
    QCOMPARE(line.c0, 0.0);
    QCOMPARE(line.slope, 0.0);
    QCOMPARE(line.maxPoint.y, -1e300);
}

void EdgeLineTest::shiftedSpectrum()
{
    // Shifted by 10, the points read at x = 0..4: the window [0, 3) takes the first three.
    Spectrum s = curveOf({ 10, 11, 12, 13, 14 }, { 1, 3, 5, 7, 9 });
    s.shifted = true;
    s.shift = 10;
    EdgeLine line;
    line.fit(s, 0, 3, false);
    QCOMPARE_NEAR(line.slope, 2.0, 1e-12, 1e-12);
    QCOMPARE_NEAR(line.c0, 1.0, 1e-12, 1e-12);
    QCOMPARE(line.x(4), 4.0);
    QCOMPARE_NEAR(line.y(4), 9.0, 1e-12, 1e-12);
    QVERIFY(!line.shifted);
}

QTEST_APPLESS_MAIN(EdgeLineTest)
#include "EdgeLineTest.moc"
