/*
 * Builds the curve palette and the two colour ramps, then hands out pointers into the ramps. The
 * lookups read the tables without a null check, so initColorTables must run before them. Callers
 * borrow the returned pointer and read one byte for grey, three for heat.
 */
#include "core/ColorTables.h"

#include "core/Globals.h"
#include "core/SafeConvert.h"

#include <algorithm>

QVector<QColor> palette;
unsigned char* greyTable = nullptr;
unsigned char* heatTable = nullptr;

void initColorTables()
{
    palette << QColor(255, 0, 0) << QColor(0, 255, 0) << QColor(0, 0, 255) << QColor(255, 200, 0) << QColor(255, 0, 200) << QColor(200, 255, 0)
            << QColor(200, 0, 255) << QColor(0, 255, 200) << QColor(0, 200, 255);
    mainColorBar = nullptr;

    greyTable = new unsigned char[greyTableSize];
    for (int i = 0; i < greyTableSize; i++)
        greyTable[i] = static_cast<unsigned char>(i);

    heatTable = new unsigned char[3 * heatTableSize];
    auto put = [](int j, int r, int g, int b) {
        heatTable[3 * j] = static_cast<unsigned char>(r);
        heatTable[3 * j + 1] = static_cast<unsigned char>(g);
        heatTable[3 * j + 2] = static_cast<unsigned char>(b);
    };
    for (int j = 0; j <= 255; j++)
        put(j, j, 0, 0);
    // Starts at 1 because entry 255, pure red, is already written; entry 256 is (255, 1, 0).
    for (int k = 1; k <= 255; k++)
        put(255 + k, 255, k, 0);
    for (int k = 1; k <= 255; k++)
        put(510 + k, 255, 255, k);
    put(766, 255, 255, 255);
}

// Scaling by 256 gives each level an equal share of 0..1: 0.5 gives entry 128, and 1.0 gives 256,
// clamped to 255.
const unsigned char* grayScaleOf(double x) { return greyTable + truncClamp(x * greyTableSize, 0, greyTableSize - 1); }

const unsigned char* colorScaleOf(double x) { return heatTable + 3 * truncClamp(x * (heatTableSize - 1), 0, heatTableSize - 1); }

const unsigned char* grayScaleAt(int i) { return greyTable + std::clamp(i, 0, greyTableSize - 1); }

const unsigned char* colorScaleAt(int i) { return heatTable + 3 * std::clamp(i, 0, heatTableSize - 1); }

ScaleFunc scaleFuncOf(int mode)
{
    if (mode == colourModeHeat)
        return colorScaleOf;
    if (mode == colourModeGrey)
        return grayScaleOf;
    return nullptr;
}

QColor paletteColor(int i)
{
    const int n = palette.size();
    if (n == 0)
        return QColor(0, 0, 0);
    // The remainder keeps the sign of i: with nine colours, -1 stays -1, then becomes 8.
    int k = i % n;
    if (k < 0)
        k += n;
    return palette[k];
}
