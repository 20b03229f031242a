#ifndef MAINWINDOW_BLOCKSPECTRARUN_H
#define MAINWINDOW_BLOCKSPECTRARUN_H

#include "analysis/AreaRun.h"

#include <memory>

class BlockSpectraFile;
class BlockSpectraWork;

// A per-block spectra save: the rows go into the file as they come; the target is replaced at the
// end (answered Done, or Failed when not every byte arrived), a stop leaves it as it was.
class BlockSpectraRun : public AreaRun {
    Q_OBJECT
public:
    explicit BlockSpectraRun(QObject* parent = nullptr);
    ~BlockSpectraRun() override;
    // file: opened, over walk.
    void start(const ScanIter& walk, std::unique_ptr<BlockSpectraFile> file, std::shared_ptr<const BlockSpectraWork> work, Completion done);

protected:
    void takeRow(ScanIter at, const QVector<double>& values, bool last) override;
    Completion::End finish() override;
    void stopped() override;

private:
    std::unique_ptr<BlockSpectraFile> file;
    int per = 0; // values per block
};

#endif
