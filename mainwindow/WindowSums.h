#ifndef ORVANE_MAINWINDOW_WINDOWSUMS_H
#define ORVANE_MAINWINDOW_WINDOWSUMS_H

#include <QVector>

class TiffData;

// Window sums shared by the spectrum and the profiles at the cursor. Each result equals what
// TiffData::windowSum and interpolateWindowSum give position by position; only the work is shared.

// The two I0 frames that interpolateWindowSum interpolates between at energy e (the end pairs
// outside the list, and in the same order of tests, so an unsorted list picks the same pair).
// Needs at least two frames, none of them null.
struct I0Bracket {
    int lo;
    int hi;
};
I0Bracket i0BracketAt(const QVector<TiffData*>& frames, double e);

// windowSum(x, at, dx, dy) for x = 0 .. count - 1 (alongRow), or windowSum(at, y, dx, dy) for
// y = 0 .. count - 1. Integer samples are summed exactly, so the shared partial sums give the
// same values; floating-point frames are summed position by position to keep their rounding.
QVector<double> lineWindowSums(const TiffData& frame, bool alongRow, int at, int dx, int dy, int count);

// windowSum(x, y, dx, dy) of every frame, in list order. A block large enough over enough frames
// (at least minParallelSamples samples in all) is summed on Qt's global thread pool, in chunks of
// frames; each frame's sum is taken as windowSum takes it, so the values do not depend on the
// number of threads. Below that the pool would cost more than it saves (a cursor move's 21 x 21).
constexpr long long parallelBlockSamples = 1 << 20;
QVector<double> frameWindowSums(const QVector<TiffData*>& frames, int x, int y, int dx, int dy, long long minParallelSamples = parallelBlockSamples);

#endif
