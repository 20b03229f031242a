// The two-dimensional mappings: LCF and element maps filled block by block through the analysis
// panel's fitting worker, one request in flight, and the residual-absorption maps computed here.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "core/Log.h"
#include "core/TiffData.h"

#include <QDebug>

#include <algorithm>

namespace {

// Progress of a walk whose new row has just begun, in per cent of the area's height.
double rowProgress(const ScanIter& s) { return double(s.cy - s.y0) / double(s.y1 - s.y0) * 100; }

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
    connect(analyzer, &Analyzer::finished, this, &Body::analyzeASpectrumFinished);
    connect(analyzer, &Analyzer::askAnalyzeElems, this, &Body::startElems2DAnalysis);
    connect(analyzer, &Analyzer::analyzeElemsFinished, this, &Body::analyzeElemsFinished);
    connect(analyzer, &Analyzer::askRAAnalyze, this, &Body::startRA2DAnalysis);
    // The panel announces a correlation only when the answer gives one; this connection is made
    // after the panel's own, so the flag is set once the panel shows it.
    connect(analyzer, &Analyzer::setNewCorrelation, this, [this](double) { correlationFresh = true; });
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
    if (i1Frames.isEmpty()) {
        answerBatchLine(inBatchLine);
        return false;
    }
    busy2D = true;
    elemsMapping = elems;
    mappingByBatch = inBatchLine;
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
    analyzeAPoint(lcfScan);
}

void Body::startElems2DAnalysis()
{
    if (!beginMapping(true))
        return;
    elemsResMaps.clear();
    for (int k = 0; k < ElemCtrl::mapKinds; ++k)
        for (ElemCtrl* row : analyzer->elems)
            elemsResMaps.append(row->map(k));
    elemsResMaps << &analyzer->elemsCorMap << &analyzer->elemsCorThMap;
    resetAndNumber(elemsResMaps, elemsScan);
    analyzeAPoint(elemsScan);
}

void Body::stop2DAnalysis()
{
    busy2D = false;
    analyzer->setContAccess(false);
    logMsg(QStringLiteral("2da 4:"));
    answerBatchLine(inBatchLine || mappingByBatch);
}

void Body::stopElems2DAnalysis()
{
    busy2D = false;
    analyzer->setContAccess(false);
    answerBatchLine(inBatchLine || mappingByBatch);
}

void Body::answerBatchLine(bool byBatch)
{
    mappingByBatch = false;
    if (byBatch)
        emit finishBatchExec();
}

void Body::analyzeAPoint(ScanIter& it)
{
    const double eCorr = eShiftMap.valueAt(it.cx, it.cy);
    const XafsSpectrum xs(xafsSpectrumAt(it.cx, it.cy, it.xw, it.yw), targetVictoreen(), eCorr);
    // The request of the running kind, whatever mode the panel's buttons show.
    if (elemsMapping)
        analyzer->requestElems(xs);
    else
        analyzer->requestLCF(xs);
    correlationFresh = false;
    ++answersDue;
}

bool Body::countDownAnswer()
{
    answersDue = std::max(0, answersDue - 1);
    return answersDue == 0;
}

// A cursor request carries the continuous-access flag clear; an answer that leaves others due
// belongs to a request that a stopped mapping left in flight.
void Body::analyzeASpectrumFinished()
{
    if (analyzer->lastLcfResult.contAccess && countDownAnswer() && busy2D && !elemsMapping) {
        recordResForAPoint();
        advanceMapping();
    }
}

void Body::analyzeElemsFinished()
{
    const bool mine = analyzer->lastElemsResult.contAccess && countDownAnswer() && busy2D && elemsMapping;
    if (mine)
        recordElemsResForAPoint();
    // The flag tells of this answer only.
    correlationFresh = false;
    if (mine)
        advanceMapping();
}

void Body::advanceMapping()
{
    ScanIter& s = elemsMapping ? elemsScan : lcfScan;
    bool newRow = false;
    if (s.next(&newRow)) {
        if (newRow) {
            if (elemsMapping && analyzer->ElemsDispOnTime->isChecked())
                generateElemsResImages();
            if (!elemsMapping && analyzer->DispOnTime->isChecked())
                generateResImages();
            setMappingProgress(rowProgress(s));
        }
        analyzeAPoint(s);
        return;
    }
    if (elemsMapping)
        generateElemsResImages();
    else
        generateResImages();
    dispA->update();
    busy2D = false;
    analyzer->setContAccess(false);
    setMappingProgress(100);
    if (!elemsMapping)
        logMsg(QStringLiteral("2da 3:"));
    answerBatchLine(mappingByBatch);
}

void Body::setMappingProgress(double perCent)
{
    if (elemsMapping)
        analyzer->setElemsProgress(perCent);
    else
        analyzer->setProgress(perCent);
}

void Body::recordResForAPoint()
{
    const LCFResult& r = analyzer->lastLcfResult;
    if (!r.fitted)
        return;
    const ScanIter& s = lcfScan;
    const int n = std::min({ r.rows.size(), r.lcfAmounts.size(), r.lcfFractions.size() });
    for (int k = 0; k < n; ++k) {
        const int row = r.rows[k];
        if (row < 0 || row >= analyzer->lcfRefs.size())
            continue;
        const QList<Analyzed2DRes*>& maps = analyzer->lcfRefs[row]->maps;
        if (maps.size() < 2)
            continue;
        maps[0]->setData(s.cx, s.cy, s.xw, s.yw, r.lcfAmounts[k]);
        maps[1]->setData(s.cx, s.cy, s.xw, s.yw, r.lcfFractions[k]);
    }
}

void Body::recordElemsResForAPoint()
{
    // A block centred outside the image has an empty spectrum; its answer, background values
    // throughout, fills the block's pixels inside the image like any block without an edge.
    const ScanIter& s = elemsScan;
    const ElemsResult& r = analyzer->lastElemsResult;
    const QVector<double>* kinds[ElemCtrl::mapKinds] = { &r.elemDmut, &r.elemRatio, &r.elemMuAbove, &r.elemMuBelow, &r.elemEdgeShift, &r.elemROI, &r.elemNROI };
    for (int k = 0; k < ElemCtrl::mapKinds; ++k) {
        const int n = std::min(kinds[k]->size(), analyzer->elems.size());
        for (int i = 0; i < n; ++i)
            analyzer->elems[i]->map(k)->setData(s.cx, s.cy, s.xw, s.yw, kinds[k]->at(i));
    }
    // The panel keeps its last correlation when an answer gives none; such a block takes 0, as
    // the panel's own rebuild of the correlation maps gives it.
    const double c = correlationFresh ? analyzer->correlation : 0.0;
    analyzer->elemsCorMap.setData(s.cx, s.cy, s.xw, s.yw, c);
    analyzer->elemsCorThMap.setData(s.cx, s.cy, s.xw, s.yw, c >= analyzer->corTh ? c : 0.0);
}

void Body::generateResImages()
{
    for (Analyzed2DRes* m : lcfResMaps)
        m->genImg();
    dispA->overlayer = analyzer->currentResultMap();
}

void Body::generateElemsResImages()
{
    for (Analyzed2DRes* m : elemsResMaps)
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
    if (!setupScanArea(raScan))
        return;
    raFactor = analyzer->RAFactor->text().toDouble();
    raEnergy = analyzer->RAAtEV->text().toDouble();
    for (Analyzed2DRes* m : { &analyzer->raDMutMap, &analyzer->raRestMap, &analyzer->raRatioMap }) {
        m->resetArea(raScan);
        m->setNo(-1);
    }
    runRA2DAnalysis();
}

void Body::runRA2DAnalysis()
{
    ScanIter& s = raScan;
    const bool victoreen = targetVictoreen();
    bool newRow = false;
    do {
        if (newRow)
            qDebug() << "RA row" << s.cy;
        const XafsSpectrum xs(xafsSpectrumAt(s.cx, s.cy, s.xw, s.yw), victoreen, eShiftMap.valueAt(s.cx, s.cy));
        const double pre = xs.pre.valueAt(raEnergy);
        const double post = xs.post.valueAt(raEnergy);
        const double dmut = post - pre;
        analyzer->raDMutMap.setData(s.cx, s.cy, s.xw, s.yw, dmut);
        analyzer->raRestMap.setData(s.cx, s.cy, s.xw, s.yw, pre - raFactor * dmut);
    } while (s.next(&newRow));
    generateRAResImage();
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
