#ifndef WIDGETS_DRAWTEXT_H
#define WIDGETS_DRAWTEXT_H

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVector>

class QFont;
class QMouseEvent;
class QPainter;

// Puts text into rectangles on a painter: fitted to the box (with an optional cap on the
// point size) or in the font given, optionally turned about the box's centre. Rectangles
// are normalised first (non-negative width and height). Every operation leaves the
// painter's font set to the font argument.
class DrawText : public QObject {
    Q_OBJECT
public:
    explicit DrawText(QObject* parent = nullptr);

    QVector<QRectF> placedRects; // taken by labels, for the collision test; only grows
    QColor frameColor = QColor(0, 220, 220); // legend check-box outline
    QColor selectedFill = QColor(170, 255, 170);
    QColor unselectedFill = QColor(140, 180, 140);
    QColor textColor = QColor(0, 0, 0);

    // fit 1: the text is drawn at the size that fills rect (capped by maxPointSize when
    // that is positive) and the result is its bounding box in a 1000 x 1000 box at rect's
    // corner; otherwise it is drawn in font and the result is empty. rect comes back
    // normalised.
    QRectF drawTextInRect(QPainter* painter, QRectF* rect, QFont* font, int flags, int fit, QString* text, double maxPointSize);
    // As above, turned by angle degrees (clockwise on screen) in a box of rect's size
    // centred on (rect.x, rect.y); the result is in the turned coordinates.
    QRectF drawRotatedText(QPainter* painter, double angle, QRectF* rect, QFont* font, int flags, int fit, QString* text, double maxPointSize,
        bool fillBackground, QColor* fillColor);
    // Point size at which text, measured in the default font, fills rect.
    double fitFontSize(QPainter* painter, QRectF* rect, QFont* font, int flags, QString* text);
    QRectF fittedTextRect(QPainter* painter, QRectF* rect, QFont* font, int flags, int fit, QString* text);

    void drawCheckEntry(QPainter* painter, bool selected, QString* text, int x, int width, int bottom, int size);
    bool isInCheckBox(QMouseEvent* e, int x, int bottom, int size);
    void addPlacedRect(QRectF r);
    bool overlapsPlaced(QRectF* rect);
    void drawTextList(QPainter* painter, QRectF* rect, double dx, double dy, QFont* font, int flags, int fit, QStringList* texts, double maxPointSize);
    void drawKeyValueList(QPainter* painter, QRectF* rect, double dx, double dy, QFont* font, QStringList* keys, QStringList* values, double maxPointSize);

    static void normalizeRect(QRectF* rect);

private:
    // Draws into the normalised box; the shared body of the two drawing operations.
    QRectF drawInBox(QPainter* painter, const QRectF& box, QFont* font, int flags, int fit, const QString& text, double maxPointSize);
};

#endif
