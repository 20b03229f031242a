#include "widgets/DispA.h"

#include "widgets/ScreenCoord.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>

DispA::DispA(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_MouseTracking);
}

void DispA::moveCursorTo(const QPoint& p)
{
    mouse.prevPos = mouse.pos;
    mouse.pos = p;
    emit mouseMoved0();
    update();
}

void DispA::setScreenMousePos(int x, int y)
{
    realMousePosValid = false;
    moveCursorTo(QPoint(x, y));
}

void DispA::setRealMousePos(double x, double y)
{
    QPoint p;
    // A degenerate mapping (zero range before the first paint) or a non-finite position
    // has no screen pixel; the cursor stays where it is.
    if (!toScreenPixel(coord.realToScreenX(x), coord.realToScreenY(y), p)) {
        qDebug() << "setRealMousePos: no screen position for" << x << y;
        return;
    }
    realMousePos = QPointF(x, y);
    realMousePosValid = true;
    moveCursorTo(p);
}

void DispA::mousePressEvent(QMouseEvent* e)
{
    realMousePosValid = false;
    mouse.recordPress(e);
    e->accept();
    emit mousePressed0();
}

void DispA::mouseReleaseEvent(QMouseEvent* e)
{
    realMousePosValid = false;
    mouse.recordRelease(e);
    e->accept();
    emit mouseReleased0();
}

void DispA::mouseDoubleClickEvent(QMouseEvent* e)
{
    mouse.recordDoubleClick(e);
    e->accept();
    emit mouseDoubleClicked0();
}

void DispA::mouseMoveEvent(QMouseEvent* e)
{
    // Alt freezes the cursor: the spectrum, profiles and readout stay put.
    e->accept();
    if (e->modifiers() & Qt::AltModifier)
        return;
    realMousePosValid = false;
    mouse.recordMove(e);
    emit mouseMoved0();
    update();
}

void DispA::wheelEvent(QWheelEvent* e)
{
    // Angle of the dominant direction in eighths of a degree, 120 per notch.
    const QPoint a = e->angleDelta();
    const int delta = std::abs(a.x()) > std::abs(a.y()) ? a.x() : a.y();
    const double steps = delta * 0.125 / 15;
    mouse.wheelSteps = steps;
    mouse.wheelFactor = steps < 0 ? 1.1 : 1 / 1.1;
    e->accept();
    emit wheelMoved0();
}

void DispA::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(), QColor(255, 255, 255));
    emit drawImage1(&painter);
    emit drawImage2(&painter);
}
