/*
 * Checks how a colour bar maps a value between two limits to a grey or heat colour, how it paints
 * the ramp, limit lines and labels, and how a mouse drag moves a limit. Slots with a _data partner
 * run once for each of its rows, and the bars are built inside the tests, so only the colour
 * tables, filled at the start, are shared. Painting is read back through grab(), after paintCBar()
 * has redrawn the ramp with the fields set before it. Mouse events go straight to the widget, so a
 * drag can leave its area.
 */
#include "widgets/ColorBar.h"

#include "core/ColorTables.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Delivers the event before returning, so a check can follow at once. button is the one that
// changed and buttons the ones down afterwards, so a drag passes NoButton with the held button in
// buttons. No hit test is made: y may be negative or beyond the height.
void sendMouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF pos(5, y);
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A pure grey gives 0 here and the unblended pen 255, so a pixel counts from about 40 % pen
// coverage. The limit lines (0, 192, 255) give 192 and pass as well, so callers must scan rows
// that hold no limit line.
bool isLabelInk(QRgb c)
{
    // The label pen (0, 255, 192) blended over the grey ramp: green well above red.
    return qGreen(c) - qRed(c) > 100;
}

// Scans the full width of rows y0 up to but not including y1.
bool hasLabelInk(const QImage& img, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isLabelInk(img.pixel(x, y)))
                return true;
    return false;
}

}

class ColorBarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void colours_data();
    void colours();
    void writesOnlyItsBytes();
    void rowColours();
    void rampAndLimitPixels();
    void rampFollowsWidgetHeight_data();
    void rampFollowsWidgetHeight();
    void heatModeNeedsRepaint();
    void labels();
    void dragNearerLimit_data();
    void dragNearerLimit();
    void pressGrabsNothing_data();
    void pressGrabsNothing();
    void moveWithoutButtonIsIgnored();
};

// Qt Test runs this slot once before the others, so each later lookup finds the tables filled.
void ColorBarTest::initTestCase() { initColorTables(); }

void ColorBarTest::colours_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("x");
    QTest::addColumn<QColor>("colour");
    const int grey = colourModeGrey, heat = colourModeHeat;
    // Grey: index trunc(t * 256) capped at 255. Heat: entry trunc(t * 766); entries
    // 0-255 are (j, 0, 0), 256-510 (255, j - 255, 0), 511-766 (255, 255, j - 510).
    QTest::newRow("grey bottom") << grey << 0.0 << 1.0 << 0.0 << QColor(0, 0, 0);
    QTest::newRow("grey top is 255") << grey << 0.0 << 1.0 << 1.0 << QColor(255, 255, 255);
    QTest::newRow("grey middle: 128") << grey << 0.0 << 1.0 << 0.5 << QColor(128, 128, 128);
    // t = (x - lo) / (hi - lo) = (0.5 - 0.25) / 0.5 = 0.5, and 0.5 * 256 = 128.
    QTest::newRow("grey stretched: t 0.5") << grey << 0.25 << 0.75 << 0.5 << QColor(128, 128, 128);
    QTest::newRow("grey below lo") << grey << 0.25 << 0.75 << 0.1 << QColor(0, 0, 0);
    QTest::newRow("grey above hi") << grey << 0.25 << 0.75 << 0.9 << QColor(255, 255, 255);
    // NaN fails every ordered comparison and has no defined conversion to an integer, so its
    // colour must be settled before an index is formed.
    QTest::newRow("grey NaN (flat frame) is bottom") << grey << 0.0 << 1.0 << notANumber << QColor(0, 0, 0);
    QTest::newRow("grey +infinity") << grey << 0.0 << 1.0 << infinity << QColor(255, 255, 255);
    QTest::newRow("grey -infinity") << grey << 0.0 << 1.0 << -infinity << QColor(0, 0, 0);
    QTest::newRow("heat bottom") << heat << 0.0 << 1.0 << 0.0 << QColor(0, 0, 0);
    QTest::newRow("heat top is white, entry 766") << heat << 0.0 << 1.0 << 1.0 << QColor(255, 255, 255);
    // 0.5 * 766 = 383, in the second stretch: green is 383 - 255 = 128.
    QTest::newRow("heat middle: entry 383") << heat << 0.0 << 1.0 << 0.5 << QColor(255, 128, 0);
    QTest::newRow("heat 0.25: entry 191") << heat << 0.0 << 1.0 << 0.25 << QColor(191, 0, 0);
    QTest::newRow("heat NaN is bottom") << heat << 0.0 << 1.0 << notANumber << QColor(0, 0, 0);
    // t * 766 would not fit an integer here, so t has to be limited before the conversion.
    QTest::newRow("heat huge") << heat << 0.0 << 1.0 << 1e300 << QColor(255, 255, 255);
    // hi below lo: reversed.
    QTest::newRow("reversed, above lo: first") << grey << 0.8 << 0.2 << 0.9 << QColor(0, 0, 0);
    QTest::newRow("reversed, below hi: last") << grey << 0.8 << 0.2 << 0.1 << QColor(255, 255, 255);
    QTest::newRow("reversed, midway") << grey << 0.8 << 0.2 << 0.5 << QColor(128, 128, 128);
    // hi equal to lo: a step, the value at it taking the first colour.
    QTest::newRow("equal limits, below") << heat << 0.5 << 0.5 << 0.4 << QColor(0, 0, 0);
    QTest::newRow("equal limits, above") << heat << 0.5 << 0.5 << 0.6 << QColor(255, 255, 255);
    // Plain division would give 0 / 0 here, which is NaN and so the bottom colour, while the two
    // rows above give minus and plus infinity.
    QTest::newRow("equal limits, at") << heat << 0.5 << 0.5 << 0.5 << QColor(0, 0, 0);
    QTest::newRow("limits dragged past the ends") << grey << -0.5 << 1.5 << 0.5 << QColor(128, 128, 128);
}

void ColorBarTest::colours()
{
    QFETCH(int, mode);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, x);
    QFETCH(QColor, colour);
    // The fields are set with no repaint in between: colorOf() works from their current values,
    // not from the painted ramp.
    ColorBar bar;
    bar.colourMode = mode;
    bar.lo = lo;
    bar.hi = hi;
    QCOMPARE(bar.colorOf(x), colour);
}

// Grey takes one byte and heat three, and the returned pointer is just past the last byte written,
// so a caller can fill a buffer by chaining calls. The 7s are filler that shows up a write too
// far.
void ColorBarTest::writesOnlyItsBytes()
{
    ColorBar bar;
    uchar buf[4] = { 7, 7, 7, 7 };
    QCOMPARE(bar.colorBytes(1.0, buf), buf + 1);
    QCOMPARE(int(buf[0]), 255);
    QCOMPARE(int(buf[1]), 7);
    bar.colourMode = colourModeHeat;
    QCOMPARE(bar.colorBytes(0.5, buf), buf + 3);
    QCOMPARE(int(buf[0]), 255);
    QCOMPARE(int(buf[1]), 128);
    QCOMPARE(int(buf[2]), 0);
    QCOMPARE(int(buf[3]), 7);
}

// The argument counts upwards from the bottom of the bar, unlike a widget y, and values outside
// the height are limited to the end colours.
void ColorBarTest::rowColours()
{
    ColorBar bar;
    bar.resize(20, 200);
    QCOMPARE(bar.colorOfH(100), QColor(128, 128, 128)); // 0.5 of the height
    QCOMPARE(bar.colorOfH(-10), QColor(0, 0, 0));
    QCOMPARE(bar.colorOfH(400), QColor(255, 255, 255));
    bar.resize(20, 0);
    QCOMPARE(bar.colorOfH(0), QColor(0, 0, 0)); // 0 / 0 takes the bottom colour
}

void ColorBarTest::rampAndLimitPixels()
{
    ColorBar bar;
    bar.resize(20, 600); // one widget pixel per pixmap pixel
    bar.lo = 0.25;
    bar.hi = 0.75;
    bar.paintCBar();
    const QImage img = bar.grab().toImage();
    // Limit lines at rows trunc((1 - hi) * 600) = 150 and trunc((1 - lo) * 600) = 450.
    QCOMPARE(img.pixel(0, 150), qRgb(0, 192, 255));
    // One line is sampled at its left end and the other at its right end, so they must reach the
    // edges.
    QCOMPARE(img.pixel(19, 450), qRgb(0, 192, 255));
    // Row n shows widget row 599 - n from the bottom: fraction (599 - n) / 600, then
    // t = (f - 0.25) / 0.5 and grey trunc(256 t). Row 300: f = 0.49833, t = 0.49667, 127.
    // Row 200: f = 0.665, t = 0.83, 212.
    QCOMPARE(img.pixel(0, 300), qRgb(127, 127, 127));
    QCOMPARE(img.pixel(0, 200), qRgb(212, 212, 212));
    // Beyond the limits the ramp is flat. Row 120 has f = 479 / 600 = 0.798, above hi, and row 480
    // has f = 119 / 600 = 0.198, below lo.
    QCOMPARE(img.pixel(0, 120), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(0, 480), qRgb(0, 0, 0));
}

// The ramp pixmap is 600 rows high, so these heights shrink it, copy it row for row and stretch
// it.
void ColorBarTest::rampFollowsWidgetHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("half height") << 300;
    QTest::newRow("full pixmap") << 600;
    QTest::newRow("twice") << 1200;
}

void ColorBarTest::rampFollowsWidgetHeight()
{
    QFETCH(int, height);
    ColorBar bar;
    bar.resize(20, height);
    bar.paintCBar();
    const QImage img = bar.grab().toImage();
    // The first column carries no label ink; away from the ends the grey is about
    // 256 (1 - y / H), within a level of rounding and pixmap sampling.
    for (int y = height / 10; y < height * 9 / 10; y += height / 30) {
        // The half takes the centre of the row. For height 300 and y = 30 this is 256 * (1 - 30.5
        // / 300) = 229.97, cut to 229.
        const int expected = int(256.0 * (1 - (y + 0.5) / height));
        QVERIFY2(
            std::abs(qGray(img.pixel(0, y)) - expected) <= 2, qPrintable(QString("row %1: %2, about %3").arg(y).arg(qGray(img.pixel(0, y))).arg(expected)));
    }
}

void ColorBarTest::heatModeNeedsRepaint()
{
    ColorBar bar;
    bar.resize(20, 600);
    // Changing the mode affects colour lookups at once, but the painted ramp keeps its old colours
    // until paintCBar() runs.
    bar.colourMode = colourModeHeat;
    QCOMPARE(bar.grab().toImage().pixel(0, 300), qRgb(127, 127, 127)); // still the grey ramp
    bar.paintCBar();
    // f = 299 / 600: entry trunc(0.49833 * 766) = 381 = (255, 126, 0).
    QCOMPARE(bar.grab().toImage().pixel(0, 300), qRgb(255, 126, 0));
}

void ColorBarTest::labels()
{
    ColorBar bar;
    bar.resize(20, 600);
    bar.topValue = 1234.5;
    bar.bottomValue = -3;
    bar.paintCBar();
    QImage img = bar.grab().toImage();
    // End labels in boxes 95 long centred at rows 50 and 550; nothing in the middle.
    QVERIFY(hasLabelInk(img, 2, 98));
    QVERIFY(hasLabelInk(img, 502, 598));
    // The default limits 0 and 1 put their lines at rows 0 and 600, outside all the scanned
    // ranges, so ink found here can only be from a label.
    QVERIFY(!hasLabelInk(img, 110, 490));

    // While a limit is held its value shows at mid-height.
    sendMouse(&bar, QEvent::MouseButtonPress, 500, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(bar.dragging);
    // No paintCBar() is needed for this label: it is drawn when the widget paints. Its box is 95
    // long and centred at row 300, hence the range 253 to 348.
    img = bar.grab().toImage();
    QVERIFY(hasLabelInk(img, 253, 348));
    QVERIFY(!hasLabelInk(img, 110, 250));
}

void ColorBarTest::dragNearerLimit_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("grabsHi");
    QTest::addColumn<int>("moveY");
    QTest::addColumn<double>("limit");
    // Fraction (600 - y) / 600, not clamped.
    QTest::newRow("lower half grabs lo") << 450 << false << 300 << 0.5;
    QTest::newRow("upper half grabs hi") << 100 << true << 150 << 0.75;
    QTest::newRow("drag lo past the bottom") << 590 << false << 700 << -1.0 / 6;
    // (600 + 60) / 600 = 1.1: a limit may leave 0..1 while it is dragged.
    QTest::newRow("drag hi past the top") << 10 << true << -60 << 1.1;
}

void ColorBarTest::dragNearerLimit()
{
    QFETCH(int, pressY);
    QFETCH(bool, grabsHi);
    QFETCH(int, moveY);
    QFETCH(double, limit);
    ColorBar bar;
    bar.resize(20, 600);
    QSignalSpy updating(&bar, &ColorBar::cBarUpdating);
    QSignalSpy updated(&bar, &ColorBar::cBarUpdated);
    sendMouse(&bar, QEvent::MouseButtonPress, pressY, Qt::RightButton, Qt::RightButton);
    QVERIFY(bar.dragging);
    // heldLimit points at the field itself, so this compares addresses and tells lo from hi even
    // if their values are equal.
    QCOMPARE(bar.heldLimit, grabsHi ? &bar.hi : &bar.lo);
    sendMouse(&bar, QEvent::MouseMove, moveY, Qt::NoButton, Qt::RightButton);
    // Each move reports cBarUpdating; cBarUpdated waits for the release, so a listener can put
    // costly work there.
    QCOMPARE(updating.count(), 1);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(grabsHi ? bar.hi : bar.lo, limit);
    // The limit that is not held keeps its default.
    QCOMPARE(grabsHi ? bar.lo : bar.hi, grabsHi ? 0.0 : 1.0);
    sendMouse(&bar, QEvent::MouseButtonRelease, moveY, Qt::RightButton, Qt::NoButton);
    QCOMPARE(updated.count(), 1);
    QVERIFY(!bar.dragging);
    // A colour lookup still clamps with a limit outside 0..1.
    QVERIFY(bar.colorOf(-5).isValid());
    QCOMPARE(bar.colorOf(notANumber), QColor(0, 0, 0));
}

void ColorBarTest::pressGrabsNothing_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("pressY");
    // Fraction 0.5 is equally far from 0 and 1. A tie grabs neither limit, and equal limits tie at
    // every height.
    QTest::newRow("exactly mid-height") << 0.0 << 1.0 << 300;
    QTest::newRow("limits together, below") << 0.4 << 0.4 << 500;
    QTest::newRow("limits together, above") << 0.4 << 0.4 << 50;
}

void ColorBarTest::pressGrabsNothing()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, pressY);
    ColorBar bar;
    bar.resize(20, 600);
    bar.lo = lo;
    bar.hi = hi;
    QSignalSpy updating(&bar, &ColorBar::cBarUpdating);
    sendMouse(&bar, QEvent::MouseButtonPress, pressY, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!bar.dragging);
    sendMouse(&bar, QEvent::MouseMove, 100, Qt::NoButton, Qt::LeftButton);
    // A move with a button down is reported even when no limit is held; only the limits stay as
    // they were.
    QCOMPARE(updating.count(), 1);
    QCOMPARE(bar.lo, lo);
    QCOMPARE(bar.hi, hi);
}

// Unlike a move with a button down, plain hovering emits nothing and moves no limit.
void ColorBarTest::moveWithoutButtonIsIgnored()
{
    ColorBar bar;
    bar.resize(20, 600);
    QSignalSpy updating(&bar, &ColorBar::cBarUpdating);
    sendMouse(&bar, QEvent::MouseMove, 100, Qt::NoButton, Qt::NoButton);
    QCOMPARE(updating.count(), 0);
    QCOMPARE(bar.hi, 1.0);
}

QTEST_MAIN(ColorBarTest)
#include "ColorBarTest.moc"
