/*
 * Keeps a colour ramp in a fixed-size pixmap and stretches it over the widget, so painting is
 * cheap and the ramp is rebuilt only when something changes. Mouse input arrives through the base
 * class's signals: a press picks the nearer limit, moves write the new fraction through heldLimit
 * and rebuild the pixmap, and a release ends the drag. Fractions run from 0 at the bottom to 1 at
 * the top, opposite to widget rows.
 */
#include "widgets/ColorBar.h"

#include "core/ColorTables.h"
#include "core/Globals.h"
#include "widgets/ScreenCoord.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int barWidth = 20; // pixmap pixels
constexpr int barHeight = 600;

}

ColorBar::ColorBar(QWidget* parent)
    : DispA(parent)
    , bar(barWidth, barHeight)
    , heldLimit(&lo)
{
    // Set before paintCBar below, which draws the first ramp.
    colourMode = colourModeDefault;
    bar.fill(Qt::white);
    connect(this, &DispA::drawImage1, this, &ColorBar::draw1);
    connect(this, &DispA::mouseMoved0, this, &ColorBar::onMouseMoved);
    connect(this, &DispA::mousePressed0, this, &ColorBar::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ColorBar::onMouseReleased);
    paintCBar();
    update();
}

QColor ColorBar::colorOfH(int h)
{
    // A NaN fraction (a widget of no height) is left to colorBytes, which takes it as bottom.
    double f = static_cast<double>(h) / height();
    if (f < 0)
        f = 0;
    else if (f > 1)
        f = 1;
    return colorOf(f);
}

void ColorBar::paintCBar()
{
    QPainter p(&bar);
    const int h = height();
    for (int n = barHeight - 1; n >= 0; --n) {
        p.setPen(colorOfH((barHeight - 1 - n) * h / barHeight)); // the widget row pixmap row n covers
        p.drawLine(0, n, barWidth, n);
    }

    p.setPen(QColor(0, 192, 255));
    // Pixmap rows count downward, so a limit of 0.75 lands on row 150. A limit dragged well
    // outside 0 to 1 falls off the pixmap.
    for (double limit : { hi, lo }) {
        int r;
        if (toScreenPixel((1 - limit) * barHeight, r))
            p.drawLine(0, r, barWidth, r);
    }

    p.setPen(QColor(0, 255, 192));
    QFont font;
    auto label = [&](double value, double centreY, int flags) {
        // x and y are the centre of the turned text, not a corner; 95 is its length down the bar.
        QRectF box(barWidth / 2, centreY, 95, barWidth);
        QString text = QString::number(value, 'g', 6);
        labelDrawer.drawRotatedText(&p, 90, &box, &font, flags, 1, &text, 10, false, nullptr);
    };
    // Turned by 90 degrees, text reads downward, so left alignment pins this label near the top
    // (row 2.5) and right alignment pins the next near the bottom (row 597.5).
    label(topValue, 50, Qt::AlignLeft | Qt::AlignVCenter);
    label(bottomValue, 550, Qt::AlignRight | Qt::AlignVCenter);
    if (dragging)
        label(bottomValue + (topValue - bottomValue) * *heldLimit, 300, Qt::AlignRight | Qt::AlignVCenter);
}

void ColorBar::draw1(QPainter* p) { p->drawPixmap(QRectF(0, 0, width(), height()), bar, QRectF(0, 0, barWidth, barHeight)); }

void ColorBar::onMousePressed()
{
    const double h = height();
    const double f = (h - mouse.pos.y()) / h;
    const double dLo = std::fabs(lo - f);
    const double dHi = std::fabs(hi - f);
    // Equal distances (lo == hi, or a press midway) grab nothing.
    if (dLo > dHi) {
        heldLimit = &hi;
        dragging = true;
    } else if (dLo < dHi) {
        heldLimit = &lo;
        dragging = true;
    }
    paintCBar();
}

void ColorBar::onMouseMoved()
{
    if (!mouse.pressed)
        return;
    if (dragging) {
        const double h = height();
        *heldLimit = (h - mouse.pos.y()) / h;
        paintCBar();
    }
    update();
    emit cBarUpdating();
}

void ColorBar::onMouseReleased()
{
    // Emitted before the flag drops, so directly connected slots still see dragging set.
    emit cBarUpdated();
    dragging = false;
}
