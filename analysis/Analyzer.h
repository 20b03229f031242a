#ifndef ANALYSIS_ANALYZER_H
#define ANALYSIS_ANALYZER_H

// The analysis panel: LCF/MLCF fits by reference spectra, residual-absorption maps and the
// element analysis. It owns the fitting worker and its thread and is the only object that talks
// to it: every spectrum it is given becomes one request carrying copies of what the fit reads,
// and every answer is written into the rows, maps and plot here, in the GUI thread.
// Analyzer.cpp holds the panel and its LCF side, AnalyzerMaps.cpp the map selection and
// display scales, AnalyzerElems.cpp the element side.

#include "analysis/ElemsRequest.h"
#include "analysis/ElemsResult.h"
#include "analysis/LCFRequest.h"
#include "analysis/LCFResult.h"
#include "core/Analyzed2DRes.h"
#include "core/XafsSpectrum.h"
#include "ui_Analyzer.h"

#include <QFrame>
#include <QVector>

class AnalyzeProc;
class ElemCtrl;
class Kurvex;
class LCFReference;
class QButtonGroup;
class QCloseEvent;
class QThread;

class Analyzer : public QFrame, private Ui_Analyzer {
    Q_OBJECT

public:
    explicit Analyzer(QWidget* parent = nullptr);
    ~Analyzer() override;

    Kurvex* analysisPlot = nullptr; // "Analyzing Spectrum"; no parent, lives until the program ends
    QButtonGroup* refSelGroup = nullptr; // row Show radios (id = row), then ShowDMuT, ShowRest, ShowRatio
    QVector<LCFReference*> lcfRefs; // in row order; widgets inside RefBase
    XafsSpectrum currentSpectrum; // the spectrum last given to analyzeAndShowSpectrum
    XafsSpectrum fittedSpectrum; // the fitted curve of the last answer that made a fit
    bool contAccess = false; // set while a two-dimensional mapping runs
    // A recalculation of the correlation maps asked for while a mapping ran, made at its end: the
    // mapping writes those maps, and builds their last images on the pool.
    bool corMapStale = false;
    QThread* workerThread = nullptr;
    AnalyzeProc* worker = nullptr; // lives in workerThread
    Analyzed2DRes raDMutMap;
    Analyzed2DRes raRestMap;
    Analyzed2DRes raRatioMap;
    int mapsPerRef = 2; // a row's map 0 is the amount, map 1 the fraction

    // Element side.
    QVector<ElemCtrl*> elems; // in display order; the spectrum plot marks them from a copy made in newElems
    QButtonGroup* targetGroup = nullptr; // rows' MainTarget radios, id = position; none before newElems
    QButtonGroup* showGroup = nullptr; // rows' Show radios, id = position; none before newElems
    QButtonGroup* elemsImgGroup = nullptr; // the nine element map types
    double correlation = 1.0;
    double corTh = 0.999;
    bool corAbove = false;
    Analyzed2DRes elemsCorMap;
    Analyzed2DRes elemsCorThMap;
    ElemsResult lastElemsResult;

    QButtonGroup* modeGroup = nullptr; // DoMLCFA, DoRAA, DoElemA
    LCFResult lastLcfResult;

    Analyzed2DRes* currentResultMap();
    int imageType() const;
    // What a fit of the panel's present rows reads: the reference rows, the MLCF box, the element
    // rows with their background values (without spectrum).
    QVector<LCFRefInput> lcfInputs() const;
    bool isMLCF() const;
    ElemsRequest elemsConditions() const;
    // Per element row: its Use box and its standard ratio, as the correlation reads them.
    void elemsStandard(QVector<bool>& use, QVector<double>& stdRatios) const;
    // "Disp. on Time" of the LCF side, or of the element side: the maps follow a mapping's rows.
    bool mapsFollowRows(bool elemsSide) const;
    // The residual-absorption factor and energy (eV) as typed; 0 for text that is no number.
    double typedRaFactor() const;
    double typedRaEnergy() const;
    // The five background values of the element analysis, each set as its field shows it.
    enum class ElemsBackground { DMut, DMutR, DE, ROI, NROI };
    void setElemsBackground(ElemsBackground which, double v);

signals:
    void askAnalyze();
    void analyzeSpectrum0(LCFRequest req);
    void finished();
    void askAnalyzeElems();
    void analyzeSpectrumElems0(ElemsRequest req);
    void analyzeElemsFinished();
    void askRAAnalyze();
    void changedSelection();
    void setNewCorrelation(double cor);

public slots:
    void show();
    void setContAccess(bool f);
    void setLCFMode(int f);
    void analyzeAndShowSpectrum(XafsSpectrum s);
    void analyzeSpectrum(XafsSpectrum s);
    void requestLCF(XafsSpectrum s);
    void requestElems(XafsSpectrum s);
    void reAnalyzeSpectrum();
    void setProgress(double perCent);
    // False when the row could not read fname; a row number outside the rows changes nothing.
    bool setLCFStd(int no, bool use, double dE, QString fname, QString isVic);
    void setRaEnergy(double eng);
    void setRaFactor(double factor);
    void setNormalize(bool f);
    void setEnergyCorrection(bool f);
    void setAnalysisMode(int mode);

    // Map selection and display scales.
    void setImageType(int t);
    void selectImage(int id);
    void setFixedScale(bool f);
    void setDMutScaleMax(double max);
    void setDMutScaleMin(double min);
    void setRatioScaleMax(double max);
    void setRatioScaleMin(double min);

    // Element side.
    void newElems();
    void setTargetElements(QString elements);
    void setSortByANo(bool f);
    void analyzeSpectrumElemsFinished(ElemsResult r);
    void calcCorrelation();
    void setCorrelation(double cor);
    void setElemsStd();
    void newCorTh();
    void recalcCorMap();
    void setElemsProgress(double perCent);
    void selectElemsImage(int type);
    void setElemsDE(double dE);
    // The correlation threshold, shown in its field, and the thresholded map recomputed.
    void setCorTh(double th);
    void setElemNoNeg(QString name, bool f);
    void setElemThreshold(QString name, double th);
    void setElemROI(QString name, double start, double end);
    void setElemUse(QString nameOrPos, bool f);
    void selectShowElem(QString nameOrPos);
    void selectTargetElem(QString nameOrPos);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void addNewRef();
    void analyzeSpectrumFinished(LCFResult r);
    void selectedNewRef(int i);
    void selectedImgChanged(bool f);
    void scaleChanged();
    void scalePolicyChanged(bool f);

private:
    void setupElemsPart();
    // Gives every reference-row, residual-absorption and element map the fixed range typed for its
    // kind (and, with setPolicy, the fixed-scale flag f), rebuilds its image and the colour bar.
    void applyScales(bool setPolicy, bool f);
    // The first row whose Name is the text, else the row at the position the text reads as; -1 for none.
    int elemIndexOf(const QString& nameOrPos) const;
};

#endif
