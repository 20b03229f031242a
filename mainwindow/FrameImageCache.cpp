/*
 * Keeps a list of frame pointers, latest first and without duplicates, and calls dropImage() on
 * those pushed off its end; shown() and held() differ only in the position they pass to place().
 */
#include "mainwindow/FrameImageCache.h"

#include "core/TiffData.h"

#include <algorithm>

FrameImageCache::FrameImageCache(int keepCount)
    : keep(std::max(keepCount, 1))
{
}

void FrameImageCache::shown(TiffData* frame) { place(frame, 0); }

void FrameImageCache::held(TiffData* frame) { place(frame, 1); }

// The front, the frame on show, is never the one pushed out.
void FrameImageCache::place(TiffData* frame, int at)
{
    if (frame == nullptr)
        return;
    recent.removeOne(frame);
    // On an empty list held() lands at index 0.
    recent.insert(std::min(at, static_cast<int>(recent.size())), frame);
    while (recent.size() > keep)
        recent.takeLast()->dropImage();
}

void FrameImageCache::forget(const QVector<TiffData*>& frames)
{
    recent.erase(std::remove_if(recent.begin(), recent.end(), [&](TiffData* f) { return frames.contains(f); }), recent.end());
}
