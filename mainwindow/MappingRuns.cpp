#include "mainwindow/MappingRuns.h"

#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/ElemsAreaWork.h"
#include "analysis/LCFAreaWork.h"
#include "analysis/LCFReference.h"
#include "analysis/RAAreaWork.h"
#include "core/ColorScale.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "widgets/ImgDispA.h"

#include <QDebug>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace {

// Each map allocates and clears its own arrays, hundreds of MB over a whole detector: before the
// engine starts, the pool resets the maps side by side while the window waits for them (it may
// paint any of them).
void resetAll(QVector<Analyzed2DRes*> maps, const ScanIter& area)
{
    QtConcurrent::blockingMap(maps, [&area](Analyzed2DRes* m) { m->resetArea(area); });
}

void resetAndNumber(const QVector<Analyzed2DRes*>& maps, const ScanIter& area)
{
    for (int i = 0; i < maps.size(); ++i)
        maps[i]->setNo(i);
    resetAll(maps, area);
}

} // namespace

MappingRun::MappingRun(Analyzer* panel_, ImgDispA* display_, bool elemsSide_, QObject* parent)
    : AreaRun(parent)
    , panel(panel_)
    , display(display_)
    , elemsSide(elemsSide_)
{
}

void MappingRun::begin(const ScanIter& walk)
{
    scan = walk;
    panel->setContAccess(true);
    setProgress(0);
}

void MappingRun::takeRow(ScanIter at, const QVector<double>& values, bool last)
{
    recordBlocks(at, values);
    if (last)
        return;
    if (panel->mapsFollowRows(elemsSide))
        followRows();
    // The progress at the next row.
    at.cy += at.ystep;
    setProgress(at.rowProgress());
}

void MappingRun::followRows()
{
    if (!updating.isEmpty())
        return; // the update under way takes the new rows too
    if (!sinceImages.isValid() || sinceImages.elapsed() >= imagesInterval) {
        updating = shownMaps();
        updatingNext = 0;
        updateNs = 0;
        updateSlice();
        return;
    }
    if (imagesQueued)
        return;
    imagesQueued = true;
    // Dropped with the run; a run that has ended or stopped meanwhile has shown its last image.
    QTimer::singleShot(imagesInterval - sinceImages.elapsed(), this, [this] {
        imagesQueued = false;
        if (areaEngine()->isRunning() && panel->mapsFollowRows(elemsSide))
            followRows();
    });
}

void MappingRun::updateSlice()
{
    // A whole detector's maps recoloured at once would hold the window for hundreds of ms. Between
    // slices the window's thread rests as long as the slice took, so that beside an engine on every
    // core the window's own events are taken between them.
    constexpr qint64 sliceNs = 6'000'000;
    constexpr int rowsPerStep = 32;
    QElapsedTimer took;
    took.start();
    while (updatingNext < updating.size()) {
        if (updating[updatingNext]->refreshImg(rowsPerStep))
            ++updatingNext;
        if (took.nsecsElapsed() >= sliceNs && updatingNext < updating.size()) {
            updateNs += took.nsecsElapsed();
            QTimer::singleShot(int(took.nsecsElapsed() / 1'000'000), Qt::PreciseTimer, this, [this] {
                if (areaEngine()->isRunning())
                    updateSlice();
                else
                    updating.clear();
            });
            return;
        }
    }
    updateNs += took.nsecsElapsed();
    updating.clear();
    display->overlayer = panel->currentResultMap();
    display->update();
    imagesInterval = std::max<qint64>(50, 16 * updateNs / 1'000'000);
    sinceImages.start();
}

Completion::End MappingRun::finish()
{
    updating.clear();
    const QVector<Analyzed2DRes*> maps = shownMaps();
    auto built = std::make_shared<std::vector<Analyzed2DRes::BuiltImage>>(maps.size());
    // What each image is drawn with is taken here: the window may change the bar meanwhile (the
    // image is then made again as it is shown). Each map's values are only read meanwhile.
    QVector<Analyzed2DRes::ImageKey> keys;
    for (Analyzed2DRes* m : maps)
        keys << m->currentKey();
    std::shared_ptr<const ColorMapping> colours;
    if (mainColorBar != nullptr)
        colours = std::make_shared<const ColorMapping>(*mainColorBar);
    endAside(
        [maps, keys, colours, built](const std::atomic<bool>& cancelled) {
            QList<QFuture<void>> parts;
            for (int i = 0; i < maps.size(); ++i)
                parts << QtConcurrent::run([&cancelled, &maps, &keys, &colours, &built, i] {
                    if (!cancelled)
                        (*built)[size_t(i)] = maps[i]->buildImg(keys[i], colours.get());
                });
            for (QFuture<void>& f : parts)
                f.waitForFinished();
            return cancelled ? Completion::End::Stopped : Completion::End::Done;
        },
        [this, maps, built] {
            for (int i = 0; i < maps.size(); ++i)
                maps[i]->installImg(std::move((*built)[size_t(i)]));
            display->overlayer = panel->currentResultMap();
            display->update();
            panel->setContAccess(false);
            setProgress(100);
            imagesShown();
        });
    return Completion::End::Done;
}

void MappingRun::stopped()
{
    updating.clear();
    panel->setContAccess(false);
}

LcfMappingRun::LcfMappingRun(Analyzer* panel_, ImgDispA* display_, QObject* parent)
    : MappingRun(panel_, display_, false, parent)
{
}

void LcfMappingRun::start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Completion done)
{
    begin(walk);
    logMsg(QStringLiteral("2da 1:"));
    maps.clear();
    for (int i = 0; i < panel->mapsPerRef; ++i)
        for (LCFReference* row : panel->lcfRefs)
            maps.append(row->maps.value(i, nullptr));
    maps.removeAll(nullptr);
    resetAndNumber(maps, scan);
    logMsg(QStringLiteral("2da 2:"));
    // The rows as they are now fill the maps to the end: a row added meanwhile takes nothing.
    const LCFFit fit(panel->lcfInputs(), panel->isMLCF());
    rowMaps.clear();
    for (int row : fit.rowsInUse())
        rowMaps.append(panel->lcfRefs[row]->maps);
    auto work = std::make_shared<LCFAreaWork>(stack, shifts, victoreen, fit);
    per = work->outputs();
    run(scan, std::move(work), std::move(done));
}

void LcfMappingRun::recordBlocks(ScanIter at, const QVector<double>& values)
{
    const int n = at.blocksPerRow();
    for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * per;
        if (!LCFAreaWork::fitted(v))
            continue;
        for (int k = 0; k < rowMaps.size(); ++k) {
            const QList<Analyzed2DRes*>& m = rowMaps[k];
            if (m.size() < 2)
                continue;
            m[0]->setData(at.cx, at.cy, at.xw, at.yw, LCFAreaWork::amount(v, k));
            m[1]->setData(at.cx, at.cy, at.xw, at.yw, LCFAreaWork::fraction(v, k));
        }
    }
}

void LcfMappingRun::setProgress(double perCent) { panel->setProgress(perCent); }

void LcfMappingRun::imagesShown() { logMsg(QStringLiteral("2da 3:")); }

ElemsMappingRun::ElemsMappingRun(Analyzer* panel_, ImgDispA* display_, QObject* parent)
    : MappingRun(panel_, display_, true, parent)
{
}

void ElemsMappingRun::start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Completion done)
{
    begin(walk);
    resetAndNumber(mapsOf(*panel), scan);
    QVector<bool> use;
    QVector<double> stdRatios;
    panel->elemsStandard(use, stdRatios);
    work = std::make_shared<ElemsAreaWork>(stack, shifts, victoreen, panel->elemsConditions(), use, stdRatios);
    run(scan, work, std::move(done));
}

QVector<Analyzed2DRes*> ElemsMappingRun::mapsOf(Analyzer& panel)
{
    QVector<Analyzed2DRes*> maps;
    for (int k = 0; k < ElemsResult::kinds; ++k)
        for (ElemCtrl* row : panel.elems)
            maps.append(row->map(k));
    maps << &panel.elemsCorMap << &panel.elemsCorThMap;
    return maps;
}

void ElemsMappingRun::showImagesOf(Analyzer& panel, ImgDispA* display)
{
    for (Analyzed2DRes* m : mapsOf(panel))
        m->genImg();
    display->overlayer = panel.currentResultMap();
}

void ElemsMappingRun::recordBlocks(ScanIter at, const QVector<double>& values)
{
    // A block centred outside the image has an empty spectrum; its values, background values
    // throughout, fill the block's pixels inside the image like any block without an edge. The
    // values go to the panel's rows as they are now: rows rebuilt meanwhile take what fits them.
    const int per = work->outputs();
    const int live = std::min(work->elementRows(), static_cast<int>(panel->elems.size()));
    const int n = at.blocksPerRow();
    for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * per;
        for (int k = 0; k < ElemsResult::kinds; ++k)
            for (int i = 0; i < live; ++i)
                panel->elems[i]->map(k)->setData(at.cx, at.cy, at.xw, at.yw, work->value(v, k, i));
        // A block whose ratios give no correlation takes 0, as the panel's own rebuild of the
        // correlation maps gives it.
        const double c = work->correlation(v);
        panel->elemsCorMap.setData(at.cx, at.cy, at.xw, at.yw, c);
        panel->elemsCorThMap.setData(at.cx, at.cy, at.xw, at.yw, c >= panel->corTh ? c : 0.0);
    }
}

void ElemsMappingRun::setProgress(double perCent) { panel->setElemsProgress(perCent); }

RAMappingRun::RAMappingRun(Analyzer* panel_, ImgDispA* display_, QObject* parent)
    : AreaRun(parent)
    , panel(panel_)
    , display(display_)
{
}

void RAMappingRun::start(
    const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, double energy, double factor, Completion done)
{
    scan = walk;
    const QVector<Analyzed2DRes*> maps { &panel->raDMutMap, &panel->raRestMap, &panel->raRatioMap };
    for (Analyzed2DRes* m : maps)
        m->setNo(-1);
    resetAll(maps, scan);
    auto work = std::make_shared<RAAreaWork>(stack, shifts, victoreen, energy, factor);
    per = work->outputs();
    run(scan, std::move(work), std::move(done));
}

void RAMappingRun::takeRow(ScanIter at, const QVector<double>& values, bool)
{
    if (at.cy != at.cyFirst)
        qDebug() << "RA row" << at.cy;
    const int n = at.blocksPerRow();
    for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * per;
        panel->raDMutMap.setData(at.cx, at.cy, at.xw, at.yw, RAAreaWork::step(v));
        panel->raRestMap.setData(at.cx, at.cy, at.xw, at.yw, RAAreaWork::rest(v));
    }
}

Completion::End RAMappingRun::finish()
{
    Analyzed2DRes& dmut = panel->raDMutMap;
    Analyzed2DRes& rest = panel->raRestMap;
    Analyzed2DRes& ratio = panel->raRatioMap;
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
    display->overlayer = panel->currentResultMap();
    return Completion::End::Done;
}
