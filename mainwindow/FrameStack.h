#ifndef ORVANE_MAINWINDOW_FRAMESTACK_H
#define ORVANE_MAINWINDOW_FRAMESTACK_H

#include "core/Completion.h"

#include <QQueue>
#include <QVector>

class LoadTiff;
class QThread;
class TiffData;

// One of the main window's two frame stacks (I1 or I0): its frames in the order they arrived,
// owned; the loader that reads its files in a thread of its own, from construction until
// stopLoader() or the destructor; and the loads asked for and not yet ended, oldest first (the
// loader ends them in the order they were sent). Lives in the window's thread; the window wires
// the loader's signals to its own slots.
class FrameStack {
public:
    // What is kept of a load from its request to its end: whom its end answers.
    using Request = Completion;
    struct Ended {
        Request request;
        int failures; // files of the load that could not be read
        bool abandoned; // a later "New" load replaced it before it ended
    };

    FrameStack();
    ~FrameStack(); // stops the loader (a list being read is finished first), then frees the frames
    FrameStack(const FrameStack&) = delete;
    FrameStack& operator=(const FrameStack&) = delete;

    LoadTiff* loader() const { return tiffLoader; }
    QThread* loaderThread() const { return thread; }
    const QVector<TiffData*>& frames() const { return list; }
    // From a load's request until its end has been handled.
    bool isLoading() const { return !loads.isEmpty(); }
    int loadsPending() const { return loads.count(); }

    // A load is about to be sent to the loader. With replace, every load still running or
    // waiting is abandoned first: the loader stops it, and what it still hands over is freed.
    void requestLoad(Request request, bool replace);
    // A frame the loader handed over: appended, true; freed, false, when it belongs to an
    // abandoned load.
    bool take(TiffData* frame);
    // A frame made elsewhere, kept as it is.
    void adopt(TiffData* frame) { list.append(frame); }
    void countFailure() { ++failures; }
    // The oldest load has ended. An unexpected end (none outstanding) counts as a panel load.
    Ended endLoad();
    // Frees every frame; loads still running go on appending.
    void clear();
    // Waits for the loader's thread to leave; a list being read is finished first.
    void stopLoader();

private:
    struct Load {
        Request request;
        bool abandoned;
    };
    QThread* thread = nullptr; // owned
    LoadTiff* tiffLoader = nullptr; // owned, lives in thread
    QVector<TiffData*> list;
    QQueue<Load> loads;
    int failures = 0; // of the oldest load
    int sent = 0; // requests sent to the loader
};

#endif
