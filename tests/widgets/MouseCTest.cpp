/*
 * Feeds hand-built Qt mouse events to a MouseC and reads back its public fields, without a widget
 * or an application. Two tables pin the static action code and the rounding of fractional
 * positions. Two event sequences, press then move and press, double click then release, check
 * which fields an event overwrites and which survive from the press. Each test starts with a fresh
 * MouseC, since the expected previous position of (0, 0) depends on nothing having been recorded
 * before.
 */
#include "widgets/MouseC.h"

#include <QMouseEvent>
#include <QTest>

namespace {

// One point serves as the local, window and screen position, so these tests cannot tell which of
// the three is recorded.
QMouseEvent mouseEvent(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    return QMouseEvent(type, pos, pos, pos, button, buttons, mods, Qt::MouseEventSynthesizedByApplication);
}

}

class MouseCTest : public QObject {
    Q_OBJECT
private slots:
    void actionCodeTable_data();
    void actionCodeTable();
    void dragKeepsPressState();
    void releaseAndDoubleClick();
    void positionRounding_data();
    void positionRounding();
};

// Left gives the combination's index, right gives 8 plus the index, and every other button value
// gives 16. Right with Ctrl and Alt, for instance, is entry 6 and so code 14.
void MouseCTest::actionCodeTable_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    // Written from the table of codes, not from the implementation's order of tests:
    // key letters S(hift) C(trl) A(lt) in the order the table lists the combinations.
    const struct {
        // Only names the row. The expected code is the entry's index, so moving an entry changes
        // what the test demands.
        const char* keys;
        int mods;
    } combos[] = {
        { "none", 0 },
        { "S", Qt::ShiftModifier },
        { "C", Qt::ControlModifier },
        { "A", Qt::AltModifier },
        { "SC", Qt::ShiftModifier | Qt::ControlModifier },
        { "SA", Qt::ShiftModifier | Qt::AltModifier },
        { "CA", Qt::ControlModifier | Qt::AltModifier },
        { "SCA", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier },
    };
    // Each combination runs a second time with these bits added and must give the same code, so
    // the code may not depend on comparing the whole modifier value.
    const int ignoredBits = Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    for (int i = 0; i < 8; ++i) {
        for (bool extra : { false, true }) {
            const int mods = combos[i].mods | (extra ? ignoredBits : 0);
            const QByteArray suffix = QByteArray(combos[i].keys) + (extra ? " +meta/keypad" : "");
            QTest::newRow("left " + suffix) << int(Qt::LeftButton) << mods << i;
            QTest::newRow("right " + suffix) << int(Qt::RightButton) << mods << 8 + i;
            QTest::newRow("middle " + suffix) << int(Qt::MiddleButton) << mods << 16;
            // Two button bits in one value equal neither button alone, so this counts as no known
            // button even though the left bit is set.
            QTest::newRow("left|right " + suffix) << int(Qt::LeftButton | Qt::RightButton) << mods << 16;
            QTest::newRow("no button " + suffix) << int(Qt::NoButton) << mods << 16;
        }
    }
}

void MouseCTest::actionCodeTable()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    // QTEST compares with the "code" column of the current row, which is why that column is not
    // fetched above.
    QTEST(MouseC::actionCode(button, modifiers), "code");
}

// A drag must stay identifiable by how it began, whatever the later move events carry.
void MouseCTest::dragKeepsPressState()
{
    MouseC m;
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, QPointF(10, 20), Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    m.recordPress(&press);
    QCOMPARE(m.pos, QPoint(10, 20));
    QCOMPARE(m.pressPos, QPoint(10, 20));
    // The press shifted the initial position into prevPos before storing its own.
    QCOMPARE(m.prevPos, QPoint(0, 0));
    QVERIFY(m.pressed);

    // Qt reports NoButton as the button of a move and lists the held ones separately. Shift is
    // dropped here too, so that current and pressed state differ in both fields.
    QMouseEvent move = mouseEvent(QEvent::MouseMove, QPointF(15, 22), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    m.recordMove(&move);
    QCOMPARE(m.prevPos, QPoint(10, 20));
    QCOMPARE(m.pos, QPoint(15, 22));
    QCOMPARE(m.button, Qt::NoButton);
    QCOMPARE(m.modifiers, Qt::KeyboardModifiers(Qt::NoModifier));
    QCOMPARE(m.pressButton, Qt::RightButton);
    QCOMPARE(m.pressModifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
    QVERIFY(m.pressed);
    // Right with Shift is 8 + 1. The move's own button and modifiers would give 16.
    QCOMPARE(MouseC::actionCode(m.pressButton, m.pressModifiers), 9);
}

// Each event has its own position and modifiers, so a value kept from the wrong event shows up in
// a comparison.
void MouseCTest::releaseAndDoubleClick()
{
    MouseC m;
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, QPointF(1, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    m.recordPress(&press);
    QMouseEvent dbl = mouseEvent(QEvent::MouseButtonDblClick, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    m.recordDoubleClick(&dbl);
    QCOMPARE(m.doubleClickPos, QPoint(3, 4));
    QCOMPARE(m.doubleClickButton, Qt::LeftButton);
    QCOMPARE(m.doubleClickModifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    // The current modifiers follow the double click, while the current position below does not.
    QCOMPARE(m.modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    // A double click moves nothing and keeps the press.
    QCOMPARE(m.pos, QPoint(1, 2));
    QCOMPARE(m.prevPos, QPoint(0, 0));
    QVERIFY(m.pressed);

    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, QPointF(5, 6), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    m.recordRelease(&release);
    QVERIFY(!m.pressed);
    // The previous position is that of the press: the double click at (3, 4) never became the
    // current one.
    QCOMPARE(m.prevPos, QPoint(1, 2));
    QCOMPARE(m.pos, QPoint(5, 6));
    QCOMPARE(m.releasePos, QPoint(5, 6));
    QCOMPARE(m.releaseButton, Qt::LeftButton);
    QCOMPARE(m.releaseModifiers, Qt::KeyboardModifiers(Qt::AltModifier));
    QCOMPARE(m.pressPos, QPoint(1, 2));
}

void MouseCTest::positionRounding_data()
{
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QPoint>("rounded");
    // Halves go upward, as QMouseEvent::pos() rounds.
    QTest::newRow("(-0.5, 10.5)") << QPointF(-0.5, 10.5) << QPoint(0, 11);
    // Rounding halves away from zero would give -3 for y; upward gives -2.
    QTest::newRow("(2.5, -2.5)") << QPointF(2.5, -2.5) << QPoint(3, -2);
    QTest::newRow("(-2.6, 2.4999)") << QPointF(-2.6, 2.4999) << QPoint(-3, 2);
    QTest::newRow("(-0.4, 0.49)") << QPointF(-0.4, 0.49) << QPoint(0, 0);
}

void MouseCTest::positionRounding()
{
    QFETCH(QPointF, local);
    QFETCH(QPoint, rounded);
    MouseC m;
    QMouseEvent move = mouseEvent(QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    m.recordMove(&move);
    QCOMPARE(m.pos, rounded);
    // The event's own rounding is a second reference, so the table and Qt must agree as well.
    QCOMPARE(m.pos, move.pos());
}

QTEST_APPLESS_MAIN(MouseCTest)
#include "MouseCTest.moc"
