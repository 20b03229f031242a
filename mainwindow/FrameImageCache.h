#ifndef ORVANE_MAINWINDOW_FRAMEIMAGECACHE_H
#define ORVANE_MAINWINDOW_FRAMEIMAGECACHE_H

#include <QVector>

class TiffData;

// The frames that keep their display image: the one on show and the few shown just before it, so
// that stepping back and forth costs nothing. A frame pushed out drops its image, which the display
// rebuilds when the frame is shown again; a stack thus holds no 8-bit copy of every frame it has shown.
// Holds pointers only; the main window owns the frames and tells the cache before deleting them.
class FrameImageCache {
public:
    explicit FrameImageCache(int keepCount = 4);

    // frame has just been shown: it moves to the front; the image of a frame pushed out is dropped.
    void shown(TiffData* frame);
    // frame has been given an image without being shown: it is kept behind the shown one.
    void held(TiffData* frame);
    // These frames are about to be deleted.
    void forget(const QVector<TiffData*>& frames);
    // The frames that may hold an image, the shown one first.
    const QVector<TiffData*>& frames() const { return recent; }

private:
    void place(TiffData* frame, int at);
    int keep;
    QVector<TiffData*> recent;
};

#endif
