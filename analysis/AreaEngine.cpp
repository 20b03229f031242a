#include "analysis/AreaEngine.h"

#include "analysis/AreaWork.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

// One row of a run; copies share the work and the flag.
struct RowTask {
    using result_type = QVector<double>;
    ScanIter walk;
    std::shared_ptr<const AreaWork> work;
    std::shared_ptr<std::atomic<bool>> cancel;
    QVector<double> operator()(int row) const { return work->runRow(walk, row, cancel.get()); }
};

QVector<int> rowList(int first, int count)
{
    QVector<int> r(std::max(0, count));
    for (int i = 0; i < r.size(); ++i)
        r[i] = first + i;
    return r;
}

} // namespace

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
    count = std::min(count, w.rowCount() - first);
    // The work outlives the call; the task only borrows it.
    const std::shared_ptr<const AreaWork> borrowed(&work, [](const AreaWork*) {});
    return QtConcurrent::blockingMapped<QVector<QVector<double>>>(rowList(first, count), RowTask { w, borrowed, nullptr });
}

bool AreaEngine::start(const ScanIter& walk, std::shared_ptr<const AreaWork> work)
{
    if (watcher)
        return false;
    area = walk;
    area.restart();
    nextRow = 0;
    rows = area.rowCount();
    cancel = std::make_shared<std::atomic<bool>>(false);
    runWork = std::move(work);
    // A batch's rows stay in its future until the batch has been handed on: rows of many values
    // (the block spectra of a spectra file) go in batches of about batchBytes, enough rows to keep
    // every thread busy; rows of a few values a block go in one batch.
    const double rowBytes = double(sizeof(double)) * runWork->outputs() * area.blocksPerRow();
    const int enough = 2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    batchRows = rows;
    if (rowBytes * rows > batchBytes)
        batchRows = std::min(rows, std::max(enough, static_cast<int>(batchBytes / std::max(1.0, rowBytes))));
    startBatch(0);
    return true;
}

void AreaEngine::startBatch(int first)
{
    batchFirst = first;
    batchEnd = std::min(rows, first + batchRows);
    watcher = new QFutureWatcher<QVector<double>>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, &AreaEngine::takeReadyRows);
    connect(watcher, &QFutureWatcherBase::finished, this, &AreaEngine::takeReadyRows);
    watcher->setFuture(QtConcurrent::mapped(rowList(first, batchEnd - first), RowTask { area, runWork, cancel }));
}

void AreaEngine::stop()
{
    if (!watcher)
        return;
    cancel->store(true);
    watcher->future().cancel();
    watcher->disconnect(this);
    watcher->waitForFinished();
    // Signals already queued by the watcher die with it; it may be the sender of the slot
    // that stops the run.
    watcher->deleteLater();
    watcher = nullptr;
    runWork.reset();
}

void AreaEngine::takeReadyRows()
{
    // The watcher's signals only ask for a pass; several of them queued together give one.
    if (passQueued)
        return;
    passQueued = true;
    QMetaObject::invokeMethod(this, &AreaEngine::handOnRow, Qt::QueuedConnection);
}

void AreaEngine::handOnRow()
{
    passQueued = false;
    // Rows are handed on in order: a row that is ready waits for those before it. One row per
    // pass of the event loop: recording a row (a row of text for a spectra file) takes a while,
    // and the window's events are taken between rows however many rows are ready.
    if (watcher && nextRow < batchEnd && watcher->future().isResultReadyAt(nextRow - batchFirst)) {
        const int row = nextRow++;
        const QVector<double> values = watcher->future().resultAt(row - batchFirst);
        emit rowDone(row, values);
        if (watcher && nextRow < batchEnd) {
            if (watcher->future().isResultReadyAt(nextRow - batchFirst))
                takeReadyRows();
            return;
        }
    }
    if (watcher && nextRow >= batchEnd && watcher->isFinished()) {
        watcher->disconnect(this);
        watcher->deleteLater();
        watcher = nullptr;
        if (batchEnd < rows) {
            startBatch(batchEnd);
            return;
        }
        runWork.reset();
        emit finished();
    }
}
