#include "analysis/AreaEngine.h"

#include "analysis/AreaWork.h"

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
    watcher = new QFutureWatcher<QVector<double>>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, &AreaEngine::takeReadyRows);
    connect(watcher, &QFutureWatcherBase::finished, this, &AreaEngine::takeReadyRows);
    watcher->setFuture(QtConcurrent::mapped(rowList(0, rows), RowTask { area, std::move(work), cancel }));
    return true;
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
    if (watcher && nextRow < rows && watcher->future().isResultReadyAt(nextRow)) {
        const int row = nextRow++;
        const QVector<double> values = watcher->future().resultAt(row);
        emit rowDone(row, values);
        if (watcher && nextRow < rows) {
            if (watcher->future().isResultReadyAt(nextRow))
                takeReadyRows();
            return;
        }
    }
    if (watcher && nextRow >= rows && watcher->isFinished()) {
        watcher->deleteLater();
        watcher = nullptr;
        emit finished();
    }
}
