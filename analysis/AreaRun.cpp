#include "analysis/AreaRun.h"

#include "analysis/AreaWork.h"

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
    connect(&engine, &AreaEngine::finished, this, [this] { endNow(finish()); });
}

AreaRun::~AreaRun() { engine.stop(); }

bool AreaRun::run(const ScanIter& walk, std::shared_ptr<const AreaWork> work, Completion answer)
{
    if (!engine.start(walk, std::move(work))) {
        answer.fire(Completion::End::Refused);
        return false;
    }
    completion = std::move(answer);
    return true;
}

void AreaRun::stop()
{
    if (!engine.isRunning())
        return;
    engine.stop();
    stopped();
    const Completion answer = std::exchange(completion, Completion());
    answer.fire(Completion::End::Stopped);
    emit ended();
}

void AreaRun::endAtOnce(Completion answer)
{
    completion = std::move(answer);
    endNow(finish());
}

void AreaRun::endNow(Completion::End how)
{
    const Completion answer = std::exchange(completion, Completion());
    answer.fire(how);
    emit ended();
}
