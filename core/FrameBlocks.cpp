#include "core/FrameBlocks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <map>
#include <tiffio.h>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t hugePage = size_t(2) << 20;

struct Held {
    QMutex mutex;
    std::unordered_map<void*, size_t> handedOut; // aligned blocks in use, with their sizes
    std::map<size_t, std::vector<void*>> kept; // given back, by size
    size_t keptBytes = 0;
    QElapsedTimer sinceGive; // valid while blocks are kept
    bool timerArmed = false;

    // The kept blocks leave the lists under the lock and are freed after it.
    std::vector<void*> drain()
    {
        std::vector<void*> out;
        for (auto& sized : kept)
            out.insert(out.end(), sized.second.begin(), sized.second.end());
        kept.clear();
        keptBytes = 0;
        sinceGive.invalidate();
        return out;
    }
};

// Never destroyed: a frame may outlive static destruction.
Held& held()
{
    static Held* h = new Held;
    return *h;
}

void freeAll(const std::vector<void*>& blocks)
{
    for (void* p : blocks)
        std::free(p);
}

// Runs in the application's thread: ends the hold once holdMs have passed since the last block came
// back, else waits for the rest of it.
void endHold()
{
    Held& h = held();
    std::vector<void*> out;
    int wait = -1;
    {
        QMutexLocker lock(&h.mutex);
        const qint64 since = h.sinceGive.isValid() ? h.sinceGive.elapsed() : FrameBlocks::holdMs;
        if (since >= FrameBlocks::holdMs) {
            out = h.drain();
            h.timerArmed = false;
        } else {
            wait = static_cast<int>(FrameBlocks::holdMs - since);
        }
    }
    freeAll(out);
    if (wait >= 0)
        QTimer::singleShot(wait, QCoreApplication::instance(), &endHold);
}

} // namespace

void* FrameBlocks::take(size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= hugePage) {
        Held& h = held();
        {
            QMutexLocker lock(&h.mutex);
            auto sized = h.kept.find(bytes);
            if (sized != h.kept.end() && !sized->second.empty()) {
                void* p = sized->second.back();
                sized->second.pop_back();
                h.keptBytes -= bytes;
                h.handedOut.emplace(p, bytes);
                return p;
            }
        }
        void* p = nullptr;
        if (posix_memalign(&p, hugePage, bytes) != 0)
            return nullptr;
        madvise(p, bytes / hugePage * hugePage, MADV_HUGEPAGE);
        QMutexLocker lock(&h.mutex);
        h.handedOut.emplace(p, bytes);
        return p;
    }
#endif
    return _TIFFmalloc(static_cast<tmsize_t>(bytes));
}

void FrameBlocks::give(void* block)
{
    if (block == nullptr)
        return;
    Held& h = held();
    QCoreApplication* app = QCoreApplication::instance();
    bool arm = false;
    {
        QMutexLocker lock(&h.mutex);
        auto it = h.handedOut.find(block);
        if (it == h.handedOut.end()) {
            lock.unlock();
            _TIFFfree(block);
            return;
        }
        const size_t bytes = it->second;
        h.handedOut.erase(it);
        // Without an application nothing could end the hold.
        if (app == nullptr) {
            lock.unlock();
            std::free(block);
            return;
        }
        h.kept[bytes].push_back(block);
        h.keptBytes += bytes;
        h.sinceGive.start();
        arm = !h.timerArmed;
        h.timerArmed = true;
    }
    if (arm)
        QMetaObject::invokeMethod(
            app, [] { QTimer::singleShot(holdMs, QCoreApplication::instance(), &endHold); }, Qt::QueuedConnection);
}

size_t FrameBlocks::heldBytes()
{
    Held& h = held();
    QMutexLocker lock(&h.mutex);
    return h.keptBytes;
}

void FrameBlocks::releaseHeld()
{
    Held& h = held();
    std::vector<void*> out;
    {
        QMutexLocker lock(&h.mutex);
        out = h.drain();
    }
    freeAll(out);
}
