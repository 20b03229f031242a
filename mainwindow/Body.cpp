#include "mainwindow/Body.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/Analyzer.h"
#include "analysis/Analyzer2.h"
#include "analysis/AreaRun.h"
#include "batch/BatchCtrl.h"
#include "batch/BatchDispatcher.h"
#include "batch/CmdLine.h"
#include "core/AtomicData.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/EOFSetup.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaType>
#include <QStyle>
#include <QStyleOptionToolBox>
#include <QThread>

#include <algorithm>

Body::Body(QWidget* parent)
    : QMainWindow(parent)
    , eShiftMap(QStringLiteral("a2d esm"))
{
    loadVictoreenTable();

    // Value types that travel through queued signals, registered under their own names.
    XafsSpectrum::registerMetaTypes();
    qRegisterMetaType<CmdLine>("CmdLine");
    AnalyzeProc::registerMetaTypes();

    setupUi(this);
    retranslateUi(this);
    ToolBox->setCurrentIndex(0);
    // The tool box shows each page in a scroll area, so a page wider than the box scrolls and
    // cuts its texts off rather than widening the box: make room for the widest page.
    int boxWidth = 0;
    for (int i = 0; i < ToolBox->count(); i++) {
        const QWidget* page = ToolBox->widget(i);
        const auto* area = qobject_cast<const QFrame*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
        boxWidth = std::max(boxWidth, page->minimumSizeHint().width() + 2 * (area ? area->frameWidth() : 0));
    }
    // Nor may a tab be narrower than its label, which it would elide (the Japanese labels are
    // wider than their pages). The style keeps the tab's edge out of its contents; the label sits
    // 4 pixels in and 8 short of their end, and the edge's slant comes in over that end by about
    // a line's height.
    QStyleOptionToolBox tab;
    tab.initFrom(ToolBox);
    tab.rect = QRect(0, 0, 1000, 30);
    const QFontMetrics labelFont = ToolBox->fontMetrics();
    const int edge = tab.rect.width() - ToolBox->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &tab, ToolBox).width();
    for (int i = 0; i < ToolBox->count(); i++)
        boxWidth = std::max(boxWidth, labelFont.horizontalAdvance(ToolBox->itemText(i)) + edge + 4 + 8 + labelFont.height());
    ToolBox->setMinimumWidth(boxWidth + 2 * ToolBox->frameWidth());

    mainColorBar = CBar;
    CBarAll->setText(tr("Set All"));

    connect(CBar, &ColorBar::cBarUpdating, this, &Body::cBarUpdating);
    connect(CBarAll, &QPushButton::clicked, this, &Body::cBarUpdated);

    viewModeGroup.addButton(ShowData, 0);
    viewModeGroup.addButton(ShowI0, 1);
    viewModeGroup.addButton(ShowShiftMap, 2);
    viewModeGroup.addButton(ShowResAnalysis, 3);

    imgWidth = imgHeight = -1;
    HCross->vertical = 0;
    VCross->vertical = 1;

    setupBatch();
    setupLoaders();
    setupViewConnections();
    setupCalibration();
    setupKurvex();
    setupAnalyzer();
    setupSaveDialogs();
    setupSpectraDialog();
    setupMapButtons();
    setupImgProcBridge();
    setupQInfoCollector();
    setupFourierButton();

    connect(CheckVals, &QPushButton::clicked, this, &Body::showAnalyzedVals);
}

void Body::setupBatch()
{
    // The interpreter is moved into its thread before the thread starts or receives anything.
    batchThread = new QThread;
    batchDispatcher = new BatchDispatcher;
    batchDispatcher->moveToThread(batchThread);
    batchThread->start();
    batchCtrl = new BatchCtrl(nullptr);
    batchCtrl->setBatchDispatcher(batchDispatcher);
    connect(BatchCtrlB, &QPushButton::clicked, batchCtrl, &QWidget::show);
    connect(batchDispatcher, &BatchDispatcher::execCmdSig, this, &Body::execCmdSlot);
    connect(this, &Body::finishBatchExec, batchDispatcher, &BatchDispatcher::finishBatchExec);
}

void Body::setupLoaders()
{
    SelectI1Files->Select->setText(tr("I1 Data"));
    SelectI1Files->eofSetup->setWindowTitle(tr("I1 Data"));
    SelectI0Files->Select->setText(tr("I0 Data"));
    SelectI0Files->eofSetup->setWindowTitle(tr("I0 Data"));

    // The stacks made their loaders and threads; the loaders answer only through these.
    connect(this, &Body::loadI1Files, i1Side.loader(), &LoadTiff::loadTiffs);
    connect(i1Side.loader(), &LoadTiff::loaded, this, &Body::loadedI1);
    connect(i1Side.loader(), &LoadTiff::loadFailed, this, [this] { i1Side.countFailure(); });
    connect(i1Side.loader(), &LoadTiff::finishLoadFiles, this, &Body::finishedLoadI1Files);

    connect(this, &Body::loadI0Files, i0Side.loader(), &LoadTiff::loadTiffs);
    connect(i0Side.loader(), &LoadTiff::loaded, this, &Body::loadedI0);
    connect(i0Side.loader(), &LoadTiff::loadFailed, this, [this] { i0Side.countFailure(); });
    connect(i0Side.loader(), &LoadTiff::finishLoadFiles, this, &Body::finishedLoadI0Files);

    connect(SelectI1Files, &SelectDataFiles::filesSelected, this, [this](const QStringList& files, bool newFile) { readI1Files(files, newFile); });
    connect(SelectI0Files, &SelectDataFiles::filesSelected, this, [this](const QStringList& files, bool newFile) { readI0Files(files, newFile); });
    connect(SelectI1Files, &SelectDataFiles::clear, this, &Body::clearI1Files);
    connect(SelectI0Files, &SelectDataFiles::clear, this, &Body::clearI0Files);
    connect(SelectI1Files, &SelectDataFiles::currentIndexChanged, this, &Body::showData);
}

void Body::setupViewConnections()
{
    connect(ShowData, &QRadioButton::toggled, this, &Body::selectedDataI0);
    connect(Prev, &QToolButton::clicked, this, &Body::prev);
    connect(Next, &QToolButton::clicked, this, &Body::next);
    connect(SeekBar, &QSlider::sliderMoved, this, &Body::sliderMoved);
    connect(ZoomIn, &QPushButton::clicked, dispA, &ImgDispA::setViewWAsSelectedArea);
    connect(ResetScale, &QPushButton::clicked, dispA, &ImgDispA::resetImageViewWindow);
    connect(dispA, &ImgDispA::mouseMoved, this, QOverload<double, double>::of(&Body::showXafsSpectrum));
    connect(dispA, &ImgDispA::drawImage2, this, &Body::draw);
    connect(dispA, &ImgDispA::mouseMoved0, this, &Body::onMouseMovedInDispA);
}

void Body::setupKurvex()
{
    spectrumPlot = new Kurvex(nullptr);
    spectrumPlot->setWindowTitle(tr("Spectrum at the position"));
    spectrumPlot->show();
    ownedWindows.append(spectrumPlot);
    connect(ShowKurvex, &QPushButton::clicked, spectrumPlot, &QWidget::show);
}

void Body::setupAnalyzer()
{
    // The panel creates its fitting worker and thread itself; it reports only through signals.
    analyzer = new Analyzer(nullptr);
    connect(ShowAnalyzer, &QPushButton::clicked, analyzer, &Analyzer::show);
    setupMappingConnections();
    connect(analyzer, &Analyzer::changedSelection, this, &Body::selectedNewRef);
    connect(ShowResAnalysis, &QRadioButton::toggled, this, &Body::showResAnalysis);
}

void Body::closeEvent(QCloseEvent* event)
{
    emit finishing();
    event->accept();
}

Body::~Body()
{
    // The area engine's tasks read the frames deleted below; a run that goes is stopped unanswered.
    delete run;
    run = nullptr;
    // A load in progress finishes its list before its thread leaves, the interpreter the line it
    // is reading; only then may the workers go.
    i1Side.stopLoader();
    i0Side.stopLoader();
    batchThread->quit();
    batchThread->wait();
    // Frames the loaders handed over after the window stopped listening are still queued to it.
    shuttingDown = true;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);

    delete batchDispatcher;
    delete batchCtrl;
    i1Side.clear();
    i0Side.clear();
    dispA->tiffData = nullptr;
    dispA->image = nullptr;
    dispA->overlayer = nullptr;
    qDeleteAll(ownedWindows);
    delete calibCtrl;
    delete analyzer; // stops its fitting thread first
    analyzer = nullptr;
    delete analyzer2;
    delete saveDataCfg;
    delete batchThread;
    if (mainColorBar == CBar)
        mainColorBar = nullptr;
}
