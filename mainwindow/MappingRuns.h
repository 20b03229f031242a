#ifndef MAINWINDOW_MAPPINGRUNS_H
#define MAINWINDOW_MAPPINGRUNS_H

#include "analysis/AreaRun.h"

#include <QElapsedTimer>
#include <QList>

class Analyzed2DRes;
class Analyzer;
class BlockStack;
class ElemsAreaWork;
class EnergyShiftGrid;
class ImgDispA;
class LCFAreaWork;

// The two mappings of the analysis panel's buttons, LCF and elements: while one runs the panel
// takes no cursor spectrum (its continuous access is set) and shows the mapping's progress. While
// the mapping's Disp. on Time box is checked the images follow the rows: no more often than about
// every 50 ms and for at most a seventeenth of the window's time, each map's image takes only the rows
// recorded since, in slices of the window's time (a changed range recolours the whole image). At
// the end the pool builds every image afresh from the whole maps while the window goes on; the
// run ends once they are shown.
class MappingRun : public AreaRun {
    Q_OBJECT
public:
    virtual void start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Completion done) = 0;
    const ScanIter& walk() const { return scan; }

protected:
    MappingRun(Analyzer* panel, ImgDispA* display, bool elemsSide, QObject* parent);
    // The panel set for a mapping over walk.
    void begin(const ScanIter& walk);
    void takeRow(ScanIter at, const QVector<double>& values, bool last) final;
    Completion::End finish() final;
    void stopped() override;
    // The blocks of one row, at on its first block.
    virtual void recordBlocks(ScanIter at, const QVector<double>& values) = 0;
    virtual void setProgress(double perCent) = 0;
    // The maps whose images the mapping rebuilds.
    virtual QVector<Analyzed2DRes*> shownMaps() const = 0;
    // On the window's thread once the final images are shown, just before the run answers.
    virtual void imagesShown() { }

    Analyzer* panel;
    ImgDispA* display;
    // Which side of the panel's "Disp. on Time" boxes the mapping follows.
    bool elemsSide;
    ScanIter scan;

private:
    // The images of the rows so far, now or, when the last update was too recent, once its
    // interval is over (the rows may stop coming for a while).
    void followRows();
    // One slice of an update of the images; the next slice is queued behind the window's events.
    void updateSlice();
    QElapsedTimer sinceImages; // invalid before the first update of the run
    qint64 imagesInterval = 0; // ms
    bool imagesQueued = false;
    // The update under way: its maps, the next of them, and the time its slices took.
    QVector<Analyzed2DRes*> updating;
    int updatingNext = 0;
    qint64 updateNs = 0;
};

// The LCF or MLCF mapping, as the panel's mode says, with its reference rows as they are at the
// start: every row in use fills its amount and fraction maps; an unfitted block keeps 0.
class LcfMappingRun : public MappingRun {
    Q_OBJECT
public:
    LcfMappingRun(Analyzer* panel, ImgDispA* display, QObject* parent = nullptr);
    void start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Completion done) override;
    // The maps of the reference rows, kind-major, row-minor, numbered in that order.
    const QVector<Analyzed2DRes*>& resultMaps() const { return maps; }

protected:
    void recordBlocks(ScanIter at, const QVector<double>& values) override;
    void setProgress(double perCent) override;
    QVector<Analyzed2DRes*> shownMaps() const override { return maps; }
    void imagesShown() override;

private:
    QVector<Analyzed2DRes*> maps;
    // Per reference row in use, its maps (rows are never removed).
    QVector<QList<Analyzed2DRes*>> rowMaps;
    int per = 0; // values per block
};

// The element mapping: the seven maps of every element row and the two correlation maps.
class ElemsMappingRun : public MappingRun {
    Q_OBJECT
public:
    ElemsMappingRun(Analyzer* panel, ImgDispA* display, QObject* parent = nullptr);
    void start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Completion done) override;
    // The element rows' maps as the rows are now (they may have been rebuilt since a mapping
    // began), kind-major, then the two correlation maps.
    static QVector<Analyzed2DRes*> mapsOf(Analyzer& panel);
    // Rebuilds those maps' images and shows the panel's current map.
    static void showImagesOf(Analyzer& panel, ImgDispA* display);

protected:
    void recordBlocks(ScanIter at, const QVector<double>& values) override;
    void setProgress(double perCent) override;
    QVector<Analyzed2DRes*> shownMaps() const override { return mapsOf(*panel); }

private:
    std::shared_ptr<const ElemsAreaWork> work;
};

// The residual-absorption mapping at one energy and factor: the edge-step and rest maps, and at
// the end their ratio map.
class RAMappingRun : public AreaRun {
    Q_OBJECT
public:
    RAMappingRun(Analyzer* panel, ImgDispA* display, QObject* parent = nullptr);
    // energy: eV.
    void start(const ScanIter& walk, const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, double energy, double factor, Completion done);
    const ScanIter& walk() const { return scan; }

protected:
    void takeRow(ScanIter at, const QVector<double>& values, bool last) override;
    Completion::End finish() override;

private:
    Analyzer* panel;
    ImgDispA* display;
    ScanIter scan;
    int per = 0; // values per block
};

#endif
