#ifndef TESTS_COMMON_MAPFILL_H
#define TESTS_COMMON_MAPFILL_H

// Result maps filled block by block, as an analysis fills them.

#include "core/Analyzed2DRes.h"
#include "core/ScanIter.h"

#include <QVector>

// Resets the map to the walk of the whole width x height grid in adjacent blocks of half width hw.
inline void walkWholeGrid(Analyzed2DRes& m, int width, int height, int hw)
{
    ScanIter s;
    s.setup(width, height, hw, hw, QRectF(0, 0, width, height), -1, -1);
    m.resetArea(s);
}

// Writes value(cx, cy) into every block of the map's area, in walk order.
template <typename F> void fillBlocks(Analyzed2DRes& m, F value)
{
    ScanIter s = m.area;
    s.restart();
    bool newRow = false;
    do {
        m.setData(s.cx, s.cy, s.xw, s.yw, value(s.cx, s.cy));
    } while (s.next(&newRow));
}

// values[k] into the k-th block of the walk; blocks past the list's end take 0.
inline void fillBlocksInOrder(Analyzed2DRes& m, const QVector<double>& values)
{
    int k = 0;
    fillBlocks(m, [&](int, int) { return values.value(k++); });
}

#endif
