#include "core/LoadTiff.h"

#include "core/TiffData.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace {

// The chosen files of one request, read by the pool's threads and the loader thread together. Each
// reader claims the next unread position; the loader thread hands the frames over strictly in
// position order, reading a position itself when nobody has claimed it yet, so a busy pool only
// slows a load down. Shared by pointer: a pool task that starts after the request has ended finds
// nothing left to claim and touches nothing but this.
class FrameQueue {
public:
    FrameQueue(const QStringList& fileList, QVector<int> chosen)
        : files(fileList)
        , positions(std::move(chosen))
        , frames(this->positions.size(), nullptr)
        , done(this->positions.size(), false)
    {
    }
    // Frames read ahead and never taken belong to nobody else.
    ~FrameQueue() { qDeleteAll(frames); }
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    int count() const { return positions.size(); }
    int position(int k) const { return positions[k]; }

    // Reads the next unclaimed position; false when every position has been claimed.
    bool readNext()
    {
        const int k = next.fetch_add(1);
        if (k >= count())
            return false;
        read(k);
        return true;
    }

    // The frame of position k (null when its file could not be read), once it has been read.
    TiffData* take(int k)
    {
        int expected = k;
        if (next.compare_exchange_strong(expected, k + 1))
            read(k);
        QMutexLocker lock(&mutex);
        while (!done[k])
            ready.wait(&mutex);
        return std::exchange(frames[k], nullptr);
    }

    // No position is claimed any more; those being read finish and are freed with the queue.
    void abandon() { next.store(count()); }

private:
    void read(int k)
    {
        auto* frame = new TiffData;
        if (!frame->load(files[positions[k]])) {
            delete frame;
            frame = nullptr;
        }
        QMutexLocker lock(&mutex);
        frames[k] = frame;
        done[k] = true;
        ready.wakeAll();
    }

    const QStringList files;
    const QVector<int> positions;
    std::atomic<int> next { 0 };
    QMutex mutex;
    QWaitCondition ready;
    QVector<TiffData*> frames; // guarded by mutex; owned until taken
    QVector<bool> done; // guarded by mutex
};

} // namespace

LoadTiff::LoadTiff()
{
    // Frames cross from the loader thread to the GUI thread as plain pointers.
    qRegisterMetaType<TiffData*>("TiffData*");
}

void LoadTiff::abandon(int requests)
{
    int was = abandonedThrough.load();
    while (was < requests && !abandonedThrough.compare_exchange_weak(was, requests)) { }
}

void LoadTiff::loadTiffs(QStringList files, int skip, int cutFirst, int cutLast)
{
    busy = true;
    const int serial = ++started;
    // A skip of 0 would never advance; 64-bit indices keep i + skip from overflowing.
    const long long step = std::max(skip, 1);
    const long long end = static_cast<long long>(files.count()) - std::max(cutLast, 0);
    QVector<int> positions;
    // A request abandoned before it began reads nothing.
    for (long long i = std::max(cutFirst, 0); i < end && serial > abandonedThrough.load(); i += step)
        positions.append(static_cast<int>(i));

    auto queue = std::make_shared<FrameQueue>(files, positions);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(queue->count() - 1, pool->maxThreadCount());
    for (int h = 0; h < helpers; ++h)
        pool->start(QRunnable::create([queue] {
            while (queue->readNext()) { }
        }));
    for (int k = 0; k < queue->count(); ++k) {
        if (serial <= abandonedThrough.load()) {
            queue->abandon();
            break;
        }
        const int fNo = queue->position(k);
        if (TiffData* frame = queue->take(k))
            emit loaded(frame, fNo);
        else
            emit loadFailed(files[fNo], fNo);
    }
    busy = false;
    emit finishLoadFiles();
}
