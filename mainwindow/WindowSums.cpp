#include "mainwindow/WindowSums.h"

#include "core/TiffData.h"

I0Bracket i0BracketAt(const QVector<TiffData*>& frames, double e)
{
    const int n = frames.size();
    if (e < frames[0]->energy)
        return { 0, 1 };
    if (e >= frames[n - 1]->energy)
        return { n - 2, n - 1 };
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (e >= frames[mid]->energy)
            lo = mid;
        else
            hi = mid;
    }
    return { lo, hi };
}
