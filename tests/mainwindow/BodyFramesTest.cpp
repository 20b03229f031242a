// Frame stacks through the real loader threads: request bookkeeping and the batch protocol,
// Show Latest, skip and cuts, unreadable files, clearing and navigation.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "common/FrameFiles.h"
#include "common/LoadEnd.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/StackLoad.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

class BodyFramesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Files stem_000 ... whose sample value is 100 + index; broken positions hold no frame.
    QStringList files(const QString& stem, int count, const QVector<int>& broken = {})
    {
        QStringList names;
        for (int i = 0; i < count; i++) {
            const QString name = dir.filePath(QStringLiteral("%1_%2.tif").arg(stem).arg(i, 3, 10, QLatin1Char('0')));
            if (broken.contains(i))
                writeBrokenFrame(name);
            else
                writeFlatFrame(name, 8, 6, static_cast<quint16>(100 + i));
            names << name;
        }
        return names;
    }

    static QVector<double> energies(const QVector<TiffData*>& frames)
    {
        QVector<double> e;
        for (const TiffData* f : frames)
            e << f->energy;
        return e;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void showLatest_data()
    {
        QTest::addColumn<bool>("showLatest");
        QTest::newRow("Show Latest on") << true;
        QTest::newRow("Show Latest off") << false;
    }
    void showLatest()
    {
        QFETCH(bool, showLatest);
        Body body;
        body.SelectI1Files->setShowLatest(showLatest);
        QSignalSpy current(body.SelectI1Files, &SelectDataFiles::currentIndexChanged);
        QVERIFY(readAndWait(body, true, files(QStringLiteral("latest"), 10)));

        QCOMPARE(body.i1Stack().frames().count(), 10);
        QVERIFY(!body.i1Stack().isLoading());
        QCOMPARE(body.imageWidth(), 8);
        QCOMPARE(body.imageHeight(), 6);
        QCOMPARE(body.SeekBar->maximum(), 9);
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 9);
        QCOMPARE(body.spectrumWindow()->autoX, false);
        if (showLatest) {
            // The display followed the frames, ending on the last; frames that arrive within one
            // pass of the event loop are shown once, as the newest of them.
            QVERIFY(current.count() >= 1);
            QCOMPARE(current.last().at(0).toInt(), 9);
            QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[9]);
            QCOMPARE(body.SeekBar->value(), 9);
        } else {
            QCOMPARE(current.count(), 0);
            QVERIFY(body.dispA->tiffData == nullptr);
            // Coming back to the Data mode shows the panel's current frame.
            body.ShowI0->setChecked(true);
            body.ShowData->setChecked(true);
            QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[9]);
        }
    }

    // Only a load made by a batch line completes it, exactly once, after its own last frame.
    void batchCompletion_data()
    {
        QTest::addColumn<bool>("panelI0First");
        QTest::addColumn<bool>("batchI1");
        QTest::addColumn<QVector<int>>("broken");
        QTest::addColumn<int>("completions");
        QTest::newRow("panel I0 load and batch I1 load interleaved") << true << true << QVector<int>() << 1;
        QTest::newRow("batch load of unreadable files still completes") << false << true << QVector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } << 1;
        QTest::newRow("a panel load never completes a batch command") << true << false << QVector<int>() << 0;
    }
    void batchCompletion()
    {
        QFETCH(bool, panelI0First);
        QFETCH(bool, batchI1);
        QFETCH(QVector<int>, broken);
        QFETCH(int, completions);
        Body body;
        LoadEnd endI1(body.i1Stack().loader());
        LoadEnd endI0(body.i0Stack().loader());
        QSignalSpy i1Ended(&endI1, &LoadEnd::done);
        QSignalSpy i0Ended(&endI0, &LoadEnd::done);
        QVector<int> framesAtCompletion;
        connect(&body, &Body::finishBatchExec, this, [&] { framesAtCompletion << body.i1Stack().frames().count(); });

        if (panelI0First)
            body.readI0Files(files(QStringLiteral("i0"), 10), true);
        body.readI1Files(files(QStringLiteral("i1"), 10, broken), true, batchI1 ? body.lineCompletion(CmdLine()) : Completion());
        QCOMPARE(body.i1Stack().loadsPending(), 1);
        QVERIFY(i1Ended.count() == 1 || i1Ended.wait(20000));
        if (panelI0First)
            QVERIFY(i0Ended.count() == 1 || i0Ended.wait(20000));

        QCOMPARE(framesAtCompletion.count(), completions);
        if (completions)
            QCOMPARE(framesAtCompletion.first(), 10 - broken.count());
        QVERIFY(!body.i1Stack().isLoading());
        QVERIFY(!body.i0Stack().isLoading());
    }

    // A "New" list asked for while the stack still loads ends with exactly its own frames, in
    // order, whether the old load is being read or still waits in the loader's queue; the batch
    // line of the old load is answered once.
    void newListReplacesALoadInProgress_data()
    {
        QTest::addColumn<bool>("i1");
        QTest::addColumn<bool>("oldRunning"); // else it waits behind work the loader is busy with
        QTest::newRow("I1, old load being read") << true << true;
        QTest::newRow("I1, old load waiting") << true << false;
        QTest::newRow("I0, old load being read") << false << true;
        QTest::newRow("I0, old load waiting") << false << false;
    }
    void newListReplacesALoadInProgress()
    {
        QFETCH(bool, i1);
        QFETCH(bool, oldRunning);
        Body body;
        const FrameStack& stack = i1 ? body.i1Stack() : body.i0Stack();
        SelectDataFiles* panel = i1 ? body.SelectI1Files : body.SelectI0Files;
        const auto read = [&](const QStringList& names, const Completion& done) {
            i1 ? body.readI1Files(names, true, done) : body.readI0Files(names, true, done);
        };
        const QStringList old = files(QStringLiteral("old"), 40);
        const QStringList fresh = files(QStringLiteral("new"), 3);
        LoadEnd end(stack.loader());
        QSignalSpy ended(&end, &LoadEnd::done);
        QSignalSpy completed(&body, &Body::finishBatchExec);
        // The loader thread stops after handing over the old list's first frame, or before it
        // begins the old list, until the new list has been asked for.
        QSemaphore hold;
        bool first = true; // loader thread only
        if (oldRunning) {
            connect(
                stack.loader(), &LoadTiff::loaded, stack.loader(),
                [&] {
                    if (std::exchange(first, false))
                        hold.acquire();
                },
                Qt::DirectConnection);
        } else {
            QMetaObject::invokeMethod(
                stack.loader(), [&hold] { hold.acquire(); }, Qt::QueuedConnection);
        }
        read(old, body.lineCompletion(CmdLine()));
        if (oldRunning)
            QTRY_VERIFY_WITH_TIMEOUT(stack.frames().size() == 1, 20000);
        QVERIFY(stack.isLoading());
        read(fresh, Completion());
        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 20000);

        QCOMPARE(stack.frames().size(), fresh.size());
        for (int k = 0; k < fresh.size(); ++k) {
            QCOMPARE(stack.frames()[k]->fileName, fresh[k]);
            QCOMPARE(stack.frames()[k]->sampleAt(0, 0), 100.0 + k);
        }
        QCOMPARE(panel->Selected->count(), fresh.size());
        QCOMPARE(completed.count(), 1);
        QVERIFY(!stack.isLoading());
    }

    // The loader's end with no request of ours outstanding takes nothing off and completes nothing.
    void unexpectedEndIsGuarded()
    {
        Body body;
        QSignalSpy completed(&body, &Body::finishBatchExec);
        body.finishedLoadI1Files();
        body.finishedLoadI0Files();
        QCOMPARE(completed.count(), 0);
    }

    void skipAndCuts_data()
    {
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("cutFirst");
        QTest::addColumn<QString>("cutLast");
        QTest::addColumn<QVector<double>>("expected");
        QTest::newRow("skip 2 from 1") << "2"
                                       << "1"
                                       << "0" << QVector<double> { 7010, 7030, 7050 };
        QTest::newRow("cut 2 at the end") << "1"
                                          << "0"
                                          << "2" << QVector<double> { 7000, 7010, 7020, 7030 };
        QTest::newRow("skip 0 loads every file") << "0"
                                                 << "0"
                                                 << "0" << QVector<double> { 7000, 7010, 7020, 7030, 7040, 7050 };
        QTest::newRow("negative cuts count as 0") << "-3"
                                                  << "-1"
                                                  << "-2" << QVector<double> { 7000, 7010, 7020, 7030, 7040, 7050 };
        QTest::newRow("no number reads 0") << "x"
                                           << "y"
                                           << "z" << QVector<double> { 7000, 7010, 7020, 7030, 7040, 7050 };
    }
    void skipAndCuts()
    {
        QFETCH(QString, skip);
        QFETCH(QString, cutFirst);
        QFETCH(QString, cutLast);
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        body.SelectI1Files->Skip->setText(skip);
        body.SelectI1Files->CutFirst->setText(cutFirst);
        body.SelectI1Files->CutLast->setText(cutLast);
        QVERIFY(readAndWait(body, true, files(QStringLiteral("cut"), 6)));
        QTEST(energies(body.i1Stack().frames()), "expected");
    }

    // Refused files cost only their own frame; every other frame keeps its own position's energy
    // and its own samples, and each refused file is named on the debug output.
    void unreadableFilesAreSkipped()
    {
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        body.SelectI1Files->setShowLatest(false); // nothing of the window writes debug lines meanwhile
        const QStringList names = files(QStringLiteral("mixed"), 6, { 1, 4 });
        MessageCapture capture;
        QVERIFY(readAndWait(body, true, names));
        QCOMPARE(energies(body.i1Stack().frames()), (QVector<double> { 7000, 7020, 7030, 7050 }));
        QCOMPARE(body.i1Stack().frames()[2]->sampleAt(0, 0), 103.0);
        QCOMPARE(body.SelectI1Files->Selected->count(), 4);
        for (int refused : { 1, 4 }) {
            const QString quoted = QLatin1Char('"') + names[refused] + QLatin1Char('"');
            QVERIFY2(!capture.messages().filter(quoted).isEmpty(), qPrintable(names[refused]));
        }
    }

    void clearing()
    {
        Body body;
        LoadEnd endI1(body.i1Stack().loader());
        LoadEnd endI0(body.i0Stack().loader());
        QSignalSpy i1Ended(&endI1, &LoadEnd::done);
        QSignalSpy i0Ended(&endI0, &LoadEnd::done);
        body.readI1Files(files(QStringLiteral("c1"), 4), true);
        body.readI0Files(files(QStringLiteral("c0"), 3), true);
        QVERIFY(i1Ended.count() == 1 || i1Ended.wait(20000));
        QVERIFY(i0Ended.count() == 1 || i0Ended.wait(20000));
        QVERIFY(body.dispA->tiffData != nullptr);

        // Clearing I0 while an I1 frame is shown blanks the display too.
        body.clearI0Files();
        QVERIFY(body.i0Stack().frames().isEmpty());
        QVERIFY(body.dispA->tiffData == nullptr);
        QCOMPARE(body.i1Stack().frames().count(), 4);

        body.showData(3);
        body.SelectI1Files->Clear->click();
        QVERIFY(body.i1Stack().frames().isEmpty());
        QCOMPARE(body.SelectI1Files->Selected->count(), 0);
        QVERIFY(body.dispA->tiffData == nullptr);
        // The image size and the slider range stay.
        QCOMPARE(body.imageWidth(), 8);
        QCOMPARE(body.SeekBar->maximum(), 3);
        // An empty stack: "Set All" and navigation remake and show nothing.
        body.cBarUpdated();
        body.sliderMoved(2);
        body.showData(0);
        QVERIFY(body.dispA->tiffData == nullptr);
    }

    // With Show Latest off, stepping moves the panel's list only; the slider still marks the energy.
    void navigationWithShowLatestOff()
    {
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        QVERIFY(readAndWait(body, true, files(QStringLiteral("nav"), 5)));
        QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[4]);
        body.SelectI1Files->setShowLatest(false);
        body.Prev->click();
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 3);
        body.sliderMoved(1);
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 1);
        QCOMPARE(body.spectrumWindow()->markerE, 7010.0);
        QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[4]);
        // In the map modes the I0 panel is the one stepped.
        body.ShowShiftMap->setChecked(true);
        body.Next->click();
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 1);
    }

    // The "Shift" mode with an energy-shift map: the overlay follows the map only once it has an
    // image; the colour bar re-renders the map, not a frame; the I0 stack is the active one for
    // stepping, the slider marker and the value read-out; the map value shows at the cursor.
    void shiftMapMode()
    {
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        useEnergySeries(body.SelectI0Files, 7000, 10);
        QVERIFY(readAndWait(body, true, files(QStringLiteral("sm1_"), 2)));
        QVERIFY(readAndWait(body, false, files(QStringLiteral("sm0_"), 3)));
        QCOMPARE(body.SelectI0Files->Selected->currentIndex(), 0);

        body.ShowShiftMap->setChecked(true);
        body.showShiftMap(true);
        QVERIFY(body.dispA->overlayer == nullptr); // no map image yet: nothing changes

        ScanIter grid;
        grid.setup(8, 6, 0, 0, QRectF(0, 0, 8, 6), 1, 1);
        body.energyShiftMap().resetArea(grid);
        body.energyShiftMap().setData(2, 3, 0, 0, -1.25);
        body.energyShiftMap().genImg();
        body.showShiftMap(true);
        QCOMPARE(body.dispA->overlayer, &body.energyShiftMap());
        QVERIFY(body.dispA->showOverlayer);

        body.cBarUpdating();
        body.cBarUpdated();
        QVERIFY(body.energyShiftMap().imageValid);
        // Frame 0 is shown (it got its image then); the others were left alone.
        QVERIFY(body.i0Stack().frames()[1]->image == nullptr);
        QVERIFY(body.i0Stack().frames()[2]->image == nullptr);

        body.Next->click();
        QCOMPARE(body.SelectI0Files->Selected->currentIndex(), 1);
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 1);
        body.sliderMoved(2);
        QCOMPARE(body.SelectI0Files->Selected->currentIndex(), 2);
        QCOMPARE(body.spectrumWindow()->markerE, 7020.0);

        body.showXafsSpectrum(2.5, 3.5);
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral("-1.25"));
        body.showXafsSpectrum(7, 5);
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral(" 0.00"));
        // The read-out shows the I0 frame (value 102), not the map.
        body.dispA->setRealMousePos(2.5, 3.5);
        QCOMPARE(body.Value->text(), QStringLiteral("102"));

        // Back to the frames: the overlay is off, and the colour bar re-renders the I0 frame again.
        body.ShowI0->setChecked(true);
        body.showShiftMap(false);
        QVERIFY(!body.dispA->showOverlayer);
        body.cBarUpdating();
        QVERIFY(body.i0Stack().frames()[2]->image != nullptr);

        // Clearing forgets the overlay map.
        body.clearI0Files();
        QVERIFY(body.dispA->overlayer == nullptr);
    }

    // "Res. Analysis" without a current result map: the overlay map becomes none (the flag follows
    // the mode), and the map buttons change nothing.
    void resultMapModeWithoutMap()
    {
        Body body;
        // Residual-absorption mode with "Show dmut" and no such map made yet: the panel designates none.
        body.analysisPanel()->setAnalysisMode(1);
        body.analysisPanel()->selectImage(body.analysisPanel()->lcfRefs.size());
        body.ShowResAnalysis->setChecked(true);
        body.showResAnalysis(true);
        QVERIFY(body.dispA->overlayer == nullptr);
        QVERIFY(body.dispA->showOverlayer);
        body.showProcImg(true);
        body.deglitch();
        body.showAnalyzedVals();
        body.cBarUpdated();
        body.ShowData->setChecked(true);
        body.showResAnalysis(false);
        QVERIFY(!body.dispA->showOverlayer);
    }

    // The "DeGlitch" page's button and check box reach the current result map. A 3 x 3 map of 1
    // with 100 in the middle, one pixel a block: roughness 198 in the middle, 0 elsewhere (an edge
    // block has one neighbour pair at most, and it is flat), so the threshold is 198 / 9 x 1.5 = 33
    // and the band (100 - 1) x 0.5; the middle lies above both and takes its four neighbours' mean, 1.
    void mapButtons()
    {
        Body body;
        Analyzed2DRes* m = body.analysisPanel()->lcfRefs[0]->maps[0]; // the map the panel designates at first
        walkWholeGrid(*m, 3, 3, 0);
        fillBlocks(*m, [](int x, int y) { return x == 1 && y == 1 ? 100 : 1; });
        body.DeGlitchFactor->setText(QStringLiteral("1.5"));
        body.DeGlitchRatio->setText(QStringLiteral("0.5"));
        body.DeGlitch->click();
        QCOMPARE(m->deglitchFactor, 1.5);
        QCOMPARE(m->deglitchRatio, 0.5);
        QVERIFY(m->showProc);
        QCOMPARE(m->procValueAt(1, 1), 1.0);
        QCOMPARE(m->procValueAt(0, 1), 1.0);
        QCOMPARE(m->valueAt(1, 1), 100.0);

        body.ShowProcImg->setChecked(true);
        body.ShowProcImg->setChecked(false);
        QVERIFY(!m->showProc);
    }
};

QTEST_MAIN(BodyFramesTest)
#include "BodyFramesTest.moc"
