#ifndef WIDGETS_PROCDISPA_H
#define WIDGETS_PROCDISPA_H

#include "widgets/DispA.h"

#include <QRectF>

class QImage;
class QPainter;

// The alignment panel's processed view: one image stretched over the widget through a source
// rectangle in image pixels. An empty source shows the whole image.
class ProcDispA : public DispA {
    Q_OBJECT
public:
    explicit ProcDispA(QWidget* parent = nullptr);

    // Not owned; the panel hands over each new image here before it frees the previous one.
    void setImage(QImage* image);
    void resetView();

    QImage* image = nullptr;
    QRectF source; // image pixels

signals:
    void mouseMoved(double x, double y);

private slots:
    void drawOnScreen(QPainter* p);
    void onMouseMoved();
    void onMousePressed();
    void onMouseReleased();
    void onWheelMoved();
};

#endif
