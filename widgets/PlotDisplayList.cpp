/*
 * Records drawing commands and replays them in order on a painter. Polylines and line batches hold
 * only a start index and a count into one shared point pool, so the points of an item must lie
 * together; the adding methods therefore close an open polyline first. Each item copies the clip
 * in force when it is added.
 */
#include "widgets/PlotDisplayList.h"

#include "widgets/DrawText.h"

#include <QFont>
#include <QPainter>

void PlotDisplayList::clear()
{
    list.clear();
    pool.clear();
    openFirst = -1;
    clip = QRect();
}

void PlotDisplayList::setClip(const QRect& r)
{
    // An open polyline already carries the old clip, so it ends here; later points need a new
    // beginPolyline.
    endPolyline();
    clip = r;
}

void PlotDisplayList::beginPolyline(const QPen& pen)
{
    endPolyline();
    Item item;
    item.kind = Kind::Polyline;
    item.pen = pen;
    item.clip = clip;
    item.first = static_cast<int>(pool.size());
    list.push_back(item);
    openFirst = item.first;
}

void PlotDisplayList::endPolyline()
{
    if (openFirst < 0)
        return;
    // The open polyline is the last item and owns all points added since it began. Its count stays
    // 0 until this runs, so a polyline must be ended before paint to be drawn.
    const int count = static_cast<int>(pool.size()) - openFirst;
    if (count == 0)
        list.pop_back();
    else
        list.back().count = count;
    openFirst = -1;
}

void PlotDisplayList::addPolyline(const QPen& pen, const std::vector<QPoint>& points)
{
    beginPolyline(pen);
    pool.insert(pool.end(), points.begin(), points.end());
    endPolyline();
}

void PlotDisplayList::addLine(const QPen& pen, QPoint a, QPoint b)
{
    endPolyline();
    // Consecutive lines of one pen and clip go to the painter as one batch.
    if (list.empty() || list.back().kind != Kind::Lines || list.back().pen != pen || list.back().clip != clip) {
        Item item;
        item.kind = Kind::Lines;
        item.pen = pen;
        item.clip = clip;
        item.first = static_cast<int>(pool.size());
        list.push_back(item);
    }
    pool.push_back(a);
    pool.push_back(b);
    // A batch grows only while it is the last item, which keeps its points adjacent: two lines
    // starting at index 10 fill 10 to 13, with count 4, and paint draws 4 / 2 lines.
    list.back().count += 2;
}

void PlotDisplayList::addLabel(const QPen& pen, const QRectF& rect, int flags, const QString& text)
{
    endPolyline();
    Item item;
    item.kind = Kind::Label;
    item.pen = pen;
    item.rect = rect;
    item.flags = flags;
    item.text = text;
    item.clip = clip;
    list.push_back(item);
}

void PlotDisplayList::addRotatedLabel(const QPen& pen, double angle, const QRectF& rect, int flags, const QString& text)
{
    addLabel(pen, rect, flags, text);
    list.back().kind = Kind::RotatedLabel;
    list.back().angle = angle;
}

std::vector<QPoint> PlotDisplayList::pointsOf(const Item& item) const
{
    return std::vector<QPoint>(pool.begin() + item.first, pool.begin() + item.first + item.count);
}

void PlotDisplayList::paint(QPainter* p, DrawText& textDrawer, double maxPointSize) const
{
    const QFont font; // the application's default font, copied per paint
    // Each clip is taken within the painter's own, which is restored at the end.
    p->save();
    QRect current;
    for (const Item& item : list) {
        // Clips are intersected, so the previous one must be dropped by restore before the next is
        // set; otherwise the visible area could only shrink. The new save keeps the painter's own
        // state for the next switch.
        if (item.clip != current) {
            p->restore();
            p->save();
            if (!item.clip.isNull())
                p->setClipRect(item.clip, Qt::IntersectClip);
            current = item.clip;
        }
        // Set after the clip switch, since restore also brings back the old pen.
        p->setPen(item.pen);
        switch (item.kind) {
        case Kind::Polyline:
            p->drawPolyline(pool.data() + item.first, item.count);
            break;
        case Kind::Lines:
            p->drawLines(pool.data() + item.first, item.count / 2);
            break;
        case Kind::Label: {
            // The text drawer gets pointers to copies, so the stored item stays as composed for
            // another paint.
            QRectF r = item.rect;
            QFont f = font;
            QString t = item.text;
            textDrawer.drawTextInRect(p, &r, &f, item.flags, 1, &t, maxPointSize);
            break;
        }
        case Kind::RotatedLabel: {
            QRectF r = item.rect;
            QFont f = font;
            QString t = item.text;
            QColor noFill(255, 255, 255);
            textDrawer.drawRotatedText(p, item.angle, &r, &f, item.flags, 1, &t, maxPointSize, false, &noFill);
            break;
        }
        }
    }
    p->restore();
}
