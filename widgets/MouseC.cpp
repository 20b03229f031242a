/*
 * Turns Qt mouse events into stored state: the record methods round the position through eventPos
 * and keep it with the button and modifiers, as the latest values or under the event's own kind.
 * actionCode uses none of that state and packs a button and its modifiers into one number.
 */
#include "widgets/MouseC.h"

#include "core/SafeConvert.h"

#include <QMouseEvent>
#include <climits>
#include <cmath>

namespace {

// Halves go up below zero too: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int roundHalfUp(double v) { return truncClamp(std::floor(v + 0.5), INT_MIN, INT_MAX); }

}

MouseC::MouseC()
    : QObject(nullptr)
{
}

QPoint MouseC::eventPos(const QMouseEvent* e)
{
    const QPointF p = e->localPos();
    return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

void MouseC::recordMove(QMouseEvent* e)
{
    prevPos = pos;
    pos = eventPos(e);
    button = e->button();
    modifiers = e->modifiers();
}

void MouseC::recordPress(QMouseEvent* e)
{
    prevPos = pos;
    pos = pressPos = eventPos(e);
    pressed = true;
    button = pressButton = e->button();
    modifiers = pressModifiers = e->modifiers();
}

void MouseC::recordRelease(QMouseEvent* e)
{
    prevPos = pos;
    pos = releasePos = eventPos(e);
    pressed = false;
    button = releaseButton = e->button();
    modifiers = releaseModifiers = e->modifiers();
}

void MouseC::recordDoubleClick(QMouseEvent* e)
{
    // pos, prevPos and pressed keep what the earlier events left in them.
    doubleClickPos = eventPos(e);
    button = doubleClickButton = e->button();
    modifiers = doubleClickModifiers = e->modifiers();
}

int MouseC::actionCode(int button, int modifiers)
{
    int base;
    if (button == Qt::LeftButton)
        base = 0;
    else if (button == Qt::RightButton)
        base = 8;
    else
        return 16;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // Singles first, then pairs, then all three.
    int combo;
    // The full set is tested before the pairs, which would match it too. The right button with
    // Shift and Alt gives 8 + 5 = 13.
    if (shift && ctrl && alt)
        combo = 7;
    else if (ctrl && alt)
        combo = 6;
    else if (shift && alt)
        combo = 5;
    else if (shift && ctrl)
        combo = 4;
    else if (alt)
        combo = 3;
    else if (ctrl)
        combo = 2;
    else if (shift)
        combo = 1;
    else
        combo = 0;
    return base + combo;
}
