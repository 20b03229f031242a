// The starts and stops of the two-dimensional LCF, element and residual-absorption mappings; the
// runs themselves (mainwindow/MappingRuns.cpp) record the maps.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/EnergyShiftGrid.h"
#include "core/Log.h"
#include "mainwindow/MappingRuns.h"

#include <QDebug>

void Body::setupMappingConnections()
{
    // The lambdas call the slots without an argument so that the default Completion applies; a
    // direct member-pointer connection would not fill it in.
    connect(analyzer, &Analyzer::askAnalyze, this, [this] { startLCF2DAnalysis(); });
    connect(analyzer, &Analyzer::askAnalyzeElems, this, [this] { startElems2DAnalysis(); });
    connect(analyzer, &Analyzer::askRAAnalyze, this, [this] { startRA2DAnalysis(); });
}

void Body::startLCF2DAnalysis(Completion done) { startMapping(false, done); }

void Body::startElems2DAnalysis(Completion done) { startMapping(true, done); }

void Body::startMapping(bool elems, const Completion& done)
{
    // Either button stops whichever mapping runs.
    if (mappingRuns()) {
        // elems picks only the stop method: both go through stopMapping, so an element request
        // during an LCF mapping ends that mapping and starts nothing.
        if (elems)
            stopElems2DAnalysis(done);
        else
            stop2DAnalysis(done);
        return;
    }
    ScanIter walk;
    if (refuseRun("mapping", done))
        return;
    // refuseRun is handed done, but setupScanArea never sees it, so without a scan area the
    // request has to be completed here.
    if (!setupScanArea(walk)) {
        done.fire();
        return;
    }
    MappingRun* r = nullptr;
    if (elems)
        r = new ElemsMappingRun(analyzer, dispA, this);
    else
        r = new LcfMappingRun(analyzer, dispA, this);
    adoptRun(r);
    r->start(walk, blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), done);
}

void Body::stop2DAnalysis(Completion done)
{
    // The result is ignored: done fires even when no mapping was running.
    stopMapping();
    logMsg(QStringLiteral("2da 4:"));
    done.fire();
}

void Body::stopElems2DAnalysis(Completion done)
{
    stopMapping();
    done.fire();
}

bool Body::stopMapping()
{
    if (!mappingRuns())
        return false;
    run->stop();
    return true;
}

void Body::generateElemsResImages() { ElemsMappingRun::showImagesOf(*analyzer, dispA); }

void Body::setupResAnalysisImage()
{
    if (Analyzed2DRes* m = analyzer->currentResultMap())
        m->genImg();
}

void Body::startRA2DAnalysis(Completion done)
{
    // Tested before refuseRun, so a repeated request stops the residual-absorption run instead of
    // being refused because of it.
    if (stopRunOf(RAMappingRun::staticMetaObject, done))
        return;
    ScanIter walk;
    if (refuseRun("residual-absorption mapping", done))
        return;
    if (!setupScanArea(walk)) {
        done.fire();
        return;
    }
    auto* r = new RAMappingRun(analyzer, dispA, this);
    adoptRun(r);
    // The typed energy and factor are read once, here, as the run starts.
    r->start(walk, blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), analyzer->typedRaEnergy(), analyzer->typedRaFactor(), done);
}
