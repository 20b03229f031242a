#include "core/ParallelChunks.h"

#include <QMutex>
#include <QRunnable>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Shared with the pool tasks by pointer: a task that starts after the call has returned finds no
// chunk left to claim and touches nothing but this (work is only read after a claim).
struct Chunks {
    const std::function<void(int, int)>* work = nullptr;
    int count = 0;
    int size = 1;
    int total = 0;
    std::atomic<int> next { 0 };
    int left = 0; // guarded by mutex
    QMutex mutex;
    QWaitCondition finished;

    void run()
    {
        int done = 0;
        for (int c = next.fetch_add(1); c < total; c = next.fetch_add(1)) {
            const int begin = c * size;
            (*work)(begin, std::min(count, begin + size));
            ++done;
        }
        if (done == 0)
            return;
        QMutexLocker lock(&mutex);
        left -= done;
        if (left == 0)
            finished.wakeAll();
    }
};

} // namespace

void parallelChunks(int count, int chunkSize, const std::function<void(int begin, int end)>& work)
{
    if (count <= 0)
        return;
    auto chunks = std::make_shared<Chunks>();
    chunks->work = &work;
    chunks->count = count;
    chunks->size = std::max(chunkSize, 1);
    chunks->total = (count + chunks->size - 1) / chunks->size;
    chunks->left = chunks->total;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(chunks->total - 1, pool->maxThreadCount());
    for (int h = 0; h < helpers; ++h)
        pool->start(QRunnable::create([chunks] { chunks->run(); }));
    chunks->run();
    QMutexLocker lock(&chunks->mutex);
    while (chunks->left > 0)
        chunks->finished.wait(&chunks->mutex);
}
