#ifndef CORE_XY_H
#define CORE_XY_H

#include <QtGlobal>

// One point of a curve.
struct XY {
    double x = 0;
    double y = 0;
    XY() = default;
    XY(double px, double py)
        : x(px)
        , y(py)
    {
    }
};

// Plain data: QVector may move it with memcpy.
Q_DECLARE_TYPEINFO(XY, Q_PRIMITIVE_TYPE);

#endif
