#ifndef WIDGETS_COLORBAR_H
#define WIDGETS_COLORBAR_H

#include "core/ColorScale.h"
#include "widgets/DispA.h"
#include "widgets/DrawText.h"

#include <QColor>
#include <QPixmap>

// The vertical colour bar beside an image display: it draws its colour mapping (the ramp, the two
// limits and the data values at its ends) and lets the user drag the nearer limit with the mouse.
class ColorBar : public DispA, public ColorScale {
    Q_OBJECT
public:
    explicit ColorBar(QWidget* parent = nullptr);

    DrawText labelDrawer;
    QPixmap bar; // 20 x 600, redrawn only by paintCBar and stretched over the widget
    bool dragging = false;
    double* heldLimit; // &lo or &hi: the limit a drag moves; only dragging changes them, unclamped

signals:
    void cBarUpdated(); // a drag ended (every release)
    void cBarUpdating(); // every move while a button is held

public slots:
    void paintCBar() override;
    void draw1(QPainter* p);
    void onMouseMoved();
    void onMousePressed();
    void onMouseReleased();
    QColor colorOfH(int h); // widget row h counted from the bottom
};

#endif
