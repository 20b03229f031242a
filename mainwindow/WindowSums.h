#ifndef ORVANE_MAINWINDOW_WINDOWSUMS_H
#define ORVANE_MAINWINDOW_WINDOWSUMS_H

#include "core/TiffData.h"

#include <QVector>

// Window sums shared by the spectrum and the profiles at the cursor. Each result equals what
// TiffData::windowSum and interpolateWindowSum give position by position; only the work is shared.
// The I0 frames they interpolate between are those of i0BracketAt.

// windowSum(x, at, dx, dy) for x = 0 .. count - 1 (alongRow), or windowSum(at, y, dx, dy) for
// y = 0 .. count - 1. Integer samples are summed exactly, so the shared partial sums give the
// same values; floating-point frames are summed position by position to keep their rounding.
QVector<double> lineWindowSums(const TiffData& frame, bool alongRow, int at, int dx, int dy, int count);

// *out = frame->windowSum(x, y, dx, dy) for every job. Across frames on the thread pool when the
// blocks are large enough to pay for it and the caller is the GUI thread (a walk that runs on the pool
// is parallel already); each value is the frame's own sum, so the split changes no number.
struct WindowSumJob {
    const TiffData* frame;
    double* out;
};
// Below minParallelSamples samples in all, the sums stay in the calling thread: waking the pool
// costs more than a cursor move's 21 x 21 over a few hundred frames.
constexpr double parallelWindowSamples = 65536.0;
void windowSumsOf(const QVector<WindowSumJob>& jobs, int x, int y, int dx, int dy, double minParallelSamples = parallelWindowSamples);
// The same for every frame of a list, in list order.
QVector<double> windowSumsOf(const QVector<TiffData*>& frames, int x, int y, int dx, int dy, double minParallelSamples = parallelWindowSamples);

#endif
