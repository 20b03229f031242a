/*
 * Solves Bragg's law in first order, hc / energy = 2 d sin(angle), for either side.
 */
#include "mainwindow/Units.h"

#include <cmath>

Units::Units(QObject* parent)
    : QObject(parent)
    , D(defaultD)
{
}

double Units::braggAngle(double energy, double d)
{
    const double r = hc / energy / (2 * d);
    // At the default spacing this limit lies near 1977 eV.
    if (std::fabs(r) > 1)
        return -1;
    return std::asin(r) / truncatedPi * 180;
}

double Units::braggEnergy(double angle, double d) { return hc / (2 * std::sin(angle / 180 * truncatedPi) * d); }
