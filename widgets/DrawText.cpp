/*
 * Fits and draws text by measuring it at a fixed size and scaling that size by the ratio of box to
 * text. The upright and turned drawing calls both end in drawInBox, while the list calls first
 * find one common size with fitFontSize and then draw row by row. Rectangles and fonts come in by
 * pointer and some calls change them: the lists leave the rectangle moved past the last row and
 * may leave the font resized. Label placement is separate, a list of taken rectangles that callers
 * fill and query themselves.
 */
#include "widgets/DrawText.h"

#include "widgets/MouseC.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

constexpr double measureSize = 10; // pt: texts are measured at this size and scaled

// QFont refuses sizes that are not positive (it warns and keeps its size); skip those
// quietly so the text is drawn at the size it had.
void setSizeIfValid(QFont& f, double pt)
{
    // NaN already fails the first test; the second is there for infinity.
    if (pt > 0 && std::isfinite(pt))
        f.setPointSizeF(pt);
}

// Width and height ratios of a measured text to a box; a box side of 0 counts as 1, and
// both 0 become 1.
double largerRatio(double bw, double bh, double w, double h)
{
    double rx = w != 0 ? bw / w : 1;
    double ry = h != 0 ? bh / h : 1;
    if (rx == 0 && ry == 0)
        rx = ry = 1;
    // The larger ratio belongs to the tighter side. A 200 x 15 text in a 100 x 20 box gives 2 and
    // 0.75, so it must shrink by 2 to fit both ways.
    return std::max(rx, ry);
}

}

DrawText::DrawText(QObject* parent)
    : QObject(parent)
{
}

void DrawText::normalizeRect(QRectF* rect) { *rect = rect->normalized(); }

QRectF DrawText::drawInBox(QPainter* painter, const QRectF& box, QFont* font, int flags, int fit, const QString& text, double maxPointSize)
{
    QRectF result(0, 0, 0, 0);
    if (fit == 1) {
        // Sizing works on a copy, so the caller's font keeps its own size.
        QFont f(*font);
        f.setPointSizeF(measureSize);
        painter->setFont(f);
        const QRectF b = painter->boundingRect(QRectF(0, 0, 5000, 5000), flags, text);
        const double bw = b.width(), bh = b.height();
        double s;
        // The smaller scale wins so that neither side overflows: a 50 x 16 text in a 100 x 20 box
        // gives 2 and 1.25, hence 12.5 pt.
        if (bw != 0 && bh != 0)
            s = std::min(box.width() / bw, box.height() / bh);
        else if (bw == 0 && bh != 0)
            s = std::min(box.height() / bh, 1.0);
        else if (bh == 0 && bw != 0)
            s = std::min(box.width() / bw, 1.0);
        else
            s = 1;
        double size = measureSize * s;
        // The cap only lowers the size: 12.5 pt with a cap of 10 becomes 10, while a cap of 0 or
        // -1 leaves it alone.
        if (maxPointSize > 0 && maxPointSize < size)
            size = maxPointSize;
        // A box with a zero side yields size 0, which is refused, so the text stays at the
        // measuring size.
        setSizeIfValid(f, size);
        painter->setFont(f);
        result = painter->boundingRect(QRectF(box.x(), box.y(), 1000, 1000), flags, text);
        painter->drawText(box, flags, text);
    } else {
        painter->setFont(*font);
        painter->drawText(box, flags, text);
    }
    painter->setFont(*font);
    return result;
}

QRectF DrawText::drawTextInRect(QPainter* painter, QRectF* rect, QFont* font, int flags, int fit, QString* text, double maxPointSize)
{
    normalizeRect(rect);
    return drawInBox(painter, *rect, font, flags, fit, *text, maxPointSize);
}

QRectF DrawText::drawRotatedText(
    QPainter* painter, double angle, QRectF* rect, QFont* font, int flags, int fit, QString* text, double maxPointSize, bool fillBackground, QColor* fillColor)
{
    // Works on a normalised copy; unlike drawTextInRect, the caller's rectangle is left as it was.
    const QRectF r = rect->normalized();
    const double t = angle / 180 * 3.141592653;
    // Turning the painter also turns positions, so the centre is first rotated backwards. For 90
    // degrees and (10, 50), a 95 x 20 box starts at about (2.5, -20); its centre (50, -10) turns
    // back onto (10, 50).
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The box whose centre lands on (x, y) once the painter is turned by angle.
    const QRectF box(std::cos(t) * x + std::sin(t) * y - w / 2, -std::sin(t) * x + std::cos(t) * y - h / 2, w, h);
    const QTransform before = painter->transform();
    painter->rotate(angle);
    if (fillBackground && fillColor)
        painter->fillRect(box, *fillColor);
    const QRectF result = drawInBox(painter, box, font, flags, fit, *text, maxPointSize);
    // Restored exactly rather than turned back, which would leave rounding in the matrix.
    painter->setTransform(before);
    return result;
}

// Draws nothing. The font argument is only put back on the painter afterwards and has no influence
// on the size returned.
double DrawText::fitFontSize(QPainter* painter, QRectF* rect, QFont* font, int flags, QString* text)
{
    const QRectF r = rect->normalized();
    QFont f;
    f.setPointSizeF(measureSize);
    painter->setFont(f);
    const QRectF b = painter->boundingRect(QRectF(0, 0, 1000, 1000), flags, *text);
    painter->setFont(*font);
    // Twice too large for the rectangle means half the measuring size, 5 pt. The ratio is never 0
    // for an empty text in a normal box, since largerRatio turns two zeros into 1.
    return measureSize / largerRatio(b.width(), b.height(), r.width(), r.height());
}

QRectF DrawText::fittedTextRect(QPainter* painter, QRectF* rect, QFont* font, int flags, int fit, QString* text)
{
    normalizeRect(rect);
    // A font sized in pixels reports -1 here; both size changes below are then refused and it
    // stays as it is.
    const double ownSize = font->pointSizeF();
    if (fit == 1) {
        const QRectF b = painter->boundingRect(*rect, flags, *text);
        const double ratio = largerRatio(b.width(), b.height(), rect->width(), rect->height());
        // Whole points, rounded down so the text does not outgrow the box: 12 pt at ratio 2.5 is
        // 4.8 and becomes 4.
        setSizeIfValid(*font, std::trunc(ownSize / ratio));
    }
    painter->setFont(*font);
    const QRectF result = painter->boundingRect(*rect, flags, *text);
    // The shrunken size served only for the measurement; the caller's font gets its own size back.
    setSizeIfValid(*font, ownSize);
    painter->setFont(*font);
    return result;
}

// width covers the whole entry, square included. With bottom 100 and size 20 the square's top is
// at 79, and the text starts 24 to the right of x in a box 18 high.
void DrawText::drawCheckEntry(QPainter* painter, bool selected, QString* text, int x, int width, int bottom, int size)
{
    const QRect square(x, bottom - 1 - size, size, size);
    painter->fillRect(square, selected ? selectedFill : unselectedFill);
    painter->setPen(frameColor);
    painter->drawRect(square);
    painter->setPen(textColor);
    QRectF box(x + 1.2 * size, bottom - 0.95 * size, width - 1.2 * size, 0.9 * size);
    QFont f;
    drawTextInRect(painter, &box, &f, Qt::AlignLeft | Qt::AlignVCenter, 1, text, -1);
}

bool DrawText::isInCheckBox(QMouseEvent* e, int x, int bottom, int size)
{
    const QPoint p = MouseC::eventPos(e);
    // The borders themselves miss: for x 5, bottom 100 and size 20, hits are x 6 to 24 and y 81 to
    // 99. Pass the same x, bottom and size as to drawCheckEntry.
    return x < p.x() && p.x() < x + size && bottom - size < p.y() && p.y() < bottom;
}

void DrawText::addPlacedRect(QRectF r) { placedRects.append(r); }

bool DrawText::overlapsPlaced(QRectF* rect)
{
    normalizeRect(rect);
    // Rectangles that merely touch along an edge do not count as overlapping. The tested one is
    // not recorded; that takes addPlacedRect.
    return std::any_of(placedRects.cbegin(), placedRects.cend(), [rect](const QRectF& r) { return r.intersects(*rect); });
}

void DrawText::drawTextList(QPainter* painter, QRectF* rect, double dx, double dy, QFont* font, int flags, int fit, QStringList* texts, double maxPointSize)
{
    normalizeRect(rect);
    // Without per-text fitting, all rows share the size that suits the most demanding text; with
    // fit 1 each row is sized on its own when drawn.
    if (fit != 1 && !texts->isEmpty()) {
        double smallest = HUGE_VAL;
        for (QString& t : *texts)
            smallest = std::min(smallest, fitFontSize(painter, rect, font, Qt::AlignLeft | Qt::AlignVCenter, &t));
        // A tenth is kept as slack before rounding down: 12.7 becomes 11.43, then 11.
        setSizeIfValid(*font, std::trunc(0.9 * smallest));
    }
    for (QString& t : *texts) {
        drawTextInRect(painter, rect, font, flags, fit, &t, maxPointSize);
        rect->translate(dx, dy);
    }
}

void DrawText::drawKeyValueList(QPainter* painter, QRectF* rect, double dx, double dy, QFont* font, QStringList* keys, QStringList* values, double maxPointSize)
{
    normalizeRect(rect);
    // Keys and values pair up by index, and extras in the longer list are not drawn.
    const int n = std::min(keys->size(), values->size());
    if (n == 0)
        return;
    double smallest = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        // Key and value share one rectangle, from opposite ends, so they are measured joined to
        // keep them from running into each other.
        QString both = (*keys)[i] + (*values)[i];
        smallest = std::min(smallest, fitFontSize(painter, rect, font, Qt::AlignLeft | Qt::AlignVCenter, &both));
    }
    setSizeIfValid(*font, std::trunc(0.9 * smallest));
    for (int i = 0; i < n; ++i) {
        drawTextInRect(painter, rect, font, Qt::AlignLeft | Qt::AlignVCenter, 0, &(*keys)[i], maxPointSize);
        drawTextInRect(painter, rect, font, Qt::AlignRight | Qt::AlignVCenter, 0, &(*values)[i], maxPointSize);
        rect->translate(dx, dy);
    }
}
