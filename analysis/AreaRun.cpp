/*
 * Takes one area analysis from its start to its answer. Rows from the engine reach takeRow() in
 * walk order, then finish() either gives the result directly or hands the rest to the pool through
 * endAside(), in which case the watcher delivers it. A stop silences whichever of the two is going
 * before it answers Stopped.
 */
#include "analysis/AreaRun.h"

#include "analysis/AreaWork.h"

#include <QtConcurrent>

#include <utility>

AreaRun::AreaRun(QObject* parent)
    : QObject(parent)
{
    connect(&engine, &AreaEngine::rowDone, this, [this](int row, const QVector<double>& values) {
        ScanIter at = engine.walk();
        at.cy = at.cyFirst + row * at.ystep;
        at.cx = at.cxFirst;
        takeRow(at, values, row + 1 >= at.rowCount());
    });
    connect(&engine, &AreaEngine::finished, this, [this] {
        const Completion::End how = finish();
        if (!aside)
            endNow(how);
    });
}

AreaRun::~AreaRun()
{
    engine.stop();
    dropAside();
}

bool AreaRun::run(const ScanIter& walk, std::shared_ptr<const AreaWork> work, Completion answer)
{
    if (!engine.start(walk, std::move(work))) {
        answer.fire(Completion::End::Refused);
        return false;
    }
    // Stored after start() yet in time: even a walk without rows ends through a queued pass of the
    // event loop.
    completion = std::move(answer);
    return true;
}

void AreaRun::stop()
{
    if (!isRunning())
        return;
    engine.stop();
    dropAside();
    stopped();
    // Emptied before it fires, so a new run begun from the answer keeps its own completion.
    const Completion answer = std::exchange(completion, Completion());
    answer.fire(Completion::End::Stopped);
    emit ended();
}

void AreaRun::endAtOnce(Completion answer)
{
    completion = std::move(answer);
    const Completion::End how = finish();
    if (!aside)
        endNow(how);
}

void AreaRun::endAside(Aside rest, std::function<void()> then)
{
    asideCancelled = std::make_shared<std::atomic<bool>>(false);
    aside = new QFutureWatcher<Completion::End>(this);
    connect(aside, &QFutureWatcherBase::finished, this, [this, then] {
        const Completion::End how = aside->result();
        aside->deleteLater();
        // Cleared before then() and the answer, so this end no longer counts as running when they
        // are called.
        aside = nullptr;
        if (then)
            then();
        endNow(how);
    });
    const std::shared_ptr<std::atomic<bool>> cancelled = asideCancelled;
    aside->setFuture(QtConcurrent::run([rest, cancelled] { return rest(*cancelled); }));
}

void AreaRun::dropAside()
{
    if (!aside)
        return;
    asideCancelled->store(true);
    // Cut first, so the end of the task waited for below cannot answer a second time.
    aside->disconnect(this);
    aside->waitForFinished();
    aside->deleteLater();
    aside = nullptr;
}

void AreaRun::endNow(Completion::End how)
{
    const Completion answer = std::exchange(completion, Completion());
    answer.fire(how);
    emit ended();
}
