#ifndef WIDGETS_DISPA_H
#define WIDGETS_DISPA_H

#include "widgets/ChCoord.h"
#include "widgets/MouseC.h"

#include <QFrame>
#include <QPointF>

class QPainter;

// The base of every drawing area: paints white, then hands its painter out through
// drawImage1 (the widget's own picture; the slot also sets up coord for this paint) and
// drawImage2 (overlays). Subclasses and owners connect to the signals rather than
// override; mouse slots read the state from `mouse`.
class DispA : public QFrame {
    Q_OBJECT
public:
    explicit DispA(QWidget* parent = nullptr);

    bool zoomEnabled = true; // the subclass's wheel slot zooms only while set
    bool panEnabled = true; // Shift-left drag pans only while set
    ChCoord coord;
    MouseC mouse;

    // Set by setRealMousePos and kept until the mouse next moves, is pressed or released,
    // or setScreenMousePos runs: the exact real position behind mouse.pos, which a
    // truncated screen pixel cannot carry when a screen pixel spans several real units.
    bool realMousePosValid = false;
    QPointF realMousePos;

public slots:
    void setScreenMousePos(int x, int y);
    void setRealMousePos(double x, double y);

signals:
    void drawImage1(QPainter* p);
    void drawImage2(QPainter* p);
    void mouseMoved0();
    void mousePressed0();
    void mouseReleased0();
    void mouseDoubleClicked0();
    void wheelMoved0();

private slots:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* p) override;

private:
    void moveCursorTo(const QPoint& p);
};

#endif
