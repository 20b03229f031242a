#ifndef WIDGETS_CHCOORD_H
#define WIDGETS_CHCOORD_H

#include <QObject>

// Linear mapping between real coordinates (image pixels, energies, sample values) and
// widget pixels. Orientation follows the order of the screen edges: (0, 0)-(w, h) lets
// real y grow downward, (0, h)-(w, 0) upward. No rounding here: callers convert to whole
// pixels through toScreenPixel. Both ranges must have a non-zero width.
class ChCoord : public QObject {
    Q_OBJECT
public:
    ChCoord();

    double screenX0 = 0, screenX1 = 1, screenY0 = 0, screenY1 = 1;
    double drawX0 = 0, drawX1 = 1, drawY0 = 0, drawY1 = 1;
    double realX0 = 0, realX1 = 1, realY0 = 0, realY1 = 1;
    double screenEdgeRatio = 0.1; // fraction of the whole area's extent
    double drawEdgeRatio = 0.1; // fraction of the drawing area's extent
    double marginX0 = 0.1; // fractions of the width (X) or height (Y)
    double marginX1 = 0.05;
    double marginY1 = 0.05;
    double marginY0 = 0.1;
    int labelRows = 20;
    int labelColumns = 25;
    double labelScale = 0.85;

    void setScreenArea(double x0, double y0, double x1, double y1);
    void setDrawArea(double x0, double y0, double x1, double y1);
    void applyMargins();
    void setRealArea(double x0, double y0, double x1, double y1);
    void setRealXRange(double x0, double x1);
    void setRealYRange(double y0, double y1);

    double realToScreenX(double x) const;
    double realToScreenY(double y) const;
    double realToScreenDX(double d) const;
    double realToScreenDY(double d) const;
    double screenToRealX(double s) const;
    double screenToRealY(double s) const;
    double screenToRealDX(double d) const;
    double screenToRealDY(double d) const;
    double screenToRealOffsetX(double s) const;
    double screenToRealOffsetY(double s) const;
    double screenToRealClampedX(double s) const;
    double screenToRealClampedY(double s) const;

    bool isNearDrawEdgeX(double s) const;
    bool isNearDrawEdgeY(double s) const;
    bool isNearScreenEdgeX(double s) const;
    bool isNearScreenEdgeY(double s) const;

    // Grid step and the first and last grid values inside [min, max]. A range that is
    // not positive and finite gives NaN for all three, so a first..last loop draws nothing.
    void calcTicks(double min, double max, double& step, double& first, double& last) const;
    // Smallest 1-2-5 multiple of unit longer than minPixels on screen in x.
    double niceStepX(double unit, int minPixels) const;
};

#endif
