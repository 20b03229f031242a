#ifndef ORVANE_MAINWINDOW_WINDOWSUMS_H
#define ORVANE_MAINWINDOW_WINDOWSUMS_H

#include "core/TiffData.h"

#include <QVector>

// Window sums shared by the profiles at the cursor (the block spectrum's are BlockStack's). Each
// result equals what TiffData::windowSum gives position by position; only the work is shared.

// windowSum(x, at, dx, dy) for x = 0 .. count - 1 (alongRow), or windowSum(at, y, dx, dy) for
// y = 0 .. count - 1. Integer samples are summed exactly, so the shared partial sums give the
// same values; floating-point frames are summed position by position to keep their rounding.
QVector<double> lineWindowSums(const TiffData& frame, bool alongRow, int at, int dx, int dy, int count);

#endif
