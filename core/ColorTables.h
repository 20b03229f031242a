#ifndef CORE_COLORTABLES_H
#define CORE_COLORTABLES_H

#include <QColor>
#include <QVector>

// Colour modes are QImage::Format values held in an int.
constexpr int colourModeHeat = 13; // QImage::Format_RGB888, three bytes a pixel
constexpr int colourModeGrey = 24; // QImage::Format_Grayscale8, one byte a pixel

constexpr int greyTableSize = 256;
constexpr int heatTableSize = 767; // entries of three bytes (red, green, blue); the last two are white

extern QVector<QColor> palette; // the nine curve colours of the spectrum plot
extern unsigned char* greyTable; // greyTableSize bytes, entry i = i; never released
extern unsigned char* heatTable; // 3 * heatTableSize bytes; never released

// Once, from initGlobals: palette, grey ramp, heat ramp; mainColorBar back to null.
void initColorTables();

// x is a fraction of the colour bar's range; truncated toward zero after scaling, then
// clamped, NaN and infinities going to a defined end (NaN to entry 0).
const unsigned char* grayScaleOf(double x);
const unsigned char* colorScaleOf(double x);
const unsigned char* grayScaleAt(int i);
const unsigned char* colorScaleAt(int i);

using ScaleFunc = const unsigned char* (*)(double);
// colorScaleOf for 13, grayScaleOf for 24, null otherwise.
ScaleFunc scaleFuncOf(int mode);

// palette[i mod n]; opaque black for an empty palette. Negative i wraps into the palette too.
QColor paletteColor(int i);

#endif
