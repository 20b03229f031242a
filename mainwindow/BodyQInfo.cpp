// The start of the Q-info collection (the run, analysis/QInfoRun.cpp, writes "qinfo.dat").
#include "mainwindow/Body.h"

#include "analysis/Analyzer2.h"
#include "analysis/QInfoAreaWork.h"
#include "analysis/QInfoRun.h"

void Body::setupQInfoCollector()
{
    // Without a parent this is a window of its own, outside Qt's parent-child deletion.
    analyzer2 = new Analyzer2(nullptr);
    connect(ShowAnalyzer2, &QPushButton::clicked, analyzer2, &QWidget::show);
    connect(analyzer2, &Analyzer2::startCollectQInfo, this, &Body::startCollectQInfo);
}

void Body::startCollectQInfo()
{
    const Completion done;
    if (stopRunOf(QInfoRun::staticMetaObject, done) || refuseRun("Q-info collection", done))
        return;
    auto* r = new QInfoRun(this);
    adoptRun(r);
    ScanIter walk;
    const bool frames = setupScanArea(walk);
    // Without a scan area the run still starts, with a null walk. Otherwise the pointer refers to
    // a local, so it is valid only until this function returns.
    r->start(frames ? &walk : nullptr, std::make_shared<QInfoAreaWork>(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen()), done);
}
