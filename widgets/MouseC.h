#ifndef WIDGETS_MOUSEC_H
#define WIDGETS_MOUSEC_H

#include <QObject>
#include <QPoint>

class QMouseEvent;

// Last mouse and wheel state of one drawing area, read by the slots answering its
// argument-less mouse signals. Positions are widget pixels.
class MouseC : public QObject {
    Q_OBJECT
public:
    MouseC();

    QPoint prevPos; // pos before the last move, press or release
    QPoint pos;
    QPoint pressPos;
    QPoint releasePos;
    QPoint doubleClickPos;
    bool pressed = false; // from a press until the next release
    Qt::MouseButton button = Qt::NoButton; // of the last recorded event; none for a move
    Qt::MouseButton pressButton = Qt::NoButton;
    Qt::MouseButton releaseButton = Qt::NoButton;
    Qt::MouseButton doubleClickButton = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::KeyboardModifiers pressModifiers = Qt::NoModifier;
    Qt::KeyboardModifiers releaseModifiers = Qt::NoModifier;
    Qt::KeyboardModifiers doubleClickModifiers = Qt::NoModifier;
    // Written by the drawing area's wheel handler before it announces the wheel event.
    double wheelSteps = 0; // notches, positive away from the user
    double wheelFactor = 1; // 1/1.1 zooms in, 1.1 out

    void recordMove(QMouseEvent* e);
    void recordPress(QMouseEvent* e);
    void recordRelease(QMouseEvent* e);
    void recordDoubleClick(QMouseEvent* e);

    // 0-7 left, 8-15 right (Shift, Ctrl, Alt combinations), 16 any other button.
    static int actionCode(int button, int modifiers);

    // The event's position rounded as QMouseEvent::pos() rounds: halves upward.
    static QPoint eventPos(const QMouseEvent* e);
};

#endif
