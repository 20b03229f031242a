/*
 * Pairs a loader in its own thread with the queue of loads asked of it: requestLoad() adds at the
 * tail, take() judges each frame by the load at the head, and endLoad() removes that head.
 */
#include "mainwindow/FrameStack.h"

#include "core/LoadTiff.h"
#include "core/TiffData.h"

#include <QThread>

#include <utility>

FrameStack::FrameStack()
    : thread(new QThread)
    , tiffLoader(new LoadTiff)
{
    // Moved into its thread before the thread starts or receives anything.
    tiffLoader->moveToThread(thread);
    thread->start();
}

FrameStack::~FrameStack()
{
    // Once its thread has finished, the loader living there may be deleted from this one.
    stopLoader();
    delete tiffLoader;
    delete thread;
    deleteTiffDataList(list);
}

void FrameStack::requestLoad(Request request, bool replace)
{
    if (replace && !loads.isEmpty()) {
        for (Load& load : loads)
            load.abandoned = true;
        // sent does not count the new request yet.
        tiffLoader->abandon(sent);
    }
    loads.enqueue({ std::move(request), false });
    ++sent;
}

bool FrameStack::take(TiffData* frame)
{
    if (!loads.isEmpty() && loads.head().abandoned) {
        delete frame;
        return false;
    }
    list.append(frame);
    return true;
}

FrameStack::Ended FrameStack::endLoad()
{
    const Load load = loads.isEmpty() ? Load { Request(), false } : loads.dequeue();
    return { load.request, std::exchange(failures, 0), load.abandoned };
}

void FrameStack::clear() { deleteTiffDataList(list); }

void FrameStack::stopLoader()
{
    thread->quit();
    thread->wait();
}
