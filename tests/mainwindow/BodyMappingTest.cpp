// The two-dimensional mappings of the main window on tiny synthetic stacks, through the real loader
// and the area engine: the block walk, the values recorded, progress and images per row, the batch
// protocol, and the residual-absorption maps.
//
// Every stack runs from 6900 to 7300 eV in 10 eV steps and is read as fluorescence without I0
// frames, so a block's spectrum is the plain sum of its pixels. The two reference spectra are
// steps from 0 to 1: s1 between 7090 and 7100 eV, s2 between 7100 and 7110 eV. A pixel of an LCF
// stack holds 1000 + 400 (f s1 + (1 - f) s2): flat below and above the edges, so the block's
// straight background lines are exact and its normalised spectrum is f s1 + (1 - f) s2. The fit
// then gives the fractions f and 1 - f, and the amounts those times the jump, 400 per pixel summed.
#include "analysis/AnalyzeProc.h"
#include "analysis/Analyzer.h"
#include "analysis/AreaEngine.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "common/AreaWait.h"
#include "common/BodyStack.h"
#include "common/Compare.h"
#include "common/MessageCapture.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/MappingRuns.h"
#include "mainwindow/SelectDataFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

constexpr double firstE = 6900;
constexpr double stepE = 10;
constexpr int energies = 41;

double step1(double e) { return e >= 7100 ? 1 : 0; }
double step2(double e) { return e >= 7110 ? 1 : 0; }

// One frame per energy; value(x, y, e) gives each pixel.
QVector<QVector<quint16>> stackOf(int w, int h, const std::function<double(int, int, double)>& value) { return framesOf(w, h, energies, firstE, stepE, value); }

bool writeReference(const QString& name, double (*step)(double))
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    for (int k = 0; k < energies; ++k) {
        const double e = firstE + stepE * k;
        out << e << ' ' << step(e) << '\n';
    }
    return true;
}

// The LCF stack: 5 x 6 pixels in blocks of 3 x 3 (half widths 1), four blocks in two rows; the
// right-hand blocks reach past the image, so only 6 of their pixels count.
constexpr int lcfW = 5;
constexpr int lcfH = 6;
double fractionAt(int x, int y)
{
    static const double f[2][2] = { { 1.0, 0.25 }, { 0.5, 0.0 } };
    return f[y / 3][x / 3];
}
double pixelsOfBlockAt(int x) { return x < 3 ? 9 : 6; }

void prepare(Body& body, int hw)
{
    body.HWidth->setText(QString::number(hw));
    body.VWidth->setText(QString::number(hw));
    body.FluoType->setChecked(true);
    body.calibrationPanel()->TargetBGVictreen->setChecked(false);
}

// A main window with the LCF stack and the two step references in rows 0 and 1, straight lines.
bool setUpLcf(Body& body, const QTemporaryDir& dir)
{
    const auto frames = stackOf(lcfW, lcfH, [](int x, int y, double e) {
        const double f = fractionAt(x, y);
        return 1000 + 400 * (f * step1(e) + (1 - f) * step2(e));
    });
    if (!loadStack(body, QDir(dir.path()), lcfW, lcfH, firstE, stepE, frames))
        return false;
    prepare(body, 1);
    const QString r1 = dir.filePath(QStringLiteral("ref1.dat"));
    const QString r2 = dir.filePath(QStringLiteral("ref2.dat"));
    if (!writeReference(r1, step1) || !writeReference(r2, step2))
        return false;
    body.analysisPanel()->setLCFStd(0, true, 0, r1, QStringLiteral("0"));
    body.analysisPanel()->setLCFStd(1, true, 0, r2, QStringLiteral("0"));
    return body.analysisPanel()->lcfRefs[0]->Spectrum::size() == energies && body.analysisPanel()->lcfRefs[1]->Spectrum::size() == energies;
}

// A main window with the element stack: 6 x 3 pixels in two blocks (half widths 1); the left block
// has an Fe edge (1000 below 7100 eV, 1400 from there on), the right one is flat at 1000. The rows
// are Fe (K edge 7112 eV) and Ni (K edge 8333 eV, beyond the stack); with dE = 30 eV the Fe jump is
// read between 7082 and 7142 eV.
bool setUpFeNi(Body& body, const QTemporaryDir& dir)
{
    const auto frames = stackOf(6, 3, [](int x, int, double e) { return x < 3 ? 1000 + 400 * step1(e) : 1000; });
    if (!loadStack(body, QDir(dir.path()), 6, 3, firstE, stepE, frames))
        return false;
    prepare(body, 1);
    body.analysisPanel()->setTargetElements(QStringLiteral("Fe Ni"));
    body.analysisPanel()->setElemsDE(30);
    return true;
}

// A widget of the analysis panel's form, by its object name.
template <class T> T* panelWidget(Analyzer* a, const char* name) { return a->findChild<T*>(QLatin1String(name)); }
QString panelText(Analyzer* a, const char* name) { return panelWidget<QLabel>(a, name)->text(); }
void clickPanel(Analyzer* a, const char* name) { panelWidget<QPushButton>(a, name)->click(); }

// A batch line's completion, as the executor hands it to a mapping it starts.
Completion batchLine(Body& body) { return body.lineCompletion(CmdLine()); }

// The column "elems" of a table over the two mappings.
void mappingKinds()
{
    QTest::addColumn<bool>("elems");
    QTest::newRow("LCF") << false;
    QTest::newRow("elements") << true;
}

// The running or last LCF mapping.
const LcfMappingRun* lcfRun(const Body& body) { return qobject_cast<const LcfMappingRun*>(body.areaRun()); }

} // namespace

class BodyMappingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void lcfMapping_data()
    {
        QTest::addColumn<bool>("dispOnTime");
        QTest::newRow("images at the end") << false;
        QTest::newRow("images at every row") << true;
    }
    void lcfMapping()
    {
        QFETCH(bool, dispOnTime);
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        panelWidget<QCheckBox>(a, "DispOnTime")->setChecked(dispOnTime);
        a->setAnalysisMode(2); // the panel shows its element mode: the mapping still fits LCF

        // At every row: the progress and whether the fraction map has an image.
        QStringList progress;
        QVector<bool> imaged;
        QSignalSpy sent(a, &Analyzer::analyzeSpectrum0);
        QSignalSpy elemsSent(a, &Analyzer::analyzeSpectrumElems0);
        QSignalSpy done(&body, &Body::finishBatchExec);

        body.startLCF2DAnalysis(batchLine(body));
        // The rows come in later passes of the event loop.
        connect(body.areaRun()->areaEngine(), &AreaEngine::rowDone, this, [&](int, const QVector<double>&) {
            progress << panelText(a, "Progress");
            imaged << a->lcfRefs[0]->maps[1]->imageValid;
        });
        QVERIFY(body.mappingRuns());
        QVERIFY(a->contAccess);
        QCOMPARE(panelText(a, "Progress"), QStringLiteral(" 0.00"));
        QCOMPARE(done.count(), 0);
        QVERIFY(done.wait(20000));
        QTest::qWait(50); // nothing may follow the end
        QCOMPARE(done.count(), 1);
        QVERIFY(!body.mappingRuns());
        QVERIFY(!a->contAccess);
        // The blocks are fitted by the engine, not sent to the panel's worker.
        QCOMPARE(sent.count() + elemsSent.count(), 0);

        // The second row starts at cy = 4: (4 - 0) / 6 of the area, shown once the first row is in.
        QCOMPARE(progress, (QStringList { "66.67", "66.67" }));
        QCOMPARE(panelText(a, "Progress"), QStringLiteral("100.00"));
        QCOMPARE(imaged, (QVector<bool> { dispOnTime, dispOnTime }));

        // Maps kind-major: the amount maps of the four rows, then their fraction maps.
        QCOMPARE(lcfRun(body)->resultMaps().size(), 8);
        for (int i = 0; i < 8; ++i) {
            QVERIFY(lcfRun(body)->resultMaps()[i] == a->lcfRefs[i % 4]->maps[i / 4]);
            QCOMPARE(lcfRun(body)->resultMaps()[i]->no(), i);
            QVERIFY(lcfRun(body)->resultMaps()[i]->imageValid);
        }
        for (int y = 0; y < lcfH; ++y) {
            for (int x = 0; x < lcfW; ++x) {
                const double f = fractionAt(x, y);
                const double jump = 400 * pixelsOfBlockAt(x);
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(x, y), f, 1e-9, 1e-9);
                QCOMPARE_NEAR(a->lcfRefs[1]->maps[1]->valueAt(x, y), 1 - f, 1e-9, 1e-9);
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[0]->valueAt(x, y), f * jump, 1e-9, 1e-6);
                QCOMPARE_NEAR(a->lcfRefs[1]->maps[0]->valueAt(x, y), (1 - f) * jump, 1e-9, 1e-6);
            }
        }
        // Rows out of use take nothing: their maps stay zeros.
        QCOMPARE(a->lcfRefs[2]->maps[0]->valueAt(0, 0), 0.0);
        QCOMPARE(a->lcfRefs[2]->maps[0]->dataMax, -1e300);
    }

    // Disp. on Time only shows the maps while they fill: the images a mapping ends on are byte for
    // byte those of the same mapping without it.
    void dispOnTimeEndsOnTheSameImages_data() { mappingKinds(); }
    void dispOnTimeEndsOnTheSameImages()
    {
        QFETCH(bool, elems);
        QVector<QImage> shown[2];
        for (int onTime = 0; onTime < 2; ++onTime) {
            QTemporaryDir dir;
            Body body;
            QVERIFY(setUpLcf(body, dir));
            Analyzer* a = body.analysisPanel();
            a->setTargetElements(QStringLiteral("Fe Ni"));
            panelWidget<QCheckBox>(a, elems ? "ElemsDispOnTime" : "DispOnTime")->setChecked(onTime == 1);
            if (elems)
                body.startElems2DAnalysis();
            else
                body.startLCF2DAnalysis();
            QVERIFY(waitForArea(body));
            const QVector<Analyzed2DRes*> maps = elems ? ElemsMappingRun::mapsOf(*a) : lcfRun(body)->resultMaps();
            for (Analyzed2DRes* m : maps) {
                QVERIFY(m->imageValid);
                shown[onTime] << m->image->copy();
            }
        }
        QCOMPARE(shown[1].size(), elems ? 2 * ElemsResult::kinds + 2 : 8);
        QVERIFY(shown[1] == shown[0]);
    }

    // A block that no combination of the references matches, so the fractions are the least-squares
    // solution: below 7100 eV the block sits at 0.2 of its jump from 7010 to 7090 eV, where
    // reference 1 ramps as (E - 7000) / 250 (k / 25 at 7000 + 10 k) and reference 2 is 0; from
    // 7100 eV on all three are 1 (21 points). Every fit window lies on flat parts, so the
    // normalised curves are these. By hand, the normal equations
    //   (S + 21) c1 + 21 c2 = 21 + 0.2 x 45 / 25,   21 c1 + 21 c2 = 21,   S = sum k^2 / 625 = 285 / 625
    // give c1 + c2 = 1 and S c1 = 0.36: c1 = 0.36 / 0.456 = 15 / 19, c2 = 4 / 19; the amounts are
    // these times the jump, 9 pixels x 400.
    void lcfLeastSquares()
    {
        QTemporaryDir dir;
        Body body;
        const auto plateau = [](double e) { return e <= 7000 ? 0 : e < 7100 ? 0.2 : 1; };
        const auto frames = stackOf(3, 3, [&](int, int, double e) { return 1000 + 400 * plateau(e); });
        QVERIFY(loadStack(body, QDir(dir.path()), 3, 3, firstE, stepE, frames));
        prepare(body, 1);
        const QString r1 = dir.filePath(QStringLiteral("ramp.dat"));
        const QString r2 = dir.filePath(QStringLiteral("step.dat"));
        QVERIFY(writeReference(r1, [](double e) { return e <= 7000 ? 0 : e < 7100 ? (e - 7000) / 250 : 1; }));
        QVERIFY(writeReference(r2, step1));
        Analyzer* a = body.analysisPanel();
        a->setLCFStd(0, true, 0, r1, QStringLiteral("0"));
        a->setLCFStd(1, true, 0, r2, QStringLiteral("0"));
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.startLCF2DAnalysis(batchLine(body));
        QVERIFY(done.wait(20000));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(x, y), 15.0 / 19, 1e-9, 1e-9);
                QCOMPARE_NEAR(a->lcfRefs[1]->maps[1]->valueAt(x, y), 4.0 / 19, 1e-9, 1e-9);
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[0]->valueAt(x, y), 3600 * 15.0 / 19, 1e-9, 1e-6);
                QCOMPARE_NEAR(a->lcfRefs[1]->maps[0]->valueAt(x, y), 3600 * 4.0 / 19, 1e-9, 1e-6);
            }
        }
    }

    // A cursor request sent just before the start is answered during the mapping and records
    // nothing; a real mouse move while the mapping runs reaches the main window but sends nothing
    // to the panel.
    void cursorDuringMapping()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        body.resize(900, 900);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        // The set-up asked for a fit too (the cursor spectrum of the load); on a loaded machine its
        // answer may still be on its way and must not count below. The worker takes its requests
        // in order, so once it has run a call queued after them, their answers are posted and are
        // delivered here.
        QCoreApplication::sendPostedEvents();
        QVERIFY(QMetaObject::invokeMethod(
            a->worker, [] {}, Qt::BlockingQueuedConnection));
        QCoreApplication::sendPostedEvents();
        QSignalSpy sent(a, &Analyzer::analyzeSpectrum0);
        QSignalSpy answered(a, &Analyzer::finished);
        QSignalSpy done(&body, &Body::finishBatchExec);

        body.showXafsSpectrum(0, 0); // in flight when the mapping starts
        QCOMPARE(sent.count(), 1);
        const XafsSpectrum shown = a->currentSpectrum;
        body.startLCF2DAnalysis(batchLine(body));
        QCOMPARE(sent.count(), 1);

        const QString before = body.Position->text();
        const QPoint at(body.dispA->width() * 3 / 4, body.dispA->height() * 3 / 4);
        QMouseEvent move(QEvent::MouseMove, at, body.dispA->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(body.dispA, &move);
        QVERIFY(body.Position->text() != before); // the move was taken as the cursor
        QCOMPARE(sent.count(), 1);

        QVERIFY(done.wait(20000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(sent.count(), 1); // the cursor's request alone
        if (answered.isEmpty())
            QVERIFY(answered.wait(20000));
        QCOMPARE(answered.count(), 1);
        QCOMPARE(a->currentSpectrum.size(), shown.size());
        QCOMPARE(a->currentSpectrum.y(20), shown.y(20));
        // The ignored cursor answer (the block at the origin) shifted nothing: every block holds its own.
        QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(4, 0), 0.25, 1e-9, 1e-9);
        QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(4, 5), 0.0, 1e-9, 1e-9);

        // Once the mapping is over the cursor reaches the panel again.
        QApplication::sendEvent(body.dispA, &move);
        QCOMPARE(sent.count(), 2);
    }

    // A stop and a restart at once: the stopped run records nothing more and the new one fills
    // every block with its own values.
    void restartAfterStop()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        QSignalSpy done(&body, &Body::finishBatchExec);
        const auto start = [&] { body.startLCF2DAnalysis(batchLine(body)); };
        start();
        body.startLCF2DAnalysis(); // the button stops it, which answers the line
        QVERIFY(!body.mappingRuns());
        QVERIFY(!a->contAccess);
        QVERIFY(!body.areaRuns());
        QCOMPARE(done.count(), 1);
        start();
        QVERIFY(body.mappingRuns());
        QVERIFY(done.wait(20000));
        QTest::qWait(50); // the stopped run must not answer again
        QCOMPARE(done.count(), 2);
        for (int y = 0; y < lcfH; ++y)
            for (int x = 0; x < lcfW; ++x)
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(x, y), fractionAt(x, y), 1e-9, 1e-9);
    }

    // A stop while the final images are built on the pool ends the mapping at once: its line is
    // answered once, and no image of it arrives afterwards.
    void stopWhileImagesBuild_data() { mappingKinds(); }
    void stopWhileImagesBuild()
    {
        QFETCH(bool, elems);
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        a->setTargetElements(QStringLiteral("Fe"));
        QSignalSpy done(&body, &Body::finishBatchExec);
        const auto start = [&](Completion line) { elems ? body.startElems2DAnalysis(line) : body.startLCF2DAnalysis(line); };
        start(batchLine(body));
        const auto* run = qobject_cast<const MappingRun*>(body.areaRun());
        QVERIFY(run);
        bool stoppedAtEnd = false;
        // After the run's own handler, which has sent the images to the pool.
        connect(run->areaEngine(), &AreaEngine::finished, this, [&] {
            stoppedAtEnd = body.areaRuns();
            start(Completion()); // either button stops the mapping
        });
        QVERIFY(done.wait(20000));
        QVERIFY(stoppedAtEnd);
        QVERIFY(!body.areaRuns());
        QVERIFY(!a->contAccess);
        const QVector<Analyzed2DRes*> maps = elems ? ElemsMappingRun::mapsOf(*a) : QVector<Analyzed2DRes*> { a->lcfRefs[0]->maps[0], a->lcfRefs[0]->maps[1] };
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        for (Analyzed2DRes* m : maps)
            QVERIFY(!m->imageValid);
        // What the rows recorded stays.
        QVERIFY(maps[0]->dataMax > -1e300);
    }

    // The element button during an LCF mapping stops it and starts nothing; the stopped mapping
    // records nothing afterwards.
    void otherKindStops()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        a->setTargetElements(QStringLiteral("Fe"));
        QSignalSpy elemsSent(a, &Analyzer::analyzeSpectrumElems0);
        QSignalSpy done(&body, &Body::finishBatchExec);

        body.startLCF2DAnalysis(batchLine(body));
        clickPanel(a, "AskAnalyzeElems"); // completes the mapping's batch line
        QVERIFY(!body.mappingRuns());
        QVERIFY(!body.areaRuns());
        QCOMPARE(done.count(), 1);
        QCOMPARE(elemsSent.count(), 0);
        QTest::qWait(50);
        QCOMPARE(a->lcfRefs[0]->maps[1]->valueAt(0, 0), 0.0);
        QCOMPARE(a->lcfRefs[0]->maps[1]->dataMax, -1e300);
        QCOMPARE(done.count(), 1);
    }

    // While a mapping runs its stacks stay as they are: a load or clear is refused, and a batch
    // line that asked for the load goes on rather than waiting for a load that never comes.
    void loadDuringMapping()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        const QVector<TiffData*> frames = body.i1Stack().frames();
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.startLCF2DAnalysis();
        QVERIFY(body.areaRuns());
        body.readI1Files(QStringList { dir.filePath(QStringLiteral("stack0.tif")) }, true, batchLine(body));
        QCOMPARE(done.count(), 1);
        QVERIFY(!body.i1Stack().isLoading());
        body.clearI1Files();
        body.readI0Files(QStringList { dir.filePath(QStringLiteral("stack0.tif")) }, true);
        QVERIFY(!body.i0Stack().isLoading());
        QCOMPARE(body.i1Stack().frames(), frames);
        // Nor do the frames it reads move: a shift or a clear of the shifts is refused too.
        {
            MessageCapture capture;
            body.SelectI1Files->Selected->setCurrentIndex(0);
            body.setImgShift(3, -2);
            QCOMPARE(MessageCapture::messages().count(QStringLiteral("An area analysis is running: no shift until it ends")), 1);
            body.clearAllShifts();
            QCOMPARE(MessageCapture::messages().count(QStringLiteral("An area analysis is running: no shift until it ends")), 2);
        }
        for (const TiffData* f : body.i1Stack().frames())
            QVERIFY(f->shiftX == 0 && f->shiftY == 0);
        // Nor is a map it fills deglitched while its images may be built on the pool.
        {
            MessageCapture capture;
            body.deglitch();
            QCOMPARE(MessageCapture::messages().count(QStringLiteral("An area analysis is running: no deglitch until it ends")), 1);
        }
        QVERIFY(waitForArea(body));
        QCOMPARE(done.count(), 1); // the mapping of the button answers no line
        for (int y = 0; y < lcfH; ++y)
            for (int x = 0; x < lcfW; ++x)
                QCOMPARE_NEAR(a->lcfRefs[0]->maps[1]->valueAt(x, y), fractionAt(x, y), 1e-9, 1e-9);
        // Once it has ended, loads go ahead again.
        body.clearI1Files();
        QVERIFY(body.i1Stack().frames().isEmpty());
    }

    // An area of 2e9 pixels square over the 5 x 6 image: every walk is clipped to the image first,
    // so each analysis ends as soon as on the image alone (it used to walk for ever).
    void hugeAreaOverTinyImage_data()
    {
        QTest::addColumn<int>("kind"); // 0 LCF, 1 residual absorption, 2 calibration, 3 spectra file
        QTest::newRow("LCF mapping") << 0;
        QTest::newRow("residual absorption") << 1;
        QTest::newRow("calibration") << 2;
        QTest::newRow("per-block spectra file") << 3;
    }
    void hugeAreaOverTinyImage()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        Analyzer* a = body.analysisPanel();
        body.dispA->setSelectedArea(-1000000000, -1000000000, 1000000000, 1000000000);
        QSignalSpy done(&body, &Body::finishBatchExec);
        if (kind == 3) {
            const QString name = dir.filePath(QStringLiteral("spectra.dat"));
            bool started = false;
            started = body.saveEachRawSpectrum(name, batchLine(body));
            QVERIFY(started);
            QVERIFY(done.wait(20000));
            // A line per block that reaches the image: (5 / 3 + 1) x (6 / 3 + 1) at most.
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = f.readAll().split('\n');
            QVERIFY(lines.size() < 30);
            return;
        }
        if (kind == 0)
            body.startLCF2DAnalysis(batchLine(body));
        else if (kind == 1)
            body.startRA2DAnalysis(batchLine(body));
        else
            body.execCalibration(batchLine(body));
        QVERIFY(done.wait(20000));
        QCOMPARE(done.count(), 1);
        QVERIFY(!body.areaRuns());
        const Analyzed2DRes& m = kind == 0 ? *a->lcfRefs[0]->maps[1] : kind == 1 ? a->raDMutMap : body.energyShiftMap();
        QVERIFY(std::isfinite(m.dataMin) && std::isfinite(m.dataMax));
        QVERIFY(m.dataMin <= m.dataMax);
    }

    // The start button of a running residual-absorption map or calibration stops it at once: the
    // batch line that started it goes on and nothing of the run follows.
    void secondStartStops_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("residual absorption") << false;
        QTest::newRow("calibration") << true;
    }
    void secondStartStops()
    {
        QFETCH(bool, calibration);
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        QSignalSpy done(&body, &Body::finishBatchExec);
        const auto start = [&](Completion line) { calibration ? body.execCalibration(line) : body.startRA2DAnalysis(line); };
        start(batchLine(body));
        QVERIFY(body.areaRuns());
        start(Completion());
        QVERIFY(!body.areaRuns());
        QCOMPARE(done.count(), 1);
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        QVERIFY(!body.analysisPanel()->raRatioMap.imageValid);
        // A new start runs to its end.
        start(batchLine(body));
        QVERIFY(done.wait(20000));
        QCOMPARE(done.count(), 2);
    }

    void startWithoutFrames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byBatch");
        QTest::addColumn<int>("answers");
        QTest::newRow("LCF button") << 0 << false << 0;
        QTest::newRow("LCF batch line") << 0 << true << 1;
        QTest::newRow("element button") << 1 << false << 0;
        QTest::newRow("element batch line") << 1 << true << 1;
        QTest::newRow("residual absorption batch line") << 2 << true << 1;
    }
    void startWithoutFrames()
    {
        QFETCH(int, kind);
        QFETCH(bool, byBatch);
        QFETCH(int, answers);
        Body body;
        Analyzer* a = body.analysisPanel();
        QSignalSpy sent(a, &Analyzer::analyzeSpectrum0);
        QSignalSpy elemsSent(a, &Analyzer::analyzeSpectrumElems0);
        QSignalSpy done(&body, &Body::finishBatchExec);
        if (!byBatch)
            clickPanel(a, kind == 0 ? "AskAnalyze" : kind == 1 ? "AskAnalyzeElems" : "AskRAAnalyze");
        else if (kind == 0)
            body.startLCF2DAnalysis(batchLine(body));
        else if (kind == 1)
            body.startElems2DAnalysis(batchLine(body));
        else
            body.startRA2DAnalysis(batchLine(body));
        QCOMPARE(done.count(), answers);
        QVERIFY(!body.mappingRuns());
        QVERIFY(!a->contAccess);
        QCOMPARE(sent.count() + elemsSent.count(), 0);
        QCOMPARE(panelText(a, "Progress"), QStringLiteral("0%"));
        QCOMPARE(a->raDMutMap.area.W, 0);
    }

    // The interpreter hears of a mapping only for a batch line: the one that started it (at its end
    // or stop) or the one that stops it. A mapping of the buttons that ends or is stopped by the
    // button while a run waits on a load must not advance the run. Another analysis's button,
    // refused meanwhile, changes neither.
    void batchAnswers_data()
    {
        QTest::addColumn<bool>("startByBatch");
        QTest::addColumn<int>("stop"); // 0 none, 1 the button, 2 a batch line, 3 none, a calibration clicked
        QTest::addColumn<int>("answers");
        QTest::newRow("button, to its end") << false << 0 << 0;
        QTest::newRow("button, stopped by the button") << false << 1 << 0;
        QTest::newRow("button, stopped by a batch line") << false << 2 << 1;
        QTest::newRow("batch line, stopped by the button") << true << 1 << 1;
        QTest::newRow("batch line, to its end") << true << 0 << 1;
        QTest::newRow("button, a calibration clicked meanwhile") << false << 3 << 0;
        QTest::newRow("batch line, a calibration clicked meanwhile") << true << 3 << 1;
    }
    void batchAnswers()
    {
        QFETCH(bool, startByBatch);
        QFETCH(int, stop);
        QFETCH(int, answers);
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpLcf(body, dir));
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.startLCF2DAnalysis(startByBatch ? batchLine(body) : Completion());
        if (stop == 1 || stop == 2)
            body.startLCF2DAnalysis(stop == 2 ? batchLine(body) : Completion());
        if (stop == 3)
            body.execCalibration();
        // A stop is synchronous: nothing of the stopped run is left to wait for.
        QCOMPARE(body.areaRuns(), stop == 0 || stop == 3);
        QVERIFY(waitForArea(body));
        QVERIFY(!body.mappingRuns());
        QCOMPARE(done.count(), answers);
    }

    // An element mapping of the two rows over the element stack.
    void elementMapping()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpFeNi(body, dir));
        Analyzer* a = body.analysisPanel();
        QCOMPARE(a->elems.size(), 2);
        QSignalSpy elemsSent(a, &Analyzer::analyzeSpectrumElems0);
        QSignalSpy sent(a, &Analyzer::analyzeSpectrum0);
        QSignalSpy done(&body, &Body::finishBatchExec);

        clickPanel(a, "AskAnalyzeElems"); // the panel shows its LCF mode: an element mapping all the same
        QVERIFY(body.mappingRuns());
        QCOMPARE(panelText(a, "ElemsProgress"), QStringLiteral(" 0.00"));
        QVERIFY(waitForArea(body));
        QVERIFY(!body.mappingRuns());
        QCOMPARE(done.count(), 0); // started by the button: no batch line to complete
        QCOMPARE(elemsSent.count() + sent.count(), 0);
        QVERIFY(!a->contAccess);
        QCOMPARE(panelText(a, "ElemsProgress"), QStringLiteral("100.00"));

        // Kind-major over the rows, then the two correlation maps, each numbered by its place.
        const QVector<Analyzed2DRes*> maps = ElemsMappingRun::mapsOf(*a);
        QCOMPARE(maps.size(), 16);
        QVERIFY(maps[1] == a->elems[1]->map(0));
        QVERIFY(maps[2] == a->elems[0]->map(1));
        QVERIFY(maps[14] == &a->elemsCorMap);
        QVERIFY(maps[15] == &a->elemsCorThMap);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(maps[i]->no(), i);

        ElemCtrl* fe = a->elems[0];
        ElemCtrl* ni = a->elems[1];
        for (int y = 0; y < 3; ++y) {
            // Left block, 9 pixels: Fe jumps 9 x 400 from 9 x 1000; Ni shows no edge and takes the
            // background value 0, so the ratios are (1, 0) against the standard (1, 1): 1 / sqrt 2.
            QCOMPARE_NEAR(fe->dmutMap.valueAt(1, y), 3600.0, 1e-9, 1e-6);
            QCOMPARE_NEAR(fe->muAboveMap.valueAt(0, y), 12600.0, 1e-9, 1e-6);
            QCOMPARE_NEAR(fe->muBelowMap.valueAt(2, y), 9000.0, 1e-9, 1e-6);
            QCOMPARE_NEAR(fe->ratioMap.valueAt(1, y), 1.0, 1e-9, 1e-9);
            QCOMPARE(ni->dmutMap.valueAt(1, y), 0.0);
            QCOMPARE(ni->ratioMap.valueAt(1, y), 0.0);
            QCOMPARE_NEAR(a->elemsCorMap.valueAt(1, y), 1 / std::sqrt(2.0), 1e-9, 1e-9);
            QCOMPARE(a->elemsCorThMap.valueAt(1, y), 0.0);
            // Right block: no edge anywhere, ratios 0 / 0, so the answer gives no correlation; the
            // block must not take the left block's.
            QCOMPARE(fe->dmutMap.valueAt(4, y), 0.0);
            QCOMPARE(a->elemsCorMap.valueAt(4, y), 0.0);
        }
        QVERIFY(fe->dmutMap.imageValid);
        QVERIFY(a->elemsCorThMap.imageValid);
    }

    // A threshold set while an element mapping runs does not recalculate the correlation maps the
    // mapping writes (their last images are built on the pool); they are recalculated at its end,
    // so every block, recorded before the change or after, takes the new threshold.
    void thresholdDuringElementMapping()
    {
        QTemporaryDir dir;
        Body body;
        QVERIFY(setUpFeNi(body, dir));
        Analyzer* a = body.analysisPanel();
        body.startElems2DAnalysis();
        QVERIFY(body.mappingRuns());
        {
            MessageCapture capture;
            a->setCorTh(0.5);
            QCOMPARE(MessageCapture::messages().count(QStringLiteral("The correlation maps are recalculated when the mapping ends")), 1);
        }
        QVERIFY(waitForArea(body));
        QVERIFY(!a->corMapStale);
        for (int y = 0; y < 3; ++y) {
            // 1 / sqrt 2 on the left block clears the new threshold; the right block has none.
            QCOMPARE_NEAR(a->elemsCorThMap.valueAt(1, y), 1 / std::sqrt(2.0), 1e-9, 1e-9);
            QCOMPARE(a->elemsCorThMap.valueAt(4, y), 0.0);
        }
        QVERIFY(a->elemsCorThMap.imageValid);
    }

    // The element rows rebuilt while an element mapping draws its images at every row (the names
    // typed, or set as a batch line sets them) and again after it: the images are made from the
    // rows as they are, never from the maps of rows gone (AddressSanitizer catches such a read).
    void elementRowsRebuilt_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("names typed") << true;
        QTest::newRow("names set by command") << false;
    }
    void elementRowsRebuilt()
    {
        QFETCH(bool, typed);
        QTemporaryDir dir;
        Body body;
        const auto frames = stackOf(6, 9, [](int x, int, double e) { return x < 3 ? 1000 + 400 * step1(e) : 1000; });
        QVERIFY(loadStack(body, QDir(dir.path()), 6, 9, firstE, stepE, frames));
        prepare(body, 1);
        Analyzer* a = body.analysisPanel();
        a->setTargetElements(QStringLiteral("Fe Ni"));
        panelWidget<QCheckBox>(a, "ElemsDispOnTime")->setChecked(true);
        const auto rebuild = [&](const QString& names) {
            if (typed) {
                auto* field = panelWidget<QLineEdit>(a, "AElemNames");
                field->setText(names);
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                a->setTargetElements(names);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        clickPanel(a, "AskAnalyzeElems");
        QVERIFY(body.mappingRuns());
        rebuild(QStringLiteral("Cu-K"));
        QVERIFY(waitForArea(body));
        QVERIFY(!body.mappingRuns());

        rebuild(QStringLiteral("Zn-K Cu-K"));
        QCOMPARE(a->elems.size(), 2);
        body.generateElemsResImages();
        const QVector<Analyzed2DRes*> maps = ElemsMappingRun::mapsOf(*a);
        QCOMPARE(maps.size(), 2 * ElemsResult::kinds + 2);
        QVERIFY(maps[0] == a->elems[0]->map(0));
        QVERIFY(maps[1] == a->elems[1]->map(0));
        QCOMPARE(body.dispA->overlayer, a->currentResultMap());
    }

    // A selection narrower than a block at the right edge puts the only block's centre outside the
    // image: its spectrum is empty, so every element takes the background values, and those fill
    // the block's column inside the image as for any block without an edge.
    void elementBlockCentredOutside()
    {
        QTemporaryDir dir;
        Body body;
        const auto frames = stackOf(6, 3, [](int, int, double e) { return 1000 + 400 * step1(e); });
        QVERIFY(loadStack(body, QDir(dir.path()), 6, 3, firstE, stepE, frames));
        prepare(body, 1);
        Analyzer* a = body.analysisPanel();
        a->setTargetElements(QStringLiteral("Fe"));
        panelWidget<QLineEdit>(a, "BGVDMut")->setText(QStringLiteral("0.5"));
        body.dispA->setSelectedArea(5, 0, 6, 3);
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.startElems2DAnalysis(batchLine(body));
        QCOMPARE(qobject_cast<const ElemsMappingRun*>(body.areaRun())->walk().cx, 6);
        QVERIFY(done.wait(20000));
        ElemCtrl* fe = a->elems[0];
        for (int y = 0; y < 3; ++y) {
            QCOMPARE(fe->roiMap.valueAt(5, y), -1.0); // BGVROI
            QCOMPARE(fe->dmutMap.valueAt(5, y), 0.5); // BGVDMut
            QCOMPARE(fe->ratioMap.valueAt(5, y), 1.0); // 0.5 / 0.5
            QCOMPARE(fe->roiMap.valueAt(3, y), 0.0); // outside the block
        }
        QCOMPARE(fe->roiMap.dataMin, -1.0);
    }

    // One block (the selection is smaller than a block) of a 6 x 3 stack whose pixels rise by 1 per
    // eV below the edge, 1000 at 7000 eV, and stay at 1400 above it: the block's lines are
    // pre(E) = 9 (1000 + (E - 7000)) and post(E) = 9 x 1400.
    void raMapping_data()
    {
        QTest::addColumn<QString>("energy");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<double>("dmut");
        QTest::addColumn<double>("rest");
        // pre 9900, post 12600: DMut 2700, Rest 9900 - 2700.
        QTest::newRow("7100 eV, factor 1") << "7100"
                                           << "1.0" << 2700.0 << 7200.0;
        // pre 19800: DMut -7200, Rest the pre-edge level.
        QTest::newRow("8200 eV, factor 0") << "8200"
                                           << "0" << -7200.0 << 19800.0;
        // Text that is no number reads 0 eV: pre -54000, DMut 66600, Rest -54000 - 2 x 66600.
        QTest::newRow("energy no number") << "abc"
                                          << "2" << 66600.0 << -187200.0;
    }
    void raMapping()
    {
        QFETCH(QString, energy);
        QFETCH(QString, factor);
        QFETCH(double, dmut);
        QFETCH(double, rest);
        QTemporaryDir dir;
        Body body;
        const auto frames = stackOf(6, 3, [](int, int, double e) { return e < 7100 ? 1000 + (e - 7000) : 1400; });
        QVERIFY(loadStack(body, QDir(dir.path()), 6, 3, firstE, stepE, frames));
        prepare(body, 1);
        Analyzer* a = body.analysisPanel();
        panelWidget<QLineEdit>(a, "RAAtEV")->setText(energy);
        panelWidget<QLineEdit>(a, "RAFactor")->setText(factor);
        a->setAnalysisMode(1);
        a->selectImage(a->lcfRefs.size() + 2); // "Show Ratio"
        body.dispA->setSelectedArea(0, 0, 2, 2);
        QSignalSpy done(&body, &Body::finishBatchExec);
        clickPanel(a, "AskRAAnalyze");
        QVERIFY(waitForArea(body));
        QCOMPARE(done.count(), 0);
        QCOMPARE(a->raDMutMap.no(), -1);

        // The ratio's minimum runs over the whole map, whose pixels outside the block hold 0.
        const double minRest = std::min(rest, 0.0);
        const double d = rest - minRest;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                QCOMPARE_NEAR(a->raDMutMap.valueAt(x, y), dmut, 1e-9, 1e-6);
                QCOMPARE_NEAR(a->raRestMap.valueAt(x, y), rest, 1e-9, 1e-6);
                QCOMPARE_NEAR(a->raRatioMap.valueAt(x, y), d / (dmut + d), 1e-9, 1e-9);
            }
            for (int x = 3; x < 6; ++x) {
                QCOMPARE(a->raDMutMap.valueAt(x, y), 0.0);
                // 0 - minRest over 0 + that: 0 / 0 when the rest is positive.
                const double outside = -minRest / (0 - minRest);
                if (std::isnan(outside))
                    QVERIFY(std::isnan(a->raRatioMap.valueAt(x, y)));
                else
                    QCOMPARE_NEAR(a->raRatioMap.valueAt(x, y), outside, 1e-9, 1e-9);
            }
        }
        QVERIFY(std::isfinite(a->raRatioMap.dataMax));
        QVERIFY(a->raRatioMap.imageValid);
        QVERIFY(body.dispA->overlayer == &a->raRatioMap);
    }
};

QTEST_MAIN(BodyMappingTest)
#include "BodyMappingTest.moc"
