#ifndef ORVANE_BODY_H
#define ORVANE_BODY_H

#include "ui_Body.h"

#include "batch/CmdLine.h"
#include "core/Analyzed2DRes.h"
#include "core/BlockStack.h"
#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"
#include "mainwindow/EnergyMapFile.h"
#include "mainwindow/FrameImageCache.h"
#include "mainwindow/ImgProc.h"
#include "mainwindow/MapSave.h"
#include "widgets/LazyFileDialog.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <QPainter>
#include <QQueue>
#include <QStringList>
#include <QVector>

#include <memory>

class Analyzer;
class AreaEngine;
class AreaWork;
class Analyzer2;
class BatchCtrl;
class BatchDispatcher;
class BlockSpectraFile;
class CalibCtrl;
class ExecArgs;
enum class ExecDone;
class Kurvex;
class LoadTiff;
class QCloseEvent;
class QTextStream;
class QThread;
class SaveDataCfg;
class TiffData;

// The main window: builds every other window and the loader threads, holds the two frame stacks
// and shows the spectrum of the block under the cursor. Its source is split by concern:
// Body.cpp (construction, wiring, shutdown), BodyFrames.cpp (stacks and display modes),
// BodyCursor.cpp (the spectrum, profiles and overlay at the cursor), BodyCalib.cpp (the energy
// calibration and the energy-map file), BodySave.cpp (saving images, result maps and per-block
// spectra), BodyAlign.cpp (the image-alignment bridge), BodyScanArea.cpp (the block walk and the
// area engine's glue), BodyMapping.cpp (the two-dimensional mappings), BodyQInfo.cpp and
// BodyFourier.cpp (Q-info and the Fourier correlation); the area analyses themselves run in the
// engine of analysis/; batch/BodyExecCmd*.cpp (the batch command executor).
class Body : public QMainWindow, public Ui::Body {
    Q_OBJECT

public:
    explicit Body(QWidget* parent = nullptr);
    ~Body() override;

    Spectrum xafsSpectrumAt(int x, int y, int xw, int yw) const;
    Spectrum rawSpectrumAt(int x, int y, int xw, int yw) const;
    Spectrum hCrossSection(int y, int dx, int dy, bool isI1) const;
    Spectrum vCrossSection(int x, int dx, int dy, bool isI1) const;

    // Loader threads and their workers; the threads run from construction until the destructor.
    QThread* i1LoaderThread = nullptr;
    QThread* i0LoaderThread = nullptr;
    LoadTiff* i1Loader = nullptr;
    LoadTiff* i0Loader = nullptr;

    // Owned frames, in the order they arrived.
    QVector<TiffData*> i1Frames;
    QVector<TiffData*> i0Frames;
    // The frames of either stack that keep their display image (the shown one and a few before it).
    FrameImageCache shownImages;
    // One entry per request not yet finished by its loader; true when a batch line made it.
    QQueue<bool> i1LoadRequests;
    QQueue<bool> i0LoadRequests;
    // Files of the oldest request that could not be read; a batch load with any logs its line.
    int i1LoadFailures = 0;
    int i0LoadFailures = 0;
    CmdLine batchLine; // the batch line in flight, for the error line of a load it started

    Kurvex* spectrumPlot = nullptr;
    QVector<QWidget*> ownedWindows; // owned; deleted by the destructor
    QButtonGroup viewModeGroup;

    Analyzed2DRes eShiftMap;
    XafsSpectrum stdSpectrum;

    int imgWidth = -1;
    int imgHeight = -1;
    int cursorX = -1;
    int cursorY = -1;
    // Nothing has been pointed at yet: no block is drawn and no spectrum taken before the first move.
    bool cursorValid = false;
    // Runs of showXafsSpectrum(), for the checks that a burst of frames rebuilds it once.
    int cursorSpectrumBuilds = 0;

    // Analysis panel: created parentless by the constructor, deleted by the destructor.
    Analyzer* analyzer = nullptr;
    bool busy2D = false;

    // Energy calibration (BodyCalib.cpp): the panel, and the walker of the last calibration or
    // energy-map file read, whose geometry the file records.
    CalibCtrl* calibCtrl = nullptr;
    ScanIter calibScan;
    // eV: the edge energy the last energy-map file was read at, 0 before one was; a map saved without
    // a standard loaded is recorded at it while it holds the values read (eShiftMap.resets unchanged).
    double eShiftMapReadEdge = 0;
    quint64 eShiftMapReadResets = 0;
    // The panel's choice of the Victoreen form for every block spectrum, read each time.
    bool targetVictoreen() const;

    SaveDataCfg* saveDataCfg = nullptr;

    // Saving (BodySave.cpp). The dialogs are made once, when first shown, without parent, in the
    // data directory.
    LazyFileDialog imageSaveDialog;
    LazyFileDialog dataSaveDialog;
    LazyFileDialog spectraSaveDialog;

    // Set while the batch executor runs a line, so that a load it requests is marked as its own.
    bool inBatchLine = false;

    // Batch language: the interpreter in its own thread (from construction until the destructor)
    // and the batch window; the executor is in batch/BodyExecCmd.cpp.
    QThread* batchThread = nullptr;
    BatchDispatcher* batchDispatcher = nullptr;
    BatchCtrl* batchCtrl = nullptr;

    // Image alignment (BodyAlign.cpp): the panel, a top-level window of its own.
    ImgProc imgProc;

signals:
    void loadI1Files(QStringList files, int skip, int cutFirst, int cutLast);
    void loadI0Files(QStringList files, int skip, int cutFirst, int cutLast);
    void finishing();
    void finishBatchExec();
    // The end of a per-block spectra save that was not stopped: whether the file was replaced.
    void blockSpectraSaved(bool written);

public slots:
    void clearI1Files();
    void clearI0Files();
    void readI1Files(QStringList files, bool newFile);
    void readI0Files(QStringList files, bool newFile);
    void loadedI1(TiffData* frame, int fNo);
    void loadedI0(TiffData* frame, int fNo);
    void finishedLoadI1Files();
    void finishedLoadI0Files();

    void selectedDataI0(bool f);
    void showData(int no);
    void seekImage(int imgNo);
    void prev();
    void next();
    void sliderMoved(int idx);
    void cBarUpdating();
    void cBarUpdated();

    void showShiftMap(bool f);
    void showResAnalysis(bool f);
    void selectedNewRef();
    void showProcImg(bool f);
    void deglitch();
    void showAnalyzedVals();

    void draw(QPainter* p);
    void showXafsSpectrum(double x, double y);
    void showXafsSpectrum();
    void onMouseMovedInDispA();

    // One batch line from the interpreter; inRem true: only answered.
    void execCmdSlot(CmdLine cmd, bool inRem);

    // Image alignment (BodyAlign.cpp).
    void giveProcData();
    void setImgShift(int dx, int dy);
    void clearAllShifts();

    // Energy calibration and the energy-map file (BodyCalib.cpp); the file slots are false on any
    // failure, which leaves the map as it was.
    void newStdFile();
    void execCalibration();
    void clearShiftMap();
    void normalizeEShift();
    bool saveEMap(QString fname);
    bool loadEMap(QString fname);
    EMPHeader loadEMapHeader(QTextStream& in);

    // Saving images, result maps and per-block spectra (BodySave.cpp). Each is false when a file it
    // should write was not written (a debug line names a file that could not be created or written).
    bool saveImage(QString fname);
    bool saveImageWNum(QString fname, QString num);
    bool saveAllImages(QString fname);
    void showSaveDataDialog();
    bool saveData(QString fname);
    bool saveDataAsTiff(QString fname, int ext);
    bool saveDataAsText(QString fname, int ext);
    bool saveFlatDark();
    // The per-block spectra saves run on the area engine: true when the run started (the file
    // opened); the file is replaced when it ends (blockSpectraSaved), a stop leaves it as it was.
    bool saveEachSpectrum(QString fname);
    bool saveEachNormalizedXafsSpectrum(QString fname);
    bool saveEachRawXafsSpectrum(QString fname);
    bool saveEachRawSpectrum(QString fname);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Batch executor (batch/BodyExecCmd*.cpp): one member per command group; NotMine for the
    // codes of the other groups.
    ExecDone execStackCmd(int code, const ExecArgs& a);
    ExecDone execDisplayCmd(int code, const ExecArgs& a);
    ExecDone execAnalysisCmd(int code, const ExecArgs& a);
    ExecDone execCalibCmd(int code, const ExecArgs& a);

    void setupBatch();
    void setupLoaders();
    void setupViewConnections();
    void setupCalibration();
    void setupKurvex();
    void setupAnalyzer();
    void setupSaveDialogs();
    void setupSpectraDialog();
    void setupMapButtons();
    // The analysis panel's reference rows as the savers see them, and the first row whose Show
    // button is checked (0 when none).
    QVector<RefRowMaps> refRowMaps() const;
    int shownRefRow() const;
    enum class BlockSpectrum { Normalized, RawXafs, RawI1 };
    bool saveBlockSpectra(const QString& fname, BlockSpectrum kind);
    std::unique_ptr<BlockSpectraFile> spectraFile; // of the running per-block spectra save
    int spectraPerBlock = 0; // values per block of its rows
    void addSpectraRow(ScanIter at, const QVector<double>& values);
    void finishBlockSpectra();
    void setupImgProcBridge();
    void refreshAfterI1Frame();
    // While a load runs, the spectrum at the cursor is rebuilt once per pass of the event loop
    // (after every frame already queued), not once per arriving frame: each rebuild reads all
    // frames so far, so a rebuild per frame grows quadratically and freezes the window.
    void followFrames(const QQueue<bool>& requests);
    bool cursorSpectrumQueued = false;
    // Takes in a frame from a loader; true when the display is to follow it now.
    bool takeFrame(TiffData* frame, int fNo, SelectDataFiles* panel, QVector<TiffData*>& frames, const QQueue<bool>& requests);
    // In the two map modes: rebuilds the shown map's image and returns true.
    bool regenerateShownMap();

    bool showingI1() const;
    SelectDataFiles* activePanel() const;
    const QVector<TiffData*>& activeFrames() const;
    TiffData* currentActiveFrame() const;
    Analyzed2DRes* currentResultMap() const;
    const TiffData* profileFrame(bool isI1) const;
    // Along row `at` (alongRow) or column `at`, one point per image pixel.
    Spectrum profileOf(const TiffData* frame, bool alongRow, int at, int dx, int dy, bool isI1) const;
    int halfWidthX() const;
    int halfWidthY() const;

    // Set by the destructor once the loaders have stopped: frames still queued to this window
    // are freed instead of taken in.
    bool shuttingDown = false;

    // Q-info collection (BodyQInfo.cpp), Fourier correlation (BodyFourier.cpp) and the block walk
    // that every area analysis shares (BodyScanArea.cpp).
public:
    Analyzer2* analyzer2 = nullptr; // the Q-info panel; owned
    // The walk over the selected area, else the view window, in blocks of the half widths; false,
    // leaving it as it was, while no I1 frame is loaded.
    bool setupScanArea(ScanIter& it) const;

public slots:
    // Writes "qinfo.dat" in the working directory.
    void startCollectQInfo();
    void execFourierA();

private:
    void setupQInfoCollector();
    void setupFourierButton();

    // Two-dimensional LCF, element and residual-absorption mappings (mainwindow/BodyMapping.cpp),
    // run, like every area analysis, by the area engine on the thread pool.
    // busy2D (above) is set while an LCF or element mapping runs.
public:
    ScanIter lcfScan;
    ScanIter elemsScan;
    ScanIter raScan;
    // The maps of the current or last mapping of each kind, not owned: kind-major, row-minor.
    QVector<Analyzed2DRes*> lcfResMaps;
    // The element rows' maps as the rows are now (they may have been rebuilt since the mapping
    // began), then the two correlation maps.
    QVector<Analyzed2DRes*> elemsResMaps() const;
    double raEnergy = 0; // eV
    double raFactor = 0;
    AreaEngine* areaEngine = nullptr; // child; one area analysis at a time
    // True, with a debug line (and "Err:" in a batch run), while an area analysis runs: the
    // stacks it reads are not to change, so a load or clear is refused.
    bool refuseWhileAreaRuns(const char* what);
    // refuseWhileAreaRuns for a load, which also completes the batch line that asked for it.
    bool refuseStackChange();

public slots:
    void startLCF2DAnalysis();
    void stop2DAnalysis();
    void generateResImages();
    void startElems2DAnalysis();
    void stopElems2DAnalysis();
    void generateElemsResImages();
    void setupResAnalysisImage();
    void startRA2DAnalysis();
    void generateRAResImage();

private:
    enum class AreaRun { None, Lcf, Elems, RA, Calib, QInfo, Fourier, Spectra };
    AreaRun areaRun = AreaRun::None;
    // The running area analysis completes a batch line: only then does its end or stop answer the
    // interpreter, so a run of the panels' buttons never advances a run waiting on a load.
    bool areaByBatch = false;
    BlockStack blockStack() const;
    bool startAreaRun(AreaRun kind, const ScanIter& walk, std::shared_ptr<const AreaWork> work);
    // Stops the running area analysis; true when a batch line started it (its answer is the caller's).
    bool stopAreaRun();
    // A second start of the running kind stops it (what it recorded stays) and answers the batch
    // lines of the start and of the stop; true when it did.
    bool stopAreaRunOf(AreaRun kind);
    void areaRowDone(int row, const QVector<double>& values);
    void areaRunFinished();
    void setupAreaEngine();
    // The calibration, Q-info and Fourier side of areaRowDone and areaRunFinished.
    void recordCalibrationRow(ScanIter at, const QVector<double>& values);
    void finishCalibration();
    QVector<double> calibValues; // the shifts of the running calibration, in walk order
    void finishQInfo();
    QVector<double> qInfoValues; // the Q-info values of the running collection, walk order
    ScanIter qInfoScan;
    void addFourierRow(const QVector<double>& values);
    void finishFourier();
    QVector<double> fourierSums; // of the rows so far, as a Fourier row gives them
    void setupMappingConnections();
    // Stops a running mapping, or answers at once without frames; true when one of this kind begins.
    bool beginMapping(bool elems);
    bool stopMapping(); // stopAreaRun for a mapping
    // Records a row of the running mapping; before the last row also the images (with the
    // panel's Disp. on Time) and the progress at the next row.
    void recordMappingRow(ScanIter at, const QVector<double>& values, bool last);
    void recordMappingBlocks(ScanIter at, const QVector<double>& values);
    void recordRARow(ScanIter at, const QVector<double>& values);
    void finishMapping();
    void generateMappingImages();
    void setMappingProgress(double perCent);
    // Per reference row in use at the LCF start, its maps (rows are never removed).
    QVector<QList<Analyzed2DRes*>> lcfRowMaps;
    int elemsRows = 0; // element rows at the element mapping's start

    // Which kind the running mapping is; meaningful only while busy2D is set.
    bool elemsMapping = false;
    // finishBatchExec() when a batch line is in flight for this start or stop.
    void answerBatchLine(bool byBatch);
    void answerBatchLoad(int failures);
    void forgetProcSource(const QVector<TiffData*>& frames);
};

#endif
