/*
 * Checks the linear mapping between screen pixels and real axis values, and the choice of tick
 * steps for an axis. Most mapping tests follow one order of calls: setScreenArea() sets the whole
 * area and makes the draw area equal to it, applyMargins() or setDrawArea() may then shrink the
 * draw area, and setRealArea() ties real values to the draw area's edges. The conversions are then
 * compared with hand-worked numbers or with their own inverses. The tick tests call calcTicks()
 * directly, without setting an area.
 */
#include "widgets/ChCoord.h"

#include "common/Compare.h"

#include <QTest>
#include <cmath>
#include <limits>

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per row. Each
// test builds its own ChCoord, so no state passes between them.
class ChCoordTest : public QObject {
    Q_OBJECT
private slots:
    void freshIsIdentity();
    void margins_data();
    void margins();
    void roundTrip_data();
    void roundTrip();
    void plotOrientationPutsLowYAtBottom();
    void clampedBeyondEdge_data();
    void clampedBeyondEdge();
    void edgeBands();
    void ticks_data();
    void ticks();
    void ticksRoundingBoundaries_data();
    void ticksRoundingBoundaries();
    void ticksBadRange_data();
    void ticksBadRange();
    void niceStep();
};

// Without any area set, a value maps to itself in both directions; -3 shows that there is no
// clamping to a range.
void ChCoordTest::freshIsIdentity()
{
    ChCoord c;
    for (double v : { 0.0, 0.25, 1.0, -3.0 }) {
        // QCOMPARE on doubles uses a relative tolerance, so the 0.0 case passes only for an exact
        // zero.
        QCOMPARE(c.realToScreenX(v), v);
        QCOMPARE(c.realToScreenY(v), v);
        QCOMPARE(c.screenToRealX(v), v);
        QCOMPARE(c.screenToRealY(v), v);
    }
}

// In the plot rows y0 is larger than y1, which makes the height negative. The draw edges follow
// from the margins: 333 - 16 = 317 at the right, 300 - 30 = 270 at the bottom.
void ChCoordTest::margins_data()
{
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("dx0");
    QTest::addColumn<double>("dy0");
    QTest::addColumn<double>("dx1");
    QTest::addColumn<double>("dy1");
    // Hand arithmetic, margins 0.1 / 0.05 / 0.1 (bottom) / 0.05 (top), truncated toward zero.
    // 333 x 300 plot: 33.3 -> 33, 16.65 -> 16; h = -300: 0.1 h = -30, 0.05 h = -15.
    QTest::newRow("plot 333x300") << 0.0 << 300.0 << 333.0 << 0.0 << 33.0 << 270.0 << 317.0 << 15.0;
    // h = -333: -33.3 -> -33 (not -34), -16.65 -> -16 (not -17).
    QTest::newRow("plot 333x333, negative height truncates toward zero") << 0.0 << 333.0 << 333.0 << 0.0 << 33.0 << 300.0 << 317.0 << 16.0;
    // Image orientation, h = +300: 30 and 15.
    QTest::newRow("image 333x300") << 0.0 << 0.0 << 333.0 << 300.0 << 33.0 << 30.0 << 317.0 << 285.0;
}

void ChCoordTest::margins()
{
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(double, x1);
    QFETCH(double, y1);
    ChCoord c;
    c.setScreenArea(x0, y0, x1, y1);
    // Before applyMargins() the draw area is the whole screen area.
    QCOMPARE(c.drawX0, x0);
    QCOMPARE(c.drawY1, y1);
    c.applyMargins();
    QTEST(c.drawX0, "dx0");
    QTEST(c.drawY0, "dy0");
    QTEST(c.drawX1, "dx1");
    QTEST(c.drawY1, "dy1");
    // The margins move only the draw area; the screen area must keep its edges.
    QCOMPARE(c.screenX0, x0);
    QCOMPARE(c.screenY1, y1);
}

void ChCoordTest::roundTrip_data()
{
    QTest::addColumn<bool>("plot");
    QTest::addColumn<bool>("margins");
    QTest::newRow("image, whole widget") << false << false;
    QTest::newRow("plot, with margins") << true << true;
}

void ChCoordTest::roundTrip()
{
    QFETCH(bool, plot);
    QFETCH(bool, margins);
    ChCoord c;
    if (plot)
        c.setScreenArea(0, 300, 333, 0);
    else
        c.setScreenArea(0, 0, 333, 300);
    if (margins)
        c.applyMargins();
    // These values belong to the edges of the draw area, so they are reached inside the margins
    // when those are applied.
    c.setRealArea(7100, -0.13, 7600, 1.27);
    // 8000 lies beyond the right edge at 7600: the plain conversions extrapolate and must still
    // invert exactly there.
    for (double x : { 7100.0, 7123.456, 7600.0, 8000.0 })
        QCOMPARE_NEAR(c.screenToRealX(c.realToScreenX(x)), x, 1e-12, 1e-9);
    for (double y : { -0.13, 0.5, 1.27, -5.0 })
        QCOMPARE_NEAR(c.screenToRealY(c.realToScreenY(y)), y, 1e-12, 1e-12);
    // Distance forms carry the scale without the offset.
    QCOMPARE_NEAR(c.realToScreenDX(50), c.realToScreenX(7150) - c.realToScreenX(7100), 1e-12, 1e-9);
    QCOMPARE_NEAR(c.screenToRealDY(c.realToScreenDY(0.3)), 0.3, 1e-12, 1e-12);
    // The offset form counts from the real value at the left edge: 7300 - 7100 = 200.
    QCOMPARE_NEAR(c.screenToRealOffsetX(c.realToScreenX(7300)), 200.0, 1e-12, 1e-9);
    // Likewise from the lower real edge: 0.87 - (-0.13) = 1.
    QCOMPARE_NEAR(c.screenToRealOffsetY(c.realToScreenY(0.87)), 1.0, 1e-12, 1e-12);
}

// Pixel y grows downwards, so passing 300 as y0 and 0 as y1 puts the low value 2 at pixel 270 and
// the high value 4 at pixel 15.
void ChCoordTest::plotOrientationPutsLowYAtBottom()
{
    ChCoord c;
    c.setScreenArea(0, 300, 333, 0);
    c.applyMargins();
    c.setRealArea(0, 2, 10, 4);
    QCOMPARE(c.realToScreenY(2), 270.0);
    QCOMPARE(c.realToScreenY(4), 15.0);
    QCOMPARE(c.realToScreenX(0), 33.0);
    QCOMPARE(c.realToScreenX(10), 317.0);
}

void ChCoordTest::clampedBeyondEdge_data()
{
    QTest::addColumn<double>("r0");
    QTest::addColumn<double>("r1");
    QTest::newRow("rising") << 10.0 << 20.0;
    QTest::newRow("falling") << 20.0 << 10.0;
}

void ChCoordTest::clampedBeyondEdge()
{
    QFETCH(double, r0);
    QFETCH(double, r1);
    ChCoord c;
    c.setScreenArea(100, 100, 200, 200);
    c.setRealArea(r0, r0, r1, r1);
    // Pixel 50 is left of the area and gives the value of the first edge, pixel 250 is past the
    // end and gives that of the second. In the falling row r0 is the larger one, so the clamp may
    // not assume r0 < r1.
    QCOMPARE(c.screenToRealClampedX(50), r0);
    QCOMPARE(c.screenToRealClampedY(250), r1);
    // The middle of the area gives 15 whichever way the axis runs.
    QCOMPARE(c.screenToRealClampedX(150), 15.0);
}

// The band is a tenth of the area's size, measured inwards from both edges, and positions outside
// count as near.
void ChCoordTest::edgeBands()
{
    ChCoord c;
    c.setScreenArea(0, 200, 100, 0); // y edges reversed
    c.setDrawArea(10, 190, 90, 10); // band 8 in x, 18 in y
    // Limits in x: 10 + 8 = 18 and 90 - 8 = 82.
    QVERIFY(c.isNearDrawEdgeX(17.9));
    QVERIFY(!c.isNearDrawEdgeX(18.1));
    QVERIFY(!c.isNearDrawEdgeX(81.9));
    QVERIFY(c.isNearDrawEdgeX(82.1));
    QVERIFY(c.isNearDrawEdgeX(-5));
    // Limits in y: 10 + 18 = 28 and 190 - 18 = 172, although the edges are given in reverse order.
    QVERIFY(c.isNearDrawEdgeY(27));
    QVERIFY(!c.isNearDrawEdgeY(100));
    QVERIFY(c.isNearDrawEdgeY(173));
    // Whole area, band 10 and 20.
    QVERIFY(c.isNearScreenEdgeX(9));
    QVERIFY(!c.isNearScreenEdgeX(11));
    // The whole area is 200 high, so its lower band starts at 200 - 20 = 180.
    QVERIFY(c.isNearScreenEdgeY(181));
    QVERIFY(!c.isNearScreenEdgeY(179));
}

// first and last are the outermost multiples of the step inside the range, not the range's own
// ends.
void ChCoordTest::ticks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    // By hand: p = 10^floor(log10(range)), digit = trunc(range / p), table 1-2:0.2 3-4:0.5 5-7:1 8-9:2.
    QTest::newRow("7100..7600: p 100, digit 5") << 7100.0 << 7600.0 << 100.0 << 7100.0 << 7600.0;
    // Range 1.4, step 0.2 * 1: the first multiple not below -0.13 is 0, the last not above 1.27 is
    // 1.2.
    QTest::newRow("-0.13..1.27: p 1, digit 1") << -0.13 << 1.27 << 0.2 << 0.0 << 1.2;
    QTest::newRow("0.02..0.5: p 0.1, digit 4") << 0.02 << 0.5 << 0.05 << 0.05 << 0.5;
    QTest::newRow("range exactly 1000: p 1000, digit 1") << 0.0 << 1000.0 << 200.0 << 0.0 << 1000.0;
    QTest::newRow("0..1") << 0.0 << 1.0 << 0.2 << 0.0 << 1.0;
    QTest::newRow("0..0.48: p 0.1, digit 4") << 0.0 << 0.48 << 0.05 << 0.0 << 0.45;
    QTest::newRow("0..9.5: p 1, digit 9") << 0.0 << 9.5 << 2.0 << 0.0 << 8.0;
    // Range 85, step 2 * 10 = 20: -100 lies below -95 and 0 above -10, which leaves -80 to -20.
    QTest::newRow("negative values: p 10, digit 8") << -95.0 << -10.0 << 20.0 << -80.0 << -20.0;
}

void ChCoordTest::ticks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(double, first);
    QFETCH(double, last);
    ChCoord c;
    // Left unset because calcTicks() returns its results through these references.
    double s, f, l;
    c.calcTicks(min, max, s, f, l);
    QCOMPARE_NEAR(s, step, 1e-12, 0);
    QCOMPARE_NEAR(f, first, 1e-12, 1e-15);
    QCOMPARE_NEAR(l, last, 1e-12, 1e-15);
}

// These ranges sit next to powers of ten, where log10 may round either way. The table gives the
// same step for both outcomes: just below 10 it is 0.2 * 10 or 2 * 1.
void ChCoordTest::ticksRoundingBoundaries_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // 0.3 - 0.2 = 0.09999999999999998: whether log10 rounds to -1 (digit 0, lifted to 1:
    // 0.2 * 0.1) or stays below it (digit 9: 2 * 0.01), the step is 0.02.
    QTest::newRow("0.2..0.3") << 0.2 << 0.3 << 0.02;
    // 999.9999999999999: log10 rounds to 3 (digit 0, lifted to 1: 200) or not (digit 9: 200).
    QTest::newRow("0..999.9999999999999") << 0.0 << 999.9999999999999 << 200.0;
    QTest::newRow("just below 1: 0..0.9999999999999999") << 0.0 << 0.9999999999999999 << 0.2;
    QTest::newRow("just below 10") << 0.0 << 9.999999999999998 << 2.0;
    QTest::newRow("just above 1") << 0.0 << 1.0000000000000002 << 0.2;
    QTest::newRow("tiny range 1e-300") << 0.0 << 1e-300 << 2e-301;
    QTest::newRow("huge range 2e300: digit 2") << -1e300 << 1e300 << 2e299;
}

void ChCoordTest::ticksRoundingBoundaries()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    ChCoord c;
    double s, first, last;
    c.calcTicks(min, max, s, first, last);
    QCOMPARE_NEAR(s, step, 1e-9, 0);
    // Every grid value lies in the range, and there are a sensible number of them.
    const double slack = 1e-9 * (max - min);
    // The slack scales with the range, because a multiple of a rounded step can pass the limit by
    // a rounding error.
    QVERIFY(first >= min - slack);
    QVERIFY(last <= max + slack);
    const double lines = (last - first) / s + 1;
    // The huge range reaches the upper limit: 2e300 / 2e299 = 10 steps, hence 11 lines.
    QVERIFY2(lines >= 2 && lines <= 11, qPrintable(QString::number(lines)));
}

void ChCoordTest::ticksBadRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("zero range") << 5.0 << 5.0;
    QTest::newRow("negative range") << 1.0 << 0.0;
    QTest::newRow("NaN min") << nan << 1.0;
    QTest::newRow("NaN max") << 0.0 << nan;
    QTest::newRow("infinite max") << 0.0 << inf;
    QTest::newRow("both infinite") << -inf << inf;
    // Both ends are finite, but their difference of 3e308 exceeds the largest double and becomes
    // infinite.
    QTest::newRow("range overflows") << -1.5e308 << 1.5e308;
}

void ChCoordTest::ticksBadRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    ChCoord c;
    // Starting from 0 and 0, a call that left the outputs untouched would fail the NaN checks
    // below.
    double step = 1, first = 0, last = 0;
    c.calcTicks(min, max, step, first, last);
    QVERIFY(std::isnan(first));
    QVERIFY(std::isnan(last));
    // The caller's loop "for (v = first; v <= last; v += step)" draws nothing.
    QVERIFY(!(first <= last));
}

// niceStepX() climbs through 1, 2, 5, 10 and so on from its first argument until a step is wider
// on screen than the second argument in pixels.
void ChCoordTest::niceStep()
{
    ChCoord c;
    c.setScreenArea(0, 0, 1000, 100);
    c.setRealXRange(0, 100); // 10 px per unit
    QCOMPARE(c.niceStepX(1, 30), 5.0); // 1 and 2 give 10 and 20 px
    QCOMPARE(c.niceStepX(1, 50), 10.0); // 5 gives exactly 50: not greater
    // 10 units give 100 px, too few; 20 give 200 px, more than 150.
    QCOMPARE(c.niceStepX(0.1, 150), 20.0);
    // 1 << 30 is about 1.07e9 px, while a step of 1e8 covers only 1e9 px: the search ends there
    // and returns its last step.
    QCOMPARE(c.niceStepX(1, 1 << 30), 1e8); // nothing qualifies
}

QTEST_APPLESS_MAIN(ChCoordTest)
#include "ChCoordTest.moc"
