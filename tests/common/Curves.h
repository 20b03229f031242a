#ifndef TESTS_COMMON_CURVES_H
#define TESTS_COMMON_CURVES_H

// Builds a curve point by point from its x and y lists (equal lengths).

#include "core/Spectrum.h"

#include <QVector>

inline Spectrum curveOf(const QVector<double>& xs, const QVector<double>& ys)
{
    Spectrum s;
    for (int i = 0; i < xs.size(); ++i)
        s.append(xs[i], ys[i]);
    return s;
}

#endif
