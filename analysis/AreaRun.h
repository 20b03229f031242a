#ifndef ANALYSIS_AREARUN_H
#define ANALYSIS_AREARUN_H

#include "analysis/AreaEngine.h"
#include "core/Completion.h"
#include "core/ScanIter.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class AreaWork;

// One area analysis from its start to its end: each kind starts the engine with its work, records
// the rows as they come into its maps or file, and answers its completion once, when the last row
// is in (finish()) or when it is stopped. A run that is deleted while it goes is stopped without
// an answer.
class AreaRun : public QObject {
    Q_OBJECT
public:
    ~AreaRun() override;
    bool isRunning() const { return engine.isRunning() || aside != nullptr; }
    // Ends a running run at once: no row of it follows; what it recorded stays. Answers Stopped.
    void stop();
    // The engine of the run, whose rowDone comes just before the row is recorded.
    const AreaEngine* areaEngine() const { return &engine; }

signals:
    // The run has ended or was stopped, and answered.
    void ended();

protected:
    explicit AreaRun(QObject* parent);
    // Starts work over walk from its first block; done is answered at its end or stop. False, with
    // done answered Refused, when the engine runs already.
    bool run(const ScanIter& walk, std::shared_ptr<const AreaWork> work, Completion done);
    // A row in walk order: at centred on its row (at.cy) and its first block (at.cx); last for the
    // walk's last row.
    virtual void takeRow(ScanIter at, const QVector<double>& values, bool last) = 0;
    // After the last row; how the run ended.
    virtual Completion::End finish() = 0;
    // After a stop.
    virtual void stopped() { }
    // Ends a run that has nothing to walk at once, as after its last row.
    void endAtOnce(Completion answer);
    // For an end too heavy for the window's thread (writing a file): called from finish(), whose
    // own result then counts for nothing, rest runs on the pool and its result ends the run, after
    // then has run on the window's thread. The run goes on until then; a stop meanwhile sets
    // cancelled, waits for rest and answers Stopped.
    using Aside = std::function<Completion::End(const std::atomic<bool>& cancelled)>;
    void endAside(Aside rest, std::function<void()> then = nullptr);

private:
    void endNow(Completion::End how);

    AreaEngine engine;
    Completion completion;
    QFutureWatcher<Completion::End>* aside = nullptr; // of the running end on the pool; child
    std::shared_ptr<std::atomic<bool>> asideCancelled;
    // Takes the running end off the pool: cancelled and waited for.
    void dropAside();
};

#endif
