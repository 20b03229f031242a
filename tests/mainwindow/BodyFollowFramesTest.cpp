// The main window while frames arrive: a burst of frames queued by a loader rebuilds the spectrum
// at the cursor once, after the last of them, not once per frame; and the plot's marker names the
// frame that the display shows.
#include "common/MemoryFrame.h"
#include "common/StackLoad.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QCheckBox>
#include <QTest>

namespace {

constexpr int burst = 12;

// Queues frames as a loader thread hands them over: all waiting before the window takes any.
void queueFrames(Body& body, bool i1, int count)
{
    for (int i = 0; i < count; ++i) {
        TiffData* f = memoryFrame(4, 4, [i](int x, int y) { return quint16(100 + 10 * i + x + y); }).release();
        f->fileName = QStringLiteral("f%1.tif").arg(i);
        QMetaObject::invokeMethod(
            &body, [&body, f, i, i1] { i1 ? body.loadedI1(f, i) : body.loadedI0(f, i); }, Qt::QueuedConnection);
    }
}

// A few passes of the event loop: enough for anything queued behind the burst to run.
void runPasses()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class BodyFollowFramesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initGlobals(); }

    void burstRebuildsTheCursorSpectrumOnce_data()
    {
        QTest::addColumn<bool>("i1");
        QTest::newRow("I1 frames, Show Latest") << true;
        QTest::newRow("I0 frames, Show Latest") << false;
    }
    void burstRebuildsTheCursorSpectrumOnce()
    {
        QFETCH(bool, i1);
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        useEnergySeries(body.SelectI0Files, 6990, 10);
        body.SelectI1Files->ShowLatest->setChecked(true);
        body.SelectI0Files->ShowLatest->setChecked(true);
        // An I1 stack under the cursor, taken in outside any load.
        queueFrames(body, true, i1 ? 0 : burst);
        runPasses();
        body.showXafsSpectrum(1.0, 1.0);

        QQueue<Completion>& requests = i1 ? body.i1LoadRequests : body.i0LoadRequests;
        requests.enqueue(Completion());
        queueFrames(body, i1, burst);
        const int before = body.cursorSpectrumBuilds;
        runPasses();
        QCOMPARE(body.cursorSpectrumBuilds - before, 1);
        // The one rebuild came after the last frame: it holds every frame.
        QCOMPARE(body.spectrumPlot->mainSpectrum.size(), burst);
        QCOMPARE((i1 ? body.i1Frames : body.i0Frames).size(), burst);
        if (i1)
            QCOMPARE(body.spectrumPlot->markerE, 7000.0 + 10 * (burst - 1));

        // The end of the load rebuilds at once, and nothing is left queued.
        const Spectrum last = body.spectrumPlot->mainSpectrum;
        i1 ? body.finishedLoadI1Files() : body.finishedLoadI0Files();
        runPasses();
        QCOMPARE(body.cursorSpectrumBuilds - before, 2);
        QCOMPARE(body.spectrumPlot->mainSpectrum.size(), last.size());
        for (int k = 0; k < last.size(); ++k)
            QCOMPARE(body.spectrumPlot->mainSpectrum.y(k), last.y(k));
    }

    // "seek_image" shows a frame that is not the panel's entry; the marker names the frame on
    // show, and a cursor move keeps it there.
    void markerFollowsTheFrameOnShow()
    {
        Body body;
        useEnergySeries(body.SelectI1Files, 7000, 10);
        body.SelectI1Files->ShowLatest->setChecked(false);
        queueFrames(body, true, 5);
        runPasses();
        QCOMPARE(body.SelectI1Files->Selected->currentIndex(), 4);
        body.seekImage(2);
        QCOMPARE(body.dispA->tiffData, body.i1Frames[2]);
        QCOMPARE(body.spectrumPlot->markerE, 7020.0);
        body.showXafsSpectrum(1.0, 1.0);
        QCOMPARE(body.spectrumPlot->markerE, 7020.0);
    }
};

QTEST_MAIN(BodyFollowFramesTest)
#include "BodyFollowFramesTest.moc"
