#include "widgets/ProcDispA.h"

#include "widgets/ScreenCoord.h"

#include <QImage>
#include <QPainter>

ProcDispA::ProcDispA(QWidget* parent)
    : DispA(parent)
{
    connect(this, &DispA::drawImage1, this, &ProcDispA::drawOnScreen);
    connect(this, &DispA::mouseMoved0, this, &ProcDispA::onMouseMoved);
    connect(this, &DispA::mousePressed0, this, &ProcDispA::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ProcDispA::onMouseReleased);
    connect(this, &DispA::wheelMoved0, this, &ProcDispA::onWheelMoved);
}

void ProcDispA::setImage(QImage* img) { image = img; }

void ProcDispA::resetView()
{
    if (!image)
        return;
    source = QRectF(0, 0, image->width(), image->height());
    update();
}

void ProcDispA::drawOnScreen(QPainter* p)
{
    if (!image)
        return;
    const int w = width();
    const int h = height();
    p->drawImage(QRectF(0, 0, w, h), *image, source);
    // The mapping describes what was drawn: an extent of zero or less stands for the rest of
    // the image, as the painter takes it, and a range still empty is widened for drawing only.
    double x0 = source.x();
    double y0 = source.y();
    double x1 = source.width() > 0 ? x0 + source.width() : image->width();
    double y1 = source.height() > 0 ? y0 + source.height() : image->height();
    drawableRange(x0, x1);
    drawableRange(y0, y1);
    coord.setScreenArea(0, 0, w, h);
    coord.setRealArea(x0, y0, x1, y1);
}

void ProcDispA::onMouseMoved()
{
    emit mouseMoved(
        widgetFraction(mouse.pos.x(), width()) * source.width() + source.x(), widgetFraction(mouse.pos.y(), height()) * source.height() + source.y());
    update();
}

void ProcDispA::onMousePressed() { update(); }

void ProcDispA::onMouseReleased() { update(); }

void ProcDispA::onWheelMoved()
{
    if (!zoomEnabled)
        return;
    // Zoom about the mouse: the image point under it keeps its screen position.
    source = zoomedAbout(source, widgetFraction(mouse.pos.x(), width()), widgetFraction(mouse.pos.y(), height()), mouse.wheelFactor);
    update();
}
