#include "widgets/ImgDispA.h"

#include "core/Analyzed2DRes.h"
#include "core/SafeConvert.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"
#include "widgets/ScreenCoord.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

constexpr int actionLeft = 0;
constexpr int actionShiftLeft = 1;
constexpr int actionCtrlLeft = 2;
constexpr int actionRight = 8;

QRectF normalised(const QRectF& r)
{
    const double x0 = std::min(r.x(), r.x() + r.width());
    const double y0 = std::min(r.y(), r.y() + r.height());
    return QRectF(x0, y0, std::fabs(r.width()), std::fabs(r.height()));
}

// Pixel corners of the copy; far beyond any image, so QImage refuses the size rather than
// an int conversion overflowing.
constexpr int cornerLimit = 1 << 24;

} // namespace

ImgDispA::ImgDispA(QWidget* parent)
    : DispA(parent)
{
    connect(this, &DispA::drawImage1, this, &ImgDispA::drawImage);
    connect(this, &DispA::mouseMoved0, this, &ImgDispA::onMouseMoved);
    connect(this, &DispA::mousePressed0, this, &ImgDispA::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ImgDispA::onMouseReleased);
    connect(this, &DispA::wheelMoved0, this, &ImgDispA::onWheelMoved);
}

QImage* ImgDispA::currentFrameImage()
{
    image = tiffData ? tiffData->image : nullptr;
    return image;
}

void ImgDispA::setData(TiffData* frame)
{
    tiffData = frame;
    if (!frame) {
        image = nullptr;
        update();
        return;
    }
    if (!frame->image)
        frame->makeImage();
    currentFrameImage();
    update();
    // Only the first frame (or one following a collapsed view) sets the view; later frames keep it.
    if (viewW.width() == 0)
        viewW = QRectF(0, 0, frame->width, frame->height);
}

void ImgDispA::resetImageViewWindow()
{
    if (!currentFrameImage())
        return;
    viewW = QRectF(0, 0, tiffData->width, tiffData->height);
    update();
}

void ImgDispA::setViewWAsSelectedArea()
{
    if (!areaSelected)
        return;
    // An area set from the batch language may run right to left or bottom up; a view window
    // with a negative extent would show one part of the image and report the mirror of it.
    viewW = normalised(selectedArea);
    update();
}

void ImgDispA::setShowOverlayer(bool f) { showOverlayer = f; }

void ImgDispA::setSelectedArea(int x1, int y1, int x2, int y2)
{
    selectedArea = QRectF(x1, y1, static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
    areaSelected = true;
    update();
}

QImage ImgDispA::visibleImage()
{
    const QImage* source = showOverlayer ? (overlayer ? overlayer->img() : nullptr) : currentFrameImage();
    if (!source || source->isNull())
        return QImage();
    const int x0 = truncClamp(viewW.x(), -cornerLimit, cornerLimit);
    const int y0 = truncClamp(viewW.y(), -cornerLimit, cornerLimit);
    const int x1 = truncClamp(viewW.x() + viewW.width(), -cornerLimit, cornerLimit);
    const int y1 = truncClamp(viewW.y() + viewW.height(), -cornerLimit, cornerLimit);
    return source->copy(QRect(QPoint(x0, y0), QPoint(x1, y1)));
}

void ImgDispA::showScaleOnBar()
{
    if (showOverlayer) {
        if (overlayer && overlayer->imageValid)
            overlayer->updateColorBar();
    } else if (currentFrameImage()) {
        tiffData->applyColorScale();
    }
}

void ImgDispA::drawImage(QPainter* p)
{
    showScaleOnBar();
    const QImage* source = nullptr;
    if (showOverlayer) {
        if (overlayer && overlayer->imageValid)
            source = overlayer->img();
    } else if (currentFrameImage()) {
        source = image;
    }

    // A collapsed view window (a selection one pixel line thin) is drawn, and mapped for the
    // overlay, as one pixel wide about its position instead of dividing by zero.
    double x0 = viewW.x();
    double x1 = viewW.x() + viewW.width();
    double y0 = viewW.y();
    double y1 = viewW.y() + viewW.height();
    drawableRange(x0, x1);
    drawableRange(y0, y1);
    const int w = width();
    const int h = height();
    if (source && !source->isNull())
        p->drawImage(QRectF(0, 0, w, h), *source, QRectF(x0, y0, x1 - x0, y1 - y0));
    coord.setScreenArea(0, 0, w, h);
    coord.setRealArea(x0, y0, x1, y1);
}

int ImgDispA::dragAction() const { return mouse.actionCode(mouse.pressButton, mouse.pressModifiers); }

double ImgDispA::imageX(int x) const { return widgetFraction(x, width()) * viewW.width() + viewW.x(); }

double ImgDispA::imageY(int y) const { return widgetFraction(y, height()) * viewW.height() + viewW.y(); }

void ImgDispA::onMousePressed()
{
    const int action = dragAction();
    if (action == actionLeft || action == actionCtrlLeft) {
        selecting = true;
        // A new selection replaces the old one from its first press, so a click without a drag
        // leaves nothing selected rather than a zero-size area the analyses would walk.
        areaSelected = false;
        selectedArea = QRectF(imageX(mouse.pos.x()), imageY(mouse.pos.y()), 0, 0);
    } else if (action == actionRight) {
        selectedArea = QRectF();
        selecting = false;
        areaSelected = false;
    }
    update();
}

void ImgDispA::onMouseReleased()
{
    const int action = dragAction();
    if ((action == actionLeft || action == actionCtrlLeft) && selecting) {
        selecting = false;
        const QRectF& s = selectedArea;
        if (s.x() + s.width() != s.x() && s.y() + s.height() != s.y()) {
            selectedArea = normalised(selectedArea);
            areaSelected = true;
            if (action == actionCtrlLeft)
                viewW = selectedArea;
        }
    }
    update();
}

void ImgDispA::onMouseMoved()
{
    // A cursor placed in image pixels (the batch language) is reported exactly, not as the
    // image point of its truncated screen pixel.
    const double ix = realMousePosValid ? realMousePos.x() : imageX(mouse.pos.x());
    const double iy = realMousePosValid ? realMousePos.y() : imageY(mouse.pos.y());
    if (!mouse.pressed) {
        emit mouseMoved(ix, iy);
        update();
        return;
    }
    if (!currentFrameImage())
        return;
    const int action = dragAction();
    if (action == actionLeft || action == actionCtrlLeft) {
        selectedArea.setWidth(ix - selectedArea.x());
        selectedArea.setHeight(iy - selectedArea.y());
    } else if (action == actionShiftLeft && panEnabled) {
        // The image point under the mouse follows the mouse.
        const double dy = widgetFraction(mouse.prevPos.y() - mouse.pos.y(), height()) * viewW.height();
        const double dx = widgetFraction(mouse.prevPos.x() - mouse.pos.x(), width()) * viewW.width();
        viewW.translate(dx, dy);
    }
    update();
}

void ImgDispA::onWheelMoved()
{
    if (!zoomEnabled)
        return;
    // Zoom about the cursor: the image point under it keeps its screen position.
    viewW = zoomedAbout(viewW, widgetFraction(mouse.pos.x(), width()), widgetFraction(mouse.pos.y(), height()), mouse.wheelFactor);
    update();
}
