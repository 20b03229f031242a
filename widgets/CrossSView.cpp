#include "widgets/CrossSView.h"

#include "widgets/ScreenCoord.h"

#include <QPainter>
#include <QPoint>
#include <QVector>

CrossSView::CrossSView(QWidget* parent)
    : DispA(parent)
{
    zoomEnabled = false;
    panEnabled = false;
    connect(this, &DispA::drawImage1, this, &CrossSView::draw);
}

void CrossSView::draw(QPainter* p)
{
    const int w = width();
    const int h = height();
    profileCoord.setScreenArea(0, h, w, 0);
    const int n = profile.size();
    if (n == 0)
        return;

    // Points and x extremes are read in the shifted frame; the position line is not shifted.
    double pos0 = profile.minX();
    double pos1 = profile.maxX();
    double val0 = profile.minPoint.y;
    double val1 = profile.maxPoint.y;
    // A single point or a flat profile has a zero-width range: draw it mid-widget.
    drawableRange(pos0, pos1);
    drawableRange(val0, val1);
    if (vertical == 0)
        profileCoord.setRealArea(pos0, val0, pos1, val1);
    else
        profileCoord.setRealArea(val0, pos0, val1, pos1);

    // Points that map to no finite pixel (NaN values) break the curve instead of joining across.
    QVector<QPoint> run;
    run.reserve(n);
    auto flush = [&]() {
        if (run.size() > 1)
            p->drawPolyline(run.constData(), run.size());
        else if (run.size() == 1)
            p->drawPoint(run.first());
        run.clear();
    };
    for (int i = 0; i < n; ++i) {
        const double xs = vertical == 0 ? profileCoord.realToScreenX(profile.x(i)) : profileCoord.realToScreenX(profile.y(i));
        const double ys = vertical == 0 ? profileCoord.realToScreenY(profile.y(i)) : profileCoord.realToScreenY(profile.x(i));
        int px = 0;
        int py = 0;
        if (toScreenPixel(xs, px) && toScreenPixel(ys, py))
            run.append(QPoint(px, py));
        else
            flush();
    }
    flush();

    p->setPen(QColor(192, 192, 0));
    int line = 0;
    if (vertical == 0) {
        if (toScreenPixel(profileCoord.realToScreenX(position), line))
            p->drawLine(line, 0, line, h);
    } else {
        if (toScreenPixel(profileCoord.realToScreenY(position), line))
            p->drawLine(0, line, w, line);
    }
}
