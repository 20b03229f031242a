#ifndef WIDGETS_PLOTDISPLAYLIST_H
#define WIDGETS_PLOTDISPLAYLIST_H

// What one paint of a plot draws, in drawing order: polylines, line batches and labels in
// whole screen pixels. A plot composes it, then paints it; tests read it back. All points
// of all items live in one pool, so a reused list allocates nothing once it has grown to
// the size of a typical paint.

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <vector>

class DrawText;
class QPainter;

class PlotDisplayList {
public:
    enum class Kind { Polyline, Lines, Label, RotatedLabel };

    struct Item {
        Kind kind = Kind::Polyline;
        QPen pen;
        int first = 0; // index of the first point in the pool
        int count = 0; // points of a polyline; two per line of a batch
        QRectF rect; // label box; for a turned label its centre is the box's top-left corner
        int flags = 0;
        QString text;
        double angle = 0; // degrees, turned labels only
        QRect clip; // painted only inside it; null: not clipped
    };

    // Empties the list and keeps its capacity; items added afterwards are not clipped.
    void clear();
    // Items added from now on are painted only inside r (a null rectangle: everywhere).
    void setClip(const QRect& r);

    // Polylines are built point by point; an empty piece is dropped.
    void beginPolyline(const QPen& pen);
    void addPoint(int x, int y) { pool.emplace_back(x, y); }
    void endPolyline();
    void addPolyline(const QPen& pen, const std::vector<QPoint>& points);

    void addLine(const QPen& pen, QPoint a, QPoint b);
    void addLabel(const QPen& pen, const QRectF& rect, int flags, const QString& text);
    void addRotatedLabel(const QPen& pen, double angle, const QRectF& rect, int flags, const QString& text);

    const std::vector<Item>& items() const { return list; }
    std::vector<QPoint> pointsOf(const Item& item) const;

    // Labels are fitted into their boxes in a copy of the default font, at most maxPointSize.
    void paint(QPainter* p, DrawText& textDrawer, double maxPointSize) const;

private:
    std::vector<Item> list;
    std::vector<QPoint> pool;
    int openFirst = -1;
    QRect clip;
};

#endif
