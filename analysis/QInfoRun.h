#ifndef ANALYSIS_QINFORUN_H
#define ANALYSIS_QINFORUN_H

#include "analysis/AreaRun.h"

class QInfoAreaWork;

// The Q-info collection: edge energy, jump and highest point of every block's spectrum over the
// walk, with summary statistics, written to "qinfo.dat" in the working directory at the end.
class QInfoRun : public AreaRun {
    Q_OBJECT
public:
    explicit QInfoRun(QObject* parent = nullptr);
    // Collects over walk; without a walk (no frames) writes the file of no blocks at once.
    void start(const ScanIter* walk, std::shared_ptr<const QInfoAreaWork> work, Completion done);

protected:
    void takeRow(ScanIter at, const QVector<double>& values, bool last) override;
    Completion::End finish() override;

private:
    ScanIter scan;
    // The rows so far, walk order, each as the engine handed it on: one vector growing over a whole
    // detector would be copied whole, on the window's thread, every time it grows.
    QVector<QVector<double>> rows;
};

#endif
