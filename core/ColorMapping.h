#ifndef CORE_COLORMAPPING_H
#define CORE_COLORMAPPING_H

#include "core/ColorTables.h"

#include <QColor>
#include <QtGlobal>

// How a value becomes a colour: its fraction of its own image's value range, (v - min) / (max - min),
// goes through the two limits lo and hi (fractions too, 0 and 1 at start) to a grey level or a
// heat-ramp colour. One mapping so serves frames and maps of any value range. A plain value; the
// colour bar widget draws it and lets the user drag its limits.
struct ColorMapping {
    int colourMode = colourModeGrey; // 24 grey (one byte a pixel) or 13 heat (three bytes)
    double lo = 0; // nothing keeps the limits in 0..1 or in order
    double hi = 1.0;

    // The colour of fraction x at out: R, G, B in heat mode, one grey byte in grey mode. Returns the
    // position behind it. A fraction that is not a number (a flat frame gives 0/0) takes the bottom colour.
    uchar* colorBytes(double x, uchar* out) const;
    // colorBytes of the fraction (values[i] - base) / range for n values, written one after the
    // other from out; the same bytes, in one pass without a division per value. Returns the end.
    uchar* colorRow(const double* values, int n, double base, double range, uchar* out) const;
    QColor colorOf(double x) const;
};

#endif
