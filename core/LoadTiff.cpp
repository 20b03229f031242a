#include "core/LoadTiff.h"

#include "core/TiffData.h"

#include <algorithm>

LoadTiff::LoadTiff()
{
    // Frames cross from the loader thread to the GUI thread as plain pointers.
    qRegisterMetaType<TiffData*>("TiffData*");
}

void LoadTiff::loadTiffs(QStringList files, int skip, int cutFirst, int cutLast)
{
    busy = true;
    // A skip of 0 would never advance; 64-bit indices keep i + skip from overflowing.
    const long long step = std::max(skip, 1);
    const long long end = static_cast<long long>(files.count()) - std::max(cutLast, 0);
    for (long long i = std::max(cutFirst, 0); i < end; i += step) {
        const int fNo = static_cast<int>(i);
        TiffData* frame = new TiffData;
        if (frame->load(files[fNo])) {
            emit loaded(frame, fNo);
        } else {
            delete frame;
            emit loadFailed(files[fNo], fNo);
        }
    }
    busy = false;
    emit finishLoadFiles();
}
