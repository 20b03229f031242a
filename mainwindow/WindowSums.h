#ifndef ORVANE_MAINWINDOW_WINDOWSUMS_H
#define ORVANE_MAINWINDOW_WINDOWSUMS_H

#include <QVector>

class TiffData;

// Window sums shared by the spectrum at the cursor. Each result equals what interpolateWindowSum
// gives position by position; only the work is shared.

// The two I0 frames that interpolateWindowSum interpolates between at energy e (the end pairs
// outside the list, and in the same order of tests, so an unsorted list picks the same pair).
// Needs at least two frames, none of them null.
struct I0Bracket {
    int lo;
    int hi;
};
I0Bracket i0BracketAt(const QVector<TiffData*>& frames, double e);

#endif
