#ifndef ANALYSIS_AREARUN_H
#define ANALYSIS_AREARUN_H

#include "analysis/AreaEngine.h"
#include "core/Completion.h"
#include "core/ScanIter.h"

#include <QObject>
#include <QVector>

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
    bool isRunning() const { return engine.isRunning(); }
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

private:
    void endNow(Completion::End how);

    AreaEngine engine;
    Completion completion;
};

#endif
