#ifndef WIDGETS_COLORBAR_H
#define WIDGETS_COLORBAR_H

#include "widgets/DispA.h"
#include "widgets/DrawText.h"

#include <QColor>
#include <QPixmap>

// The vertical colour bar beside an image display. lo and hi are fractions of the shown
// data's range; colorBytes maps a value's fraction of that range through them to a grey
// level or a heat-ramp colour. The user drags the nearer limit with the mouse.
class ColorBar : public DispA {
    Q_OBJECT
public:
    explicit ColorBar(QWidget* parent = nullptr);

    DrawText labelDrawer;
    int colourMode; // 24 grey (one byte a pixel) or 13 heat (three bytes)
    QPixmap bar; // 20 x 600, redrawn only by paintCBar and stretched over the widget
    bool dragging = false;
    double* heldLimit; // &lo or &hi: the limit a drag moves
    double lo = 0; // fractions of the data range; only dragging changes them, unclamped
    double hi = 1.0;
    // Data values at the bar's ends, for the labels only; whoever shows data through the
    // bar writes them and then calls paintCBar.
    double bottomValue = 0;
    double topValue = 1.0;

    // The colour of fraction x of the data range, (v - min) / (max - min), at out: R, G, B
    // in heat mode, one grey byte in grey mode. Returns the position behind it. A fraction
    // that is not a number (a flat frame gives 0/0) takes the bottom colour.
    uchar* colorBytes(double x, uchar* out) const;
    // colorBytes of the fraction (values[i] - base) / range for n values, written one after the
    // other from out; the same bytes, in one pass without a division per value. Returns the end.
    uchar* colorRow(const double* values, int n, double base, double range, uchar* out) const;
    QColor colorOf(double x) const;

signals:
    void cBarUpdated(); // a drag ended (every release)
    void cBarUpdating(); // every move while a button is held

public slots:
    void paintCBar();
    void draw1(QPainter* p);
    void onMouseMoved();
    void onMousePressed();
    void onMouseReleased();
    QColor colorOfH(int h); // widget row h counted from the bottom
};

#endif
