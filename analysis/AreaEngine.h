#ifndef ANALYSIS_AREAENGINE_H
#define ANALYSIS_AREAENGINE_H

#include "core/ScanIter.h"

#include <QObject>
#include <QVector>

#include <memory>

class AreaWork;

// Runs an area analysis on Qt's global thread pool: a task a row, as many at once as the pool has
// threads, takes the walk's rows in walk order with one of the run's sets of buffers (one a
// thread, kept for the whole run); each row's values land in a slot of their own and are handed
// on in walk order, so the numbers never depend on the number of threads. The window's thread
// only starts a run and takes the rows as they come, one per pass of its event loop. Every block
// checks the cancel flag, so stop() returns within one block's work.
class AreaEngine : public QObject {
    Q_OBJECT
public:
    explicit AreaEngine(QObject* parent = nullptr);
    ~AreaEngine() override;

    // Starts work over walk (from its first block); false, and nothing starts, while a run goes.
    bool start(const ScanIter& walk, std::shared_ptr<const AreaWork> work);
    // Ends the run: no block starts after it returns and no signal of the run follows.
    void stop();
    bool isRunning() const { return run != nullptr; }
    const ScanIter& walk() const { return area; }

    // The values of every block of walk, row after row, on the pool; the caller's thread waits.
    static QVector<double> runAll(const ScanIter& walk, const AreaWork& work);
    // The same for `count` rows of walk from row `first` (fewer at the walk's end), one list a row.
    static QVector<QVector<double>> runRows(const ScanIter& walk, const AreaWork& work, int first, int count);
    // Bytes of row values a run holds at most (or the rows that keep every thread busy) beyond
    // those handed on, while rows of many values are computed ahead of the window.
    static constexpr double batchBytes = 32.0 * 1024 * 1024;

    struct Run;

signals:
    // In walk order; the row's centre is walk().cyFirst + row * walk().ystep.
    void rowDone(int row, const QVector<double>& values);
    // After the last row of a run that was not stopped.
    void finished();

private:
    void handOnRow(int generation);
    void startTasks();

    ScanIter area;
    std::shared_ptr<Run> run; // the running run
    int generation = 0; // of the running run: passes queued for an earlier one are dropped
};

#endif
