#ifndef ORVANE_MAINWINDOW_WINDOWSUMS_H
#define ORVANE_MAINWINDOW_WINDOWSUMS_H

#include "core/TiffData.h"

#include <QVector>

// Window sums shared by the spectrum and the profiles at the cursor. Each result equals what
// TiffData::windowSum and interpolateWindowSum give position by position; only the work is shared.
// The I0 frames they interpolate between are those of i0BracketAt. The block spectrum's sums are
// BlockStack's.

// windowSum(x, at, dx, dy) for x = 0 .. count - 1 (alongRow), or windowSum(at, y, dx, dy) for
// y = 0 .. count - 1. Integer samples are summed exactly, so the shared partial sums give the
// same values; floating-point frames are summed position by position to keep their rounding.
QVector<double> lineWindowSums(const TiffData& frame, bool alongRow, int at, int dx, int dy, int count);

#endif
