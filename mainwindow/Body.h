#ifndef ORVANE_BODY_H
#define ORVANE_BODY_H

#include "ui_Body.h"

#include "batch/CmdLine.h"
#include "core/Analyzed2DRes.h"
#include "core/BlockStack.h"
#include "core/Completion.h"
#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"
#include "mainwindow/EnergyMapFile.h"
#include "mainwindow/FrameImageCache.h"
#include "mainwindow/FrameStack.h"
#include "mainwindow/ImgProc.h"
#include "mainwindow/MapSave.h"
#include "widgets/LazyFileDialog.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <QPainter>
#include <QPoint>
#include <QStringList>
#include <QVector>

#include <memory>

class Analyzer;
class AreaRun;
class Analyzer2;
class BatchCtrl;
class BatchDispatcher;
class CalibCtrl;
class ExecArgs;
enum class ExecDone;
class Kurvex;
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
// spectra), BodyAlign.cpp (the image-alignment bridge), BodyScanArea.cpp (the block walk and what
// the area analyses' starts share), BodyMapping.cpp (the two-dimensional mappings), BodyQInfo.cpp
// and BodyFourier.cpp (Q-info and the Fourier correlation); each area analysis is a run of its own
// (mainwindow/MappingRuns, CalibRun, BlockSpectraRun, analysis/QInfoRun, FourierRun) on the area
// engine; batch/BodyExecCmd*.cpp (the batch command executor).
class Body : public QMainWindow, public Ui::Body {
    Q_OBJECT

public:
    explicit Body(QWidget* parent = nullptr);
    ~Body() override;

    Spectrum xafsSpectrumAt(int x, int y, int xw, int yw) const;
    Spectrum rawSpectrumAt(int x, int y, int xw, int yw) const;
    Spectrum hCrossSection(int y, int dx, int dy, bool isI1) const;
    Spectrum vCrossSection(int x, int dx, int dy, bool isI1) const;

    // The two frame stacks with their loaders.
    const FrameStack& i1Stack() const { return i1Side; }
    const FrameStack& i0Stack() const { return i0Side; }
    // Takes in a frame made in memory as it is (energy, file name, no display image): the stack
    // owns it from here on, nothing is listed or shown, and the image size follows the first I1
    // frame as a load sets it.
    void adoptFrame(bool isI1, TiffData* frame);
    // Of the first I1 frame; -1 until the first I1 frame arrived (or an energy-map file set them).
    int imageWidth() const { return imgWidth; }
    int imageHeight() const { return imgHeight; }
    // The block centre of the spectrum at the cursor, in image pixels.
    QPoint cursorPixel() const { return QPoint(cursorX, cursorY); }
    // Runs of showXafsSpectrum(), for the checks that a burst of frames rebuilds it once.
    int cursorSpectrumBuilds() const { return cursorBuilds; }

    // The windows the main window made; each lives as long as the main window.
    Kurvex* spectrumWindow() const { return spectrumPlot; }
    const QVector<QWidget*>& windowsOwned() const { return ownedWindows; }
    Analyzer* analysisPanel() const { return analyzer; }
    CalibCtrl* calibrationPanel() const { return calibCtrl; }
    SaveDataCfg* saveOptions() const { return saveDataCfg; }
    BatchCtrl* batchWindow() const { return batchCtrl; }
    ImgProc& alignmentPanel() { return imgProc; }
    QButtonGroup& viewModes() { return viewModeGroup; }
    LazyFileDialog& imageDialog() { return imageSaveDialog; }
    LazyFileDialog& dataDialog() { return dataSaveDialog; }
    LazyFileDialog& spectraDialog() { return spectraSaveDialog; }
    BatchDispatcher* batchInterpreter() const { return batchDispatcher; }
    QThread* batchInterpreterThread() const { return batchThread; }

    // The energy-shift map (eV per pixel), its calibration standard and the walk that the
    // energy-map file records.
    Analyzed2DRes& energyShiftMap() { return eShiftMap; }
    const Analyzed2DRes& energyShiftMap() const { return eShiftMap; }
    const XafsSpectrum& calibrationStandard() const { return stdSpectrum; }
    const ScanIter& calibrationWalk() const { return calibScan; }

signals:
    void loadI1Files(QStringList files, int skip, int cutFirst, int cutLast);
    void loadI0Files(QStringList files, int skip, int cutFirst, int cutLast);
    void finishing();
    void finishBatchExec();
    // The end of a per-block spectra save that was not stopped: whether the file was replaced.
    void blockSpectraSaved(bool written);

public slots:
    // False, clearing nothing, while an area analysis runs.
    bool clearI1Files();
    bool clearI0Files();
    // The load's end answers done (Failed when a file could not be read); refused at once while
    // an area analysis runs.
    void readI1Files(QStringList files, bool newFile, Completion done = Completion());
    void readI0Files(QStringList files, bool newFile, Completion done = Completion());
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
    // opened); the file is replaced when it ends (blockSpectraSaved, then done), a stop leaves it
    // as it was.
    bool saveEachSpectrum(QString fname);
    bool saveEachNormalizedXafsSpectrum(QString fname, Completion done = Completion());
    bool saveEachRawXafsSpectrum(QString fname, Completion done = Completion());
    bool saveEachRawSpectrum(QString fname, Completion done = Completion());

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The I1 and I0 stacks, each with its loader thread (from construction until the destructor).
    FrameStack i1Side;
    FrameStack i0Side;
    // Their frames, in the order they arrived, as the walks, the cursor and the analyses read them.
    const QVector<TiffData*>& i1Frames = i1Side.frames();
    const QVector<TiffData*>& i0Frames = i0Side.frames();
    // The frames of either stack that keep their display image (the shown one and a few before it).
    FrameImageCache shownImages;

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
    int cursorBuilds = 0;

    // Analysis panel: created parentless by the constructor, deleted by the destructor.
    Analyzer* analyzer = nullptr;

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

    // Batch language: the interpreter in its own thread (from construction until the destructor)
    // and the batch window; the executor is in batch/BodyExecCmd.cpp.
    QThread* batchThread = nullptr;
    BatchDispatcher* batchDispatcher = nullptr;
    BatchCtrl* batchCtrl = nullptr;

    // Image alignment (BodyAlign.cpp): the panel, a top-level window of its own.
    ImgProc imgProc;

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
    bool saveBlockSpectra(const QString& fname, BlockSpectrum kind, Completion done);
    void setupImgProcBridge();
    void refreshAfterI1Frame();
    // While a load runs, the spectrum at the cursor is rebuilt once per pass of the event loop
    // (after every frame already queued), not once per arriving frame: each rebuild reads all
    // frames so far, so a rebuild per frame grows quadratically and freezes the window. The I1
    // display (size, slider, selector, the newest frame shown) follows once per pass too: the
    // frames before the newest would each cost a display image and never be painted.
    void followFrames(const FrameStack& stack);
    void queueFollowStep();
    bool cursorSpectrumQueued = false;
    bool i1RefreshDue = false;
    bool followStepQueued = false;
    // Takes in a frame from a loader; true when the display is to follow it now.
    bool takeFrame(TiffData* frame, int fNo, SelectDataFiles* panel, FrameStack& stack);
    // Asks the stack's loader for the files, as the stack's panel cuts and skips them; false when
    // refused.
    bool requestLoad(FrameStack& stack, SelectDataFiles* panel, const QStringList& files, bool newFile, const Completion& done);
    // The end of the stack's oldest load, answered to the batch line that asked for it.
    void endLoad(FrameStack& stack);
    // Empties the stack and its panel; the display forgets whatever it shows.
    void clearStack(FrameStack& stack, SelectDataFiles* panel);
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
    // The block half widths typed into HWidth and VWidth, by the rule every block shares.
    int halfWidthX() const;
    int halfWidthY() const;

    // Set by the destructor once the loaders have stopped: frames still queued to this window
    // are freed instead of taken in.
    bool shuttingDown = false;
    void forgetProcSource(const QVector<TiffData*>& frames);

    // The area analyses (BodyScanArea.cpp, BodyMapping.cpp, BodyQInfo.cpp, BodyFourier.cpp,
    // BodyCalib.cpp, BodySave.cpp): each kind's run records its rows itself; the window starts
    // them one at a time and refuses what may not go beside the running one.
public:
    Analyzer2* qInfoPanel() const { return analyzer2; }
    // The walk over the selected area, else the view window, in blocks of the half widths; false,
    // leaving it as it was, while no I1 frame is loaded.
    bool setupScanArea(ScanIter& it) const;
    // The running area analysis, else the last one (its maps and walk stay readable); null before
    // the first.
    AreaRun* areaRun() const { return run; }
    bool areaRuns() const;
    // An LCF or element mapping runs (the panel then takes no cursor spectrum).
    bool mappingRuns() const;
    // The completion of a batch line: answers the interpreter, after the line's "Err:" in the
    // batch window's log when its work failed or was refused.
    Completion lineCompletion(const CmdLine& line);

    // Each start answers done once: at the run's end, at its stop, or at once when it starts
    // nothing. A second start of the running kind stops it (what it recorded stays).
    void startLCF2DAnalysis(Completion done = Completion());
    void startElems2DAnalysis(Completion done = Completion());
    void startRA2DAnalysis(Completion done = Completion());
    void execCalibration(Completion done = Completion());
    // Stops a running LCF or element mapping.
    void stop2DAnalysis(Completion done = Completion());
    void stopElems2DAnalysis(Completion done = Completion());

public slots:
    // Writes "qinfo.dat" in the working directory.
    void startCollectQInfo();
    void execFourierA();
    void generateElemsResImages();
    void setupResAnalysisImage();

private:
    void setupQInfoCollector();
    void setupFourierButton();
    void setupMappingConnections();
    BlockStack blockStack() const;
    // True, with a debug line, while an area analysis runs: the stacks it reads are not to change,
    // so a load, clear or shift is refused.
    bool refuseWhileAreaRuns(const char* what) const;
    // Refused, with a debug line and done answered, while another area analysis runs or a load of
    // the stacks is still arriving.
    bool refuseRun(const char* what, const Completion& done) const;
    // Makes r the window's run; the last one goes.
    void adoptRun(AreaRun* r);
    // A second start of a running kind (a run class's staticMetaObject) stops it and answers
    // both; true when it did.
    bool stopRunOf(const QMetaObject& kind, const Completion& done);
    // Starts an LCF or element mapping, or stops the one that runs.
    void startMapping(bool elems, const Completion& done);
    // Stops a running mapping of either kind; true when one ran.
    bool stopMapping();
    AreaRun* run = nullptr; // child
    Analyzer2* analyzer2 = nullptr; // the Q-info panel; owned
};

#endif
