#include "mainwindow/BlockSpectraRun.h"

#include "analysis/BlockSpectraWork.h"
#include "mainwindow/BlockSpectraFile.h"

#include <QDebug>

BlockSpectraRun::BlockSpectraRun(QObject* parent)
    : AreaRun(parent)
{
}

BlockSpectraRun::~BlockSpectraRun() = default;

void BlockSpectraRun::start(const ScanIter& walk, std::unique_ptr<BlockSpectraFile> f, std::shared_ptr<const BlockSpectraWork> work, Completion done)
{
    file = std::move(f);
    per = work->outputs();
    if (!run(walk, std::move(work), std::move(done)))
        file.reset();
}

void BlockSpectraRun::takeRow(ScanIter at, const QVector<double>& values, bool)
{
    if (!file)
        return;
    qDebug() << "Save Xafs Spectra : Progress" << double(at.cy - at.y0) / double(at.y1 - at.y0) * 100;
    file->addRow(at, values, per);
}

// The rows still being formatted and the file's last bytes are waited for off the window's thread.
Completion::End BlockSpectraRun::finish()
{
    const std::shared_ptr<BlockSpectraFile> f(std::move(file));
    if (!f)
        return Completion::End::Failed;
    endAside([f](const std::atomic<bool>& cancelled) {
        if (f->commit(&cancelled))
            return Completion::End::Done;
        return cancelled ? Completion::End::Stopped : Completion::End::Failed;
    });
    return Completion::End::Done;
}

// A stopped save leaves the old file as it was.
void BlockSpectraRun::stopped() { file.reset(); }
