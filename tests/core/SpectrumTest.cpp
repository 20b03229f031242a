#include "core/Spectrum.h"

#include "common/Compare.h"
#include "common/Curves.h"

#include <QTest>
#include <cstring>
#include <limits>

class SpectrumTest : public QObject {
    Q_OBJECT
private slots:
    void interpolateEqualX();
    void valueAt_data();
    void valueAt();
    void shiftedReaders();
    void crossing_data();
    void crossing();
    void extremesKeepFirst();
    void refillExtremesAsAppends_data();
    void refillExtremesAsAppends();
    void clearResetsExtremesKeepsShift();
    void copySharesPoints();
};

void SpectrumTest::interpolateEqualX()
{
    // No width: the mean of the two y values, whatever x is.
    QCOMPARE(interpolate(5, 2, 7, 2, 9), 8.0);
    QCOMPARE(interpolate(1, 0, 0, 10, 10), 1.0);
}

void SpectrumTest::valueAt_data()
{
    QTest::addColumn<QVector<double>>("xs");
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("expected");
    const QVector<double> lx { 0, 10 }, ly { 0, 10 };
    QTest::newRow("line below start") << lx << ly << -5.0 << -5.0;
    QTest::newRow("line at start") << lx << ly << 0.0 << 0.0;
    QTest::newRow("line inside") << lx << ly << 4.0 << 4.0;
    QTest::newRow("line at end") << lx << ly << 10.0 << 10.0;
    QTest::newRow("line beyond end") << lx << ly << 15.0 << 15.0;
    const QVector<double> kx { 1, 2, 4 }, ky { 2, 4, 4 };
    QTest::newRow("knee at first x") << kx << ky << 1.0 << 2.0;
    QTest::newRow("knee: point found as lower end") << kx << ky << 2.0 << 4.0;
    QTest::newRow("knee flat part") << kx << ky << 3.0 << 4.0;
    QTest::newRow("knee extrapolated down") << kx << ky << 0.0 << 0.0;
    QTest::newRow("knee extrapolated on flat end") << kx << ky << 6.0 << 4.0;
    // Many points so the bisection takes several steps: y = x * x sampled at 0..20.
    QVector<double> px, py;
    for (int i = 0; i <= 20; ++i) {
        px << i;
        py << i * i;
    }
    // Between 13 (169) and 14 (196): 169 + 0.25 * 27.
    QTest::newRow("bisection inside") << px << py << 13.25 << 175.75;
    QTest::newRow("bisection on a point") << px << py << 7.0 << 49.0;
    QTest::newRow("bisection last segment") << px << py << 19.5 << 380.5;
    QTest::newRow("one point") << QVector<double> { 3 } << QVector<double> { 7 } << -100.0 << 7.0;
    QTest::newRow("empty") << QVector<double>() << QVector<double>() << 1.0 << 0.0;
    // All points at one x: the start rule wins, the mean of the first two.
    QTest::newRow("one x only") << QVector<double> { 2, 2, 2 } << QVector<double> { 1, 3, 9 } << 2.0 << 2.0;
}

void SpectrumTest::valueAt()
{
    QFETCH(QVector<double>, xs);
    QFETCH(QVector<double>, ys);
    QFETCH(double, at);
    QFETCH(double, expected);
    QCOMPARE_NEAR(curveOf(xs, ys).valueAt(at), expected, 1e-14, 1e-14);
}

void SpectrumTest::shiftedReaders()
{
    // Shifted by 1 the knee reads as (0, 2), (1, 4), (3, 4).
    Spectrum s = curveOf({ 1, 2, 4 }, { 2, 4, 4 });
    s.shifted = true;
    s.shift = 1;
    QCOMPARE(s.valueAt(1), 4.0);
    QCOMPARE(s.valueAt(-1), 0.0);
    QCOMPARE(s.x(0), 0.0);
    QCOMPARE(s.x(2), 3.0);
    QCOMPARE(s.minX(), 0.0);
    QCOMPARE(s.maxX(), 3.0);
    QCOMPARE(s.points.at(0).x, 1.0); // stored x untouched
    QCOMPARE(s.y(0), 2.0);
    // Outside the list: 0 with no shift applied.
    QCOMPARE(s.x(-1), 0.0);
    QCOMPARE(s.x(3), 0.0);
    QCOMPARE(s.y(3), 0.0);
    // Half level 3 is reached on the first segment, read in the shifted frame: 0.5.
    QCOMPARE(s.halfLevelEnergy(0.5, 0), 0.5);
    s.shifted = false;
    QCOMPARE(s.valueAt(1), 2.0);
}

void SpectrumTest::crossing_data()
{
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("segment");
    QTest::addColumn<double>("energy");
    // x = 0, 1, 2, ... in every row; level at ratio 0.5.
    const QVector<double> step { 0, 0, 1, 1 };
    QTest::newRow("step upward") << step << 0 << 1 << 1.5;
    QTest::newRow("step downward: none") << step << 1 << -1 << 0.0;
    QTest::newRow("step either") << step << 2 << 1 << 1.5;
    QTest::newRow("unknown direction") << step << 7 << -1 << 0.0;
    // Level 1 is met exactly at point 1: the segment ending there crosses upward.
    QTest::newRow("level on a point") << QVector<double> { 0, 1, 2 } << 0 << 0 << 1.0;
    // Falls then rises: the fall does not count upward; level 2.5 is passed between x = 2 and 3.
    QTest::newRow("fall then rise") << QVector<double> { 3, 1, 1, 4 } << 0 << 2 << 2.5;
    // Level 1.5: the NaN after the first low point ends no crossing; the rise from point 3 does.
    QTest::newRow("NaN before a rise") << QVector<double> { 0, std::numeric_limits<double>::quiet_NaN(), 3, 0, 3 } << 0 << 3 << 3.5;
    QTest::newRow("fall downward") << QVector<double> { 4, 0, 0 } << 1 << 0 << 0.5;
    QTest::newRow("flat: first x") << QVector<double> { 2, 2, 2 } << 0 << -1 << 0.0;
    QTest::newRow("one point") << QVector<double> { 2 } << 0 << -1 << 0.0;
}

void SpectrumTest::crossing()
{
    QFETCH(QVector<double>, ys);
    QFETCH(int, direction);
    QFETCH(int, segment);
    QFETCH(double, energy);
    QVector<double> xs;
    for (int i = 0; i < ys.size(); ++i)
        xs << i;
    const Spectrum s = curveOf(xs, ys);
    QCOMPARE(s.levelCrossing(0.5, direction), segment);
    if (direction == 0 || direction == 1)
        QCOMPARE_NEAR(s.halfLevelEnergy(0.5, direction), energy, 1e-14, 1e-14);
    QCOMPARE(Spectrum().halfLevelEnergy(0.5, 0), 0.0);
}

void SpectrumTest::extremesKeepFirst()
{
    Spectrum s;
    QCOMPARE(s.minYIndex, -1879048193);
    QCOMPARE(s.maxYIndex, 1879048193);
    const double ys[] = { 5, 3, 3, 8, 8 };
    for (int i = 0; i < 5; ++i)
        s.append(10 - i, ys[i]);
    QCOMPARE(s.minYIndex, 1);
    QCOMPARE(s.maxYIndex, 3);
    QCOMPARE(s.minPoint.x, 6.0);
    QCOMPARE(s.maxPoint.x, 10.0);
    QCOMPARE(s.minPoint.y, 3.0);
    QCOMPARE(s.maxPoint.y, 8.0);
}

// A refill compares its points in several runs at once: its extremes and their indices must be
// those of the same points appended one by one, ties, signed zeros, NaN and values beyond the
// starting extremes included, at every length around the runs' width.
void SpectrumTest::refillExtremesAsAppends_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QVector<double>>("values");
    QTest::newRow("ties across runs") << QVector<double> { 5, 3, 8, 3, 8, 3, 1, 9, 1, 9, 2 };
    QTest::newRow("signed zeros") << QVector<double> { 1, 0.0, -0.0, 0.0, -0.0, 2, -0.0, 0.0, 3 };
    QTest::newRow("NaN among them") << QVector<double> { nan, 4, nan, nan, -2, nan, 7, nan, -2 };
    QTest::newRow("only NaN and the starting extremes") << QVector<double> { nan, 1e300, -1e300, nan, 1e300, -1e300 };
    QTest::newRow("infinities") << QVector<double> { 3, -inf, inf, 2, -inf, inf, 1 };
    QTest::newRow("descending") << QVector<double> { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };
    // Longer than two rounds of the runs, extremes tied in different runs and in the tail.
    QTest::newRow("ties past the runs") << QVector<double> { 4, -0.0, 6, nan, 0.0, 6, -3, 2, 5, -3, 6, nan, 1, -0.0, -3, 6, 0.0, 2, -3, 6, 3 };
    // Runs of 16 compared in even and odd points apart: equal extremes in both halves of one run
    // and of later runs, the first in an odd point; zeros of both signs as the smallest.
    QVector<double> wide;
    for (int i = 0; i < 53; ++i)
        wide << (i == 17 || i == 30 || i == 33 || i == 48 ? 9.0 : i == 19 || i == 36 ? -0.0 : i == 20 || i == 35 ? 0.0 : nan);
    for (int i = 0; i < 53; i += 5)
        wide[i] = 1 + i % 3;
    QTest::newRow("ties across runs of 16") << wide;
}

void SpectrumTest::refillExtremesAsAppends()
{
    QFETCH(QVector<double>, values);
    const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int n = 0; n <= values.size(); ++n) {
        for (int shiftBy = 0; shiftBy < 3; ++shiftBy) {
            // x and y from the same list, read from different places so their extremes differ.
            const auto xAt = [&](int i) { return values[(i + shiftBy) % n]; };
            const auto yAt = [&](int i) { return values[i]; };
            Spectrum appended;
            for (int i = 0; i < n; ++i)
                appended.append(xAt(i), yAt(i));
            Spectrum refilled = curveOf({ 1, 2, 3 }, { 4, 5, 6 });
            refilled.refill(n, [&](int i) { return XY(xAt(i), yAt(i)); });
            QVERIFY2(sameBits(refilled.minPoint.x, appended.minPoint.x) && sameBits(refilled.maxPoint.x, appended.maxPoint.x), qPrintable(QString::number(n)));
            QVERIFY2(sameBits(refilled.minPoint.y, appended.minPoint.y) && sameBits(refilled.maxPoint.y, appended.maxPoint.y), qPrintable(QString::number(n)));
            QCOMPARE(refilled.minYIndex, appended.minYIndex);
            QCOMPARE(refilled.maxYIndex, appended.maxYIndex);
        }
    }
}

void SpectrumTest::clearResetsExtremesKeepsShift()
{
    Spectrum s = curveOf({ 1, 2 }, { 3, 4 });
    s.shifted = true;
    s.shift = 2.5;
    s.use = false;
    s.clear();
    QCOMPARE(s.size(), 0);
    QCOMPARE(s.minPoint.x, 1e300);
    QCOMPARE(s.minPoint.y, 1e300);
    QCOMPARE(s.maxPoint.x, -1e300);
    QCOMPARE(s.maxPoint.y, -1e300);
    QCOMPARE(s.minYIndex, -1879048193);
    QCOMPARE(s.maxYIndex, 1879048193);
    QVERIFY(s.shifted);
    QCOMPARE(s.shift, 2.5);
    QVERIFY(!s.use);
}

void SpectrumTest::copySharesPoints()
{
    Spectrum a = curveOf({ 1, 2, 3 }, { 1, 4, 9 });
    a.shifted = true;
    a.shift = 1;
    const Spectrum b = a;
    QCOMPARE(b.points.constData(), a.points.constData());
    QVERIFY(b.shifted);
    QCOMPARE(b.shift, 1.0);
    // Refilling one side leaves the other as it was.
    a.clear();
    a.append(7, 7);
    QCOMPARE(b.size(), 3);
    QCOMPARE(b.y(2), 9.0);
    QCOMPARE(a.size(), 1);
}

QTEST_APPLESS_MAIN(SpectrumTest)
#include "SpectrumTest.moc"
