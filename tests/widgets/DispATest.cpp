/*
 * Drives a display widget with hand-built mouse and wheel events and checks what it records in
 * mouse, what it signals and what it paints. The widget draws only a white ground itself and
 * leaves the picture to handlers of two paint signals, emitted in a fixed order. The cursor can
 * also be placed by program, in screen pixels or in image coordinates mapped through coord. The
 * image position is then kept exactly beside the whole screen pixel, and stays valid until the
 * next move.
 */
#include "widgets/DispA.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <limits>

namespace {

// Takes a fractional position so that rounding can be tested, and delivers the event before
// returning.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Counts the mouse and wheel events that reach it, to show a child consumed them.
class Parent : public QWidget {
public:
    // Qt passes a press or wheel turn that a child ignores on to its parent, so this stays 0 only
    // while the child accepts them.
    int seen = 0;

protected:
    void mouseMoveEvent(QMouseEvent*) override { ++seen; }
    void mousePressEvent(QMouseEvent*) override { ++seen; }
    void wheelEvent(QWheelEvent*) override { ++seen; }
};

// Compares exactly, edge pixels included. An image without pixels gives true, so the caller must
// give the widget a size first.
bool allPixels(const QImage& img, QRgb colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != colour)
                return false;
    return true;
}

}

class DispATest : public QObject {
    Q_OBJECT
private slots:
    void constructedState();
    void unconnectedPaintIsWhite();
    void overlayDrawsOnTop();
    void moveRecordsAndRounds();
    void altMoveIsFrozen();
    void pressReleaseDoubleClick();
    void eventsAreConsumed();
    void wheel_data();
    void wheel();
    void setScreenMousePos();
    void setRealMousePos();
    void setRealMousePosKeepsExactPosition();
    void setRealMousePosRefusesNonFinite();
};

void DispATest::constructedState()
{
    DispA d;
    QVERIFY(d.zoomEnabled);
    QVERIFY(d.panEnabled);
    // Without tracking Qt delivers moves only while a button is down, and hovering would go
    // unnoticed.
    QVERIFY(d.hasMouseTracking());
    QCOMPARE(d.frameShape(), QFrame::StyledPanel);
    QVERIFY(!d.realMousePosValid);
}

void DispATest::unconnectedPaintIsWhite()
{
    DispA d;
    d.setFrameShadow(QFrame::Sunken); // the frame is not painted either
    d.resize(40, 30);
    QVERIFY(allPixels(d.grab().toImage(), qRgb(255, 255, 255)));
}

void DispATest::overlayDrawsOnTop()
{
    DispA d;
    d.resize(40, 30);
    QStringList order;
    // The overlay is connected first on purpose: the order checked below then comes from the
    // widget's signals and not from the order of connection.
    connect(&d, &DispA::drawImage2, &d, [&](QPainter* p) {
        order << "2";
        p->fillRect(10, 10, 10, 10, Qt::blue);
    });
    connect(&d, &DispA::drawImage1, &d, [&](QPainter* p) {
        order << "1";
        QVERIFY(p->isActive());
        // The handlers paint on the widget itself, with a painter that is already open.
        QCOMPARE(p->device(), static_cast<QPaintDevice*>(&d));
        p->fillRect(0, 0, 30, 30, Qt::red);
    });
    const QImage img = d.grab().toImage();
    QCOMPARE(order, QStringList({ "1", "2" }));
    // (15, 15) lies in both rectangles and shows the later one, (5, 5) only in the red one, and
    // (35, 5) in neither, leaving the white ground.
    QCOMPARE(img.pixel(15, 15), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(5, 5), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(35, 5), qRgb(255, 255, 255));
}

void DispATest::moveRecordsAndRounds()
{
    DispA d;
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    sendMouse(&d, QEvent::MouseMove, QPointF(-0.5, 10.5), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QCOMPARE(moved.count(), 1);
    // Halves round upwards: rounding away from zero would turn -0.5 into -1, and truncation would
    // turn 10.5 into 10.
    QCOMPARE(d.mouse.pos, QPoint(0, 11));
    QCOMPARE(d.mouse.modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void DispATest::altMoveIsFrozen()
{
    DispA d;
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    sendMouse(&d, QEvent::MouseMove, QPointF(5, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Alt freezes the position even with another modifier and a button down.
    sendMouse(&d, QEvent::MouseMove, QPointF(20, 30), Qt::NoButton, Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(d.mouse.pos, QPoint(5, 6));
    // Still the position from before the first move; had the second one been recorded, this would
    // be (5, 6).
    QCOMPARE(d.mouse.prevPos, QPoint(0, 0));
}

void DispATest::pressReleaseDoubleClick()
{
    DispA d;
    QSignalSpy pressed(&d, &DispA::mousePressed0);
    QSignalSpy released(&d, &DispA::mouseReleased0);
    QSignalSpy dbl(&d, &DispA::mouseDoubleClicked0);
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    sendMouse(&d, QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(d.mouse.pressed);
    QCOMPARE(d.mouse.pressPos, QPoint(3, 4));
    sendMouse(&d, QEvent::MouseButtonDblClick, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(d.mouse.doubleClickPos, QPoint(3, 4));
    sendMouse(&d, QEvent::MouseButtonRelease, QPointF(8, 9), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCOMPARE(released.count(), 1);
    QVERIFY(!d.mouse.pressed);
    QCOMPARE(d.mouse.releasePos, QPoint(8, 9));
    // Press, double click and release each have their own signal and do not count as moves,
    // although their positions differ.
    QCOMPARE(moved.count(), 0);
    // The code is formed from the button and modifiers stored at the press, here left with
    // Control, after two later events without modifiers.
    QCOMPARE(MouseC::actionCode(d.mouse.pressButton, d.mouse.pressModifiers), 2);
}

void DispATest::eventsAreConsumed()
{
    Parent parent;
    // The parent owns the widget and deletes it when it goes out of scope.
    DispA* d = new DispA(&parent);
    // A frozen Alt move changes nothing in the widget but must still be consumed.
    sendMouse(d, QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::AltModifier);
    sendMouse(d, QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    sendMouse(d, QEvent::MouseButtonPress, QPointF(1, 1), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QWheelEvent w(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d, &w);
    QCOMPARE(parent.seen, 0);
}

void DispATest::wheel_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<double>("steps");
    QTest::addColumn<double>("factor");
    // 120 eighths of a degree a notch: 120 * 0.125 / 15 = 1.
    QTest::newRow("one notch away zooms in") << QPoint(0, 120) << 1.0 << 1 / 1.1;
    QTest::newRow("one notch towards zooms out") << QPoint(0, -120) << -1.0 << 1.1;
    // 60 * 0.125 / 15 = 0.5 steps. The factor depends only on the direction, not on the amount, so
    // half a notch zooms as far as a whole one.
    QTest::newRow("half notch") << QPoint(0, 60) << 0.5 << 1 / 1.1;
    QTest::newRow("zero counts as away") << QPoint(0, 0) << 0.0 << 1 / 1.1;
    // The axis with the larger absolute angle decides and its sign is kept: -240 * 0.125 / 15 =
    // -2.
    QTest::newRow("horizontal dominates") << QPoint(-240, 60) << -2.0 << 1.1;
    QTest::newRow("vertical dominates") << QPoint(100, -360) << -3.0 << 1.1;
}

void DispATest::wheel()
{
    QFETCH(QPoint, angle);
    QFETCH(double, steps);
    QFETCH(double, factor);
    DispA d;
    QSignalSpy spy(&d, &DispA::wheelMoved0);
    QWheelEvent w(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&d, &w);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(d.mouse.wheelSteps, steps);
    QCOMPARE(d.mouse.wheelFactor, factor);
}

void DispATest::setScreenMousePos()
{
    DispA d;
    sendMouse(&d, QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // Created after the press, so it counts only what the call below emits.
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    d.setScreenMousePos(30, 40);
    QCOMPARE(moved.count(), 1);
    // The call acts as a move: the position left by the press becomes the previous one, while the
    // press state is kept.
    QCOMPARE(d.mouse.prevPos, QPoint(3, 4));
    QCOMPARE(d.mouse.pos, QPoint(30, 40));
    QVERIFY(d.mouse.pressed);
    QCOMPARE(d.mouse.pressModifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void DispATest::setRealMousePos()
{
    DispA d;
    // Image pixels 0..100 across 500 widget pixels: pixel 12 starts at x = 60.
    d.coord.setScreenArea(0, 0, 500, 500);
    d.coord.setRealArea(0, 0, 100, 100);
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    d.setRealMousePos(12, 7);
    QCOMPARE(moved.count(), 1);
    // The scale is 500 / 100 = 5, so 12 * 5 = 60 and 7 * 5 = 35.
    QCOMPARE(d.mouse.pos, QPoint(60, 35));
}

void DispATest::setRealMousePosKeepsExactPosition()
{
    DispA d;
    // 1000 image pixels on 500 screen pixels: pixel 13 maps to 6.5, truncated to 6,
    // which maps back to pixel 12.
    d.coord.setScreenArea(0, 0, 500, 500);
    d.coord.setRealArea(0, 0, 1000, 1000);
    QPointF seen;
    bool seenValid = false;
    // Reads the fields while the signal is being emitted: they must be up to date before it, since
    // listeners use them at that moment.
    connect(&d, &DispA::mouseMoved0, &d, [&] {
        seenValid = d.realMousePosValid;
        seen = d.realMousePos;
    });
    d.setRealMousePos(13, 7);
    QCOMPARE(d.mouse.pos, QPoint(6, 3));
    // Going back from the screen pixel gives 6 * 2 = 12, not 13, which is why the exact position
    // has to be kept separately.
    QCOMPARE(d.coord.screenToRealX(d.mouse.pos.x()), 12.0);
    QVERIFY(seenValid);
    QCOMPARE(seen, QPointF(13, 7));

    // A real move of the mouse takes over again.
    sendMouse(&d, QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The flag is cleared before the move is signalled, so a listener does not take the old exact
    // position for the new one.
    QVERIFY(!seenValid);
    d.setRealMousePos(13, 7);
    QVERIFY(seenValid);
    d.setScreenMousePos(1, 1);
    QVERIFY(!seenValid);
}

void DispATest::setRealMousePosRefusesNonFinite()
{
    DispA d;
    // Sets a known position, so that a refused call can be seen to leave it alone.
    d.setScreenMousePos(4, 5);
    QSignalSpy moved(&d, &DispA::mouseMoved0);
    // One coordinate that is not finite is enough to refuse the whole call.
    d.setRealMousePos(std::numeric_limits<double>::quiet_NaN(), 1);
    // Zero real range before the first paint: the map divides by zero.
    d.coord.setRealArea(0, 0, 0, 0);
    d.setRealMousePos(0, 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(d.mouse.pos, QPoint(4, 5));
    QVERIFY(!d.realMousePosValid);
    // Huge but finite positions are limited, not converted out of range.
    d.coord.setRealArea(0, 0, 1, 1);
    d.setRealMousePos(1e300, -1e300);
    QCOMPARE(moved.count(), 1);
    // Only the signs are checked: the point stays on the correct side on each axis, whatever the
    // bound is.
    QVERIFY(d.mouse.pos.x() > 0 && d.mouse.pos.y() < 0);
}

QTEST_MAIN(DispATest)
#include "DispATest.moc"
