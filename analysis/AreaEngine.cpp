#include "analysis/AreaEngine.h"

#include "analysis/AreaWork.h"

#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <vector>

// What the window's thread and the pool tasks of one run share. A task computes the next row
// while fewer than `ahead` rows lie beyond those handed on, then queues its successor behind the
// pool's other work, so that the text of a spectra file or the images of Disp. on Time take their
// turn between rows; with no row to take it ends, and the window's thread
// starts tasks again once rows have been handed on. So rows never wait for a batch to drain.
struct AreaEngine::Run {
    ScanIter walk;
    std::shared_ptr<const AreaWork> work;
    AreaEngine* engine = nullptr; // outlives every task: stop() waits for them
    int generation = 0;
    int rows = 0;
    int ahead = 0;
    int threads = 1;
    std::atomic<bool> cancel { false };
    std::atomic<int> claimed { 0 }; // rows taken by a task
    std::atomic<int> handedOn { 0 }; // rows the window has taken; written by its thread alone
    std::atomic<int> active { 0 }; // tasks queued or running, their successors counted as themselves
    std::atomic<bool> passQueued { false }; // a handOnRow is queued
    // Per row: its values, written by the task that took it until ready is set, then the window's.
    std::vector<QVector<double>> values;
    std::unique_ptr<std::atomic<bool>[]> ready;
    // The buffers of the tasks between two rows, for the next task: at most one set for every
    // task running at once.
    QMutex shelfMutex;
    std::vector<std::unique_ptr<BlockStack::Buffers>> shelf;
    // Every task started, for stop() to wait for.
    QMutex tasksMutex;
    QVector<QFuture<void>> tasks;

    // The rows a task may have taken by now.
    int limit() const { return std::min(rows, handedOn.load() + ahead); }
    // True with the next row to compute in row while a task may take one.
    bool take(int& row)
    {
        row = claimed.load();
        while (!cancel.load(std::memory_order_relaxed) && row < limit()) {
            if (claimed.compare_exchange_weak(row, row + 1))
                return true;
        }
        return false;
    }
    bool takeable() const { return !cancel.load() && claimed.load() < limit(); }
    // One pass of the window's event loop for the rows; several asks before it give one.
    void askForPass()
    {
        if (passQueued.exchange(true))
            return;
        AreaEngine* e = engine;
        const int g = generation;
        QMetaObject::invokeMethod(
            e, [e, g] { e->handOnRow(g); }, Qt::QueuedConnection);
    }
    std::unique_ptr<BlockStack::Buffers> takeBuffers()
    {
        QMutexLocker lock(&shelfMutex);
        if (shelf.empty())
            return std::make_unique<BlockStack::Buffers>();
        std::unique_ptr<BlockStack::Buffers> b = std::move(shelf.back());
        shelf.pop_back();
        return b;
    }
    void giveBuffers(std::unique_ptr<BlockStack::Buffers> b)
    {
        QMutexLocker lock(&shelfMutex);
        shelf.push_back(std::move(b));
    }
    void queueTask(const std::shared_ptr<Run>& self);
    // Waits for every task, the successors they queue meanwhile included.
    void waitForTasks()
    {
        for (;;) {
            QVector<QFuture<void>> waiting;
            {
                QMutexLocker lock(&tasksMutex);
                waiting.swap(tasks);
            }
            if (waiting.isEmpty())
                return;
            for (QFuture<void>& f : waiting)
                f.waitForFinished();
        }
    }
};

namespace {

// One task of a run on a pool thread: a row with the buffers of the run's tasks.
void runTask(const std::shared_ptr<AreaEngine::Run>& r)
{
    int row = 0;
    if (r->take(row)) {
        std::unique_ptr<BlockStack::Buffers> b = r->takeBuffers();
        {
            const AreaWork::BufferLease lease(*b);
            r->values[row] = r->work->runRow(r->walk, row, &r->cancel);
        }
        r->giveBuffers(std::move(b));
        r->ready[row].store(true);
        r->askForPass();
        if (r->takeable()) {
            r->queueTask(r);
            return;
        }
    }
    r->active.fetch_sub(1);
    // The window's thread may have to start a task in its place.
    r->askForPass();
}

// A task of a run as QtConcurrent::run makes one, but queued behind the pool's other work (a
// priority below theirs), so that the window never waits long for the pieces it needs. A thread
// that waits for its future runs it itself if it has not begun.
class RowTask : public QFutureInterface<void>, public QRunnable {
public:
    static QFuture<void> queue(std::shared_ptr<AreaEngine::Run> r)
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        auto* t = new RowTask(std::move(r)); // the pool deletes it once run
        t->setThreadPool(pool);
        t->setRunnable(t);
        t->reportStarted();
        QFuture<void> f = t->future();
        pool->start(t, -1);
        return f;
    }
    void run() override
    {
        runTask(r);
        reportFinished();
    }

private:
    explicit RowTask(std::shared_ptr<AreaEngine::Run> run_)
        : r(std::move(run_))
    {
    }
    std::shared_ptr<AreaEngine::Run> r;
};

} // namespace

void AreaEngine::Run::queueTask(const std::shared_ptr<Run>& self)
{
    QMutexLocker lock(&tasksMutex);
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const QFuture<void>& f) { return f.isFinished(); }), tasks.end());
    tasks.append(RowTask::queue(self));
}

AreaEngine::AreaEngine(QObject* parent)
    : QObject(parent)
{
}

AreaEngine::~AreaEngine() { stop(); }

QVector<double> AreaEngine::runAll(const ScanIter& walk, const AreaWork& work)
{
    QVector<double> all;
    for (const QVector<double>& r : runRows(walk, work, 0, walk.rowCount()))
        all += r;
    return all;
}

QVector<QVector<double>> AreaEngine::runRows(const ScanIter& walk, const AreaWork& work, int first, int count)
{
    ScanIter w = walk;
    w.restart();
    count = std::max(0, std::min(count, w.rowCount() - first));
    QVector<QVector<double>> out(count);
    QVector<double>* rowsOut = out.data();
    std::atomic<int> next { 0 };
    // A task per thread, the calling thread's among them, each with buffers of its own for the
    // rows it takes.
    QVector<int> tasks(std::min(count, std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    QtConcurrent::blockingMap(tasks, [&](int&) {
        BlockStack::Buffers b;
        const AreaWork::BufferLease lease(b);
        for (int i = next++; i < count; i = next++)
            rowsOut[i] = work.runRow(w, first + i, nullptr);
    });
    return out;
}

bool AreaEngine::start(const ScanIter& walk, std::shared_ptr<const AreaWork> work)
{
    if (run)
        return false;
    area = walk;
    area.restart();
    auto r = std::make_shared<Run>();
    r->walk = area;
    r->work = std::move(work);
    r->engine = this;
    r->generation = ++generation;
    r->rows = area.rowCount();
    r->threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // Rows of many values (the block spectra of a spectra file) are computed at most about
    // batchBytes ahead of the window, or enough rows to keep every thread busy; rows of a few
    // values a block are computed as fast as the threads go.
    const double rowBytes = double(sizeof(double)) * r->work->outputs() * area.blocksPerRow();
    r->ahead = r->rows;
    if (rowBytes * r->rows > batchBytes)
        r->ahead = std::min(r->rows, std::max(2 * r->threads, static_cast<int>(batchBytes / std::max(1.0, rowBytes))));
    r->values.resize(r->rows);
    r->ready.reset(new std::atomic<bool>[r->rows]());
    run = r;
    startTasks();
    if (r->rows == 0)
        r->askForPass();
    return true;
}

void AreaEngine::startTasks()
{
    const std::shared_ptr<Run> r = run;
    while (r->active.load() < r->threads && r->takeable()) {
        r->active.fetch_add(1);
        r->queueTask(r);
    }
}

void AreaEngine::stop()
{
    if (!run)
        return;
    run->cancel.store(true);
    run->waitForTasks();
    run.reset();
    // Passes queued for the run find another generation.
    ++generation;
}

void AreaEngine::handOnRow(int g)
{
    if (!run || g != generation)
        return;
    const std::shared_ptr<Run> r = run;
    r->passQueued.store(false);
    // Rows are handed on in order: a row that is ready waits for those before it. One row per
    // pass of the event loop: recording a row (a row of text for a spectra file) takes a while,
    // and the window's events are taken between rows however many rows are ready.
    const int row = r->handedOn.load();
    if (row < r->rows && r->ready[row].load()) {
        const QVector<double> values = std::move(r->values[row]);
        emit rowDone(row, values);
        if (run != r)
            return; // stopped, or another run started, from a slot
        r->handedOn.store(row + 1);
        if (row + 1 < r->rows && r->ready[row + 1].load())
            r->askForPass();
    }
    if (r->handedOn.load() < r->rows) {
        startTasks();
        return;
    }
    r->waitForTasks();
    run.reset();
    ++generation;
    emit finished();
}
