// The two-dimensional mappings: LCF, element and residual-absorption maps, computed by the area
// engine on the thread pool; here only their start, stop, progress and recording.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/AreaEngine.h"
#include "analysis/ElemCtrl.h"
#include "analysis/ElemsAreaWork.h"
#include "analysis/LCFAreaWork.h"
#include "analysis/LCFReference.h"
#include "analysis/RAAreaWork.h"
#include "core/Log.h"
#include "core/TiffData.h"

#include <QDebug>

#include <algorithm>

namespace {

void resetAndNumber(const QVector<Analyzed2DRes*>& maps, const ScanIter& area)
{
    for (int i = 0; i < maps.size(); ++i) {
        maps[i]->setNo(i);
        maps[i]->resetArea(area);
    }
}

} // namespace

void Body::setupMappingConnections()
{
    connect(analyzer, &Analyzer::askAnalyze, this, &Body::startLCF2DAnalysis);
    connect(analyzer, &Analyzer::askAnalyzeElems, this, &Body::startElems2DAnalysis);
    connect(analyzer, &Analyzer::askRAAnalyze, this, &Body::startRA2DAnalysis);
}

bool Body::beginMapping(bool elems)
{
    if (busy2D) {
        // Either button stops whichever kind runs.
        if (elems)
            stopElems2DAnalysis();
        else
            stop2DAnalysis();
        return false;
    }
    if (i1Frames.isEmpty() || areaEngine->isRunning()) {
        if (areaEngine->isRunning())
            qDebug() << "An area analysis is running: no mapping until it ends";
        answerBatchLine(inBatchLine);
        return false;
    }
    busy2D = true;
    elemsMapping = elems;
    analyzer->setContAccess(true);
    setMappingProgress(0);
    setupScanArea(elems ? elemsScan : lcfScan);
    return true;
}

void Body::startLCF2DAnalysis()
{
    if (!beginMapping(false))
        return;
    logMsg(QStringLiteral("2da 1:"));
    lcfResMaps.clear();
    for (int i = 0; i < analyzer->mapsPerRef; ++i)
        for (LCFReference* row : analyzer->lcfRefs)
            lcfResMaps.append(row->maps.value(i, nullptr));
    lcfResMaps.removeAll(nullptr);
    resetAndNumber(lcfResMaps, lcfScan);
    logMsg(QStringLiteral("2da 2:"));
    // The rows as they are now fill the maps to the end: a row added meanwhile takes nothing.
    const LCFFit fit(analyzer->lcfInputs(), analyzer->isMLCF());
    lcfRowMaps.clear();
    for (int row : fit.rowsInUse())
        lcfRowMaps.append(analyzer->lcfRefs[row]->maps);
    startAreaRun(AreaRun::Lcf, lcfScan, std::make_shared<LCFAreaWork>(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), fit));
}

void Body::startElems2DAnalysis()
{
    if (!beginMapping(true))
        return;
    resetAndNumber(elemsResMaps(), elemsScan);
    QVector<bool> use;
    QVector<double> stdRatios;
    analyzer->elemsStandard(use, stdRatios);
    elemsRows = analyzer->elems.size();
    startAreaRun(AreaRun::Elems, elemsScan,
        std::make_shared<ElemsAreaWork>(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), analyzer->elemsConditions(), use, stdRatios));
}

void Body::stop2DAnalysis()
{
    const bool byBatch = stopMapping();
    logMsg(QStringLiteral("2da 4:"));
    answerBatchLine(inBatchLine || byBatch);
}

void Body::stopElems2DAnalysis()
{
    const bool byBatch = stopMapping();
    answerBatchLine(inBatchLine || byBatch);
}

bool Body::stopMapping()
{
    const bool byBatch = stopAreaRun();
    busy2D = false;
    analyzer->setContAccess(false);
    return byBatch;
}

void Body::answerBatchLine(bool byBatch)
{
    if (byBatch)
        emit finishBatchExec();
}

void Body::recordMappingRow(ScanIter at, const QVector<double>& values, bool last)
{
    recordMappingBlocks(at, values);
    if (last)
        return;
    if (analyzer->mapsFollowRows(elemsMapping))
        generateMappingImages();
    at.cy += at.ystep;
    setMappingProgress(at.rowProgress());
}

void Body::recordMappingBlocks(ScanIter at, const QVector<double>& values)
{
    const int n = at.blocksPerRow();
    at.cx = at.cxFirst;
    if (!elemsMapping) {
        const int per = 1 + 2 * lcfRowMaps.size();
        for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
            const double* v = values.constData() + b * per;
            // An unfitted block keeps 0.
            if (v[0] == 0)
                continue;
            for (int k = 0; k < lcfRowMaps.size(); ++k) {
                const QList<Analyzed2DRes*>& maps = lcfRowMaps[k];
                if (maps.size() < 2)
                    continue;
                maps[0]->setData(at.cx, at.cy, at.xw, at.yw, v[1 + 2 * k]);
                maps[1]->setData(at.cx, at.cy, at.xw, at.yw, v[2 + 2 * k]);
            }
        }
        return;
    }
    // A block centred outside the image has an empty spectrum; its values, background values
    // throughout, fill the block's pixels inside the image like any block without an edge. The
    // values go to the panel's rows as they are now: rows rebuilt meanwhile take what fits them.
    const int rows = elemsRows;
    const int per = ElemCtrl::mapKinds * rows + 2;
    const int live = std::min(rows, static_cast<int>(analyzer->elems.size()));
    for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * per;
        for (int k = 0; k < ElemCtrl::mapKinds; ++k)
            for (int i = 0; i < live; ++i)
                analyzer->elems[i]->map(k)->setData(at.cx, at.cy, at.xw, at.yw, v[k * rows + i]);
        // A block whose ratios give no correlation takes 0, as the panel's own rebuild of the
        // correlation maps gives it.
        const double c = v[per - 1];
        analyzer->elemsCorMap.setData(at.cx, at.cy, at.xw, at.yw, c);
        analyzer->elemsCorThMap.setData(at.cx, at.cy, at.xw, at.yw, c >= analyzer->corTh ? c : 0.0);
    }
}

void Body::finishMapping()
{
    generateMappingImages();
    dispA->update();
    busy2D = false;
    analyzer->setContAccess(false);
    setMappingProgress(100);
    if (!elemsMapping)
        logMsg(QStringLiteral("2da 3:"));
}

void Body::generateMappingImages()
{
    if (elemsMapping)
        generateElemsResImages();
    else
        generateResImages();
}

void Body::setMappingProgress(double perCent)
{
    if (elemsMapping)
        analyzer->setElemsProgress(perCent);
    else
        analyzer->setProgress(perCent);
}

void Body::generateResImages()
{
    for (Analyzed2DRes* m : lcfResMaps)
        m->genImg();
    dispA->overlayer = analyzer->currentResultMap();
}

QVector<Analyzed2DRes*> Body::elemsResMaps() const
{
    QVector<Analyzed2DRes*> maps;
    for (int k = 0; k < ElemCtrl::mapKinds; ++k)
        for (ElemCtrl* row : analyzer->elems)
            maps.append(row->map(k));
    maps << &analyzer->elemsCorMap << &analyzer->elemsCorThMap;
    return maps;
}

void Body::generateElemsResImages()
{
    for (Analyzed2DRes* m : elemsResMaps())
        m->genImg();
    dispA->overlayer = analyzer->currentResultMap();
}

void Body::setupResAnalysisImage()
{
    if (Analyzed2DRes* m = analyzer->currentResultMap())
        m->genImg();
}

void Body::startRA2DAnalysis()
{
    if (stopAreaRunOf(AreaRun::RA))
        return;
    if (refuseWhileAreaRuns("residual-absorption mapping") || !setupScanArea(raScan)) {
        answerBatchLine(inBatchLine);
        return;
    }
    raFactor = analyzer->typedRaFactor();
    raEnergy = analyzer->typedRaEnergy();
    for (Analyzed2DRes* m : { &analyzer->raDMutMap, &analyzer->raRestMap, &analyzer->raRatioMap }) {
        m->resetArea(raScan);
        m->setNo(-1);
    }
    startAreaRun(AreaRun::RA, raScan, std::make_shared<RAAreaWork>(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), raEnergy, raFactor));
}

void Body::recordRARow(ScanIter at, const QVector<double>& values)
{
    if (at.cy != at.cyFirst)
        qDebug() << "RA row" << at.cy;
    const int n = at.blocksPerRow();
    at.cx = at.cxFirst;
    for (int b = 0; b < n && 2 * b + 1 < values.size(); ++b, at.cx += at.xstep) {
        analyzer->raDMutMap.setData(at.cx, at.cy, at.xw, at.yw, values[2 * b]);
        analyzer->raRestMap.setData(at.cx, at.cy, at.xw, at.yw, values[2 * b + 1]);
    }
}

void Body::generateRAResImage()
{
    Analyzed2DRes& dmut = analyzer->raDMutMap;
    Analyzed2DRes& rest = analyzer->raRestMap;
    Analyzed2DRes& ratio = analyzer->raRatioMap;
    const int w = rest.area.W;
    const int h = rest.area.H;
    if (h > 0 && w > 0) {
        double minRest = 1e300;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                minRest = std::min(minRest, rest.valueAt(x, y));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double d = rest.valueAt(x, y) - minRest;
                ratio.setData(x, y, 0, 0, d / (dmut.valueAt(x, y) + d));
            }
        }
    }
    dmut.genImg();
    rest.genImg();
    ratio.genImg();
    dispA->overlayer = analyzer->currentResultMap();
}
