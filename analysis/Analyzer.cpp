/*
 * Turns spectra into fit requests and shows the answers. analyzeSpectrum() picks the request by
 * the checked mode and emits it to the worker's thread; analyzeSpectrumFinished() later stores the
 * curve, fills the rows and emits finished(). Rows, their radio ids and the request's entries
 * share one numbering, so an answer can name its rows by index. While contAccess is set, the
 * repeat fits and plot updates made here are held back.
 */
#include "analysis/Analyzer.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "widgets/Kurvex.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QThread>

#include <algorithm>
#include <utility>

Analyzer::Analyzer(QWidget* parent)
    : QFrame(parent)
    , raDMutMap(QStringLiteral("a2d DMut"))
    , raRestMap(QStringLiteral("a2d Rest"))
    , raRatioMap(QStringLiteral("a2d Rati"))
    , elemsCorMap(QStringLiteral("a2d ElemsCor"))
    , elemsCorThMap(QStringLiteral("a2d ElemsCorTh"))
{
    // Requests and answers cross threads by value; registering twice is harmless, and a panel
    // built on its own must not lose its answers.
    AnalyzeProc::registerMetaTypes();

    setupUi(this);

    modeGroup = new QButtonGroup(this);
    modeGroup->addButton(DoMLCFA);
    modeGroup->addButton(DoRAA);
    modeGroup->addButton(DoElemA);
    DoMLCFA->setChecked(true);

    refSelGroup = new QButtonGroup(this);

    analysisPlot = new Kurvex(nullptr);
    analysisPlot->setWindowTitle(tr("Analyzing Spectrum"));
    // The plot keeps the address, so a new fit only has to be assigned to fittedSpectrum and the
    // plot updated.
    analysisPlot->others << &fittedSpectrum;
    analysisPlot->all << &fittedSpectrum;
    analysisPlot->pens << QPen(QColor(255, 128, 192), 2);

    // addNewRef() uses refSelGroup and analysisPlot, so both must exist before this loop.
    for (int i = 0; i < 4; ++i)
        addNewRef();
    lcfRefs[0]->Show->setChecked(true);

    workerThread = new QThread;
    // Created without a parent, because Qt does not move an object that has one to another thread.
    worker = new AnalyzeProc;
    worker->moveToThread(workerThread);
    workerThread->start(QThread::InheritPriority);
    contAccess = false;

    const int n = lcfRefs.count();
    // These ids start right after the rows' ids: with four rows they are 4, 5 and 6.
    // currentResultMap() relies on that offset.
    refSelGroup->addButton(ShowDMuT, n);
    refSelGroup->addButton(ShowRest, n + 1);
    refSelGroup->addButton(ShowRatio, n + 2);

    connect(AddRef, &QPushButton::clicked, this, &Analyzer::addNewRef);
    connect(ShowView, &QPushButton::clicked, analysisPlot, &QWidget::show);
    connect(AskAnalyze, &QPushButton::clicked, this, &Analyzer::askAnalyze);
    connect(AskRAAnalyze, &QPushButton::clicked, this, &Analyzer::askRAAnalyze);
    // The worker lives in another thread, so this connection and the next are queued: the fit runs
    // there and its answer is handled here in the GUI thread.
    connect(this, &Analyzer::analyzeSpectrum0, worker, &AnalyzeProc::analyzeSpectrum0);
    connect(worker, &AnalyzeProc::finished, this, &Analyzer::analyzeSpectrumFinished);
    connect(refSelGroup, &QButtonGroup::idClicked, this, &Analyzer::selectedNewRef);
    connect(SelRatio, &QRadioButton::toggled, this, &Analyzer::selectedImgChanged);
    connect(FixedScale, &QCheckBox::toggled, this, &Analyzer::scalePolicyChanged);
    for (QLineEdit* e : { DMutScaleMax, DMutScaleMin, RatioScaleMax, RatioScaleMin })
        connect(e, &QLineEdit::editingFinished, this, &Analyzer::scaleChanged);

    // Comes last because it connects signals to the worker.
    setupElemsPart();
}

Analyzer::~Analyzer()
{
    // The worker may be fitting; it finishes the request in hand before its thread leaves.
    workerThread->quit();
    // The deletes below must wait for this: a QThread may not be destroyed while it runs, and the
    // worker must have left its slot.
    workerThread->wait();
    delete worker;
    delete workerThread;
    // The plot draws the panel's own spectra and element rows, so it goes with the panel.
    delete analysisPlot;
}

void Analyzer::closeEvent(QCloseEvent* event) { QFrame::closeEvent(event); }

void Analyzer::addNewRef()
{
    LCFReference* row = new LCFReference(nullptr);
    lcfRefs.append(row);
    const int k = lcfRefs.count();
    row->XFS->Select->setText(tr("Select Ref%1").arg(k));
    // The first two rows start in use, later ones do not.
    row->XFS->setUse(k <= 2);
    row->use = k <= 2;
    // The layout makes RefBase the row's parent, which then owns it.
    static_cast<QGridLayout*>(RefBase->layout())->addWidget(row, k - 1, 0);
    resize(width(), height() + 22);

    refSelGroup->addButton(row->Show, k - 1);
    // The three residual-absorption radios always follow the rows.
    if (refSelGroup->buttons().contains(ShowDMuT)) {
        refSelGroup->setId(ShowDMuT, k);
        refSelGroup->setId(ShowRest, k + 1);
        refSelGroup->setId(ShowRatio, k + 2);
    }

    analysisPlot->others << row;
    analysisPlot->all << row;
    connect(row, &LCFReference::newFileSelected, analysisPlot, &Kurvex::update);
    connect(row, &LCFReference::newDeltaE, this, &Analyzer::reAnalyzeSpectrum);
}

void Analyzer::show()
{
    QFrame::show();
    analysisPlot->show();
}

void Analyzer::setContAccess(bool f)
{
    // The flag is stored first, since recalcCorMap() only postpones itself again while it is set.
    // The exchange clears the stale mark, so several postponed requests lead to one recalculation.
    contAccess = f;
    if (!contAccess && std::exchange(corMapStale, false))
        recalcCorMap();
}

void Analyzer::setLCFMode(int f) { MLCF->setChecked(f == 1); }

void Analyzer::analyzeAndShowSpectrum(XafsSpectrum s)
{
    currentSpectrum = s;
    analysisPlot->setSpectrum(currentSpectrum);
    analyzeSpectrum(currentSpectrum);
}

void Analyzer::analyzeSpectrum(XafsSpectrum s)
{
    // With DoRAA checked no request is sent, so neither finished() nor analyzeElemsFinished()
    // follows.
    if (DoMLCFA->isChecked())
        requestLCF(s);
    else if (DoElemA->isChecked())
        requestElems(s);
}

QVector<LCFRefInput> Analyzer::lcfInputs() const
{
    QVector<LCFRefInput> refs;
    refs.reserve(lcfRefs.count());
    // Unused rows are passed too, marked by inUse, so that an entry's index stays equal to its
    // row's index.
    for (const LCFReference* row : lcfRefs) {
        LCFRefInput in;
        // A ticked row without a chosen file does not take part in the fit.
        in.inUse = row->XFS->Use->isChecked() && row->XFS->fileChosen;
        in.spectrum = *row;
        in.curveShift = row->analysedShift;
        refs.append(in);
    }
    return refs;
}

bool Analyzer::isMLCF() const { return MLCF->isChecked(); }

void Analyzer::requestLCF(XafsSpectrum s)
{
    LCFRequest req;
    req.spectrum = s;
    req.refs = lcfInputs();
    req.isMLCF = isMLCF();
    req.contAccess = contAccess;
    emit analyzeSpectrum0(req);
}

void Analyzer::reAnalyzeSpectrum()
{
    // A changed energy shift repeats the last displayed spectrum's fit, but not during a mapping.
    if (!contAccess)
        analyzeSpectrum(currentSpectrum);
}

void Analyzer::analyzeSpectrumFinished(LCFResult r)
{
    if (r.fitted)
        fittedSpectrum = r.fit;
    // r.contAccess tells how things stood when the request was made, while contAccess below is the
    // state now. The two differ for an answer that arrives after a mapping has ended.
    if (r.fitted && !r.contAccess) {
        // The rows of an answer are those of its request; a row index or list that does not
        // fit the panel's rows is skipped rather than read or written outside them.
        const int n = std::min({ r.rows.size(), r.lcfFractions.size(), r.lcfAmounts.size() });
        for (int k = 0; k < n; ++k) {
            const int row = r.rows[k];
            if (row < 0 || row >= lcfRefs.count())
                continue;
            lcfRefs[row]->setRatio(r.lcfFractions[k]);
            lcfRefs[row]->setMut(r.lcfAmounts[k]);
        }
    }
    if (!contAccess)
        analysisPlot->update();
    // Stored before the signal, so directly connected slots already find the new result. The
    // signal is sent even when no fit was made.
    lastLcfResult = r;
    emit finished();
}

void Analyzer::setProgress(double perCent) { Progress->setText(QString::asprintf("%5.2f", perCent)); }

bool Analyzer::setLCFStd(int no, bool use, double dE, QString fname, QString isVic)
{
    if (no >= 0 && no < lcfRefs.count())
        return lcfRefs[no]->setStd(use, dE, fname, isVic);
    return true;
}

// Six significant digits are kept, and typedRaEnergy() reads that text back: 12345.67 is returned
// as 12345.7.
void Analyzer::setRaEnergy(double eng) { RAAtEV->setText(QString::number(eng, 'g', 6)); }

void Analyzer::setRaFactor(double factor) { RAFactor->setText(QString::number(factor, 'g', 6)); }

double Analyzer::typedRaFactor() const { return RAFactor->text().toDouble(); }

double Analyzer::typedRaEnergy() const { return RAAtEV->text().toDouble(); }

bool Analyzer::mapsFollowRows(bool elemsSide) const { return elemsSide ? ElemsDispOnTime->isChecked() : DispOnTime->isChecked(); }

void Analyzer::setNormalize(bool f) { analysisPlot->setNormalize(f); }

void Analyzer::setEnergyCorrection(bool f) { analysisPlot->setEnergyCorrection(f); }

void Analyzer::setAnalysisMode(int mode)
{
    if (mode == 0)
        DoMLCFA->setChecked(true);
    else if (mode == 1)
        DoRAA->setChecked(true);
    else if (mode == 2)
        DoElemA->setChecked(true);
}
