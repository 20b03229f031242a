// The window's longest stall while a stack loads with "Show Latest" on and the cursor on the
// image: 300 frames of 1024 x 1024 read by the real loader thread from files, half widths 200.
// A 1 ms timer ticks in the window's thread; the longest gap between its ticks is the longest
// pass of the event loop. "per frame" adds a rebuild of the spectrum after every arriving frame,
// as the window once did, for comparison in the same run. Run headless (QT_QPA_PLATFORM=offscreen).

#include "bench/RandomFrames.h"
#include "core/BlockStack.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <limits>

namespace {

constexpr int side = 1024;
constexpr int frameCount = 300;

const QStringList& frameFiles()
{
    static QTemporaryDir dir;
    static const QStringList names = writeRandomStack(dir.path(), frameCount, side, 7, 1000, 60000);
    return names;
}

void BM_LoadStall(benchmark::State& state)
{
    const bool perFrame = state.range(0) != 0;
    const QStringList& names = frameFiles();
    double longest = 0, total = 0;
    for (auto _ : state) {
        Body body;
        body.SelectI1Files->ShowLatest->setChecked(true);
        body.HWidth->setText(QStringLiteral("200"));
        body.VWidth->setText(QStringLiteral("200"));
        body.showXafsSpectrum(side / 2, side / 2);
        if (perFrame)
            QObject::connect(
                body.i1Loader, &LoadTiff::loaded, &body, [&body] { body.showXafsSpectrum(); }, Qt::QueuedConnection);

        QElapsedTimer clock, run;
        qint64 last = 0, gap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (body.i1LoadRequests.isEmpty())
                loop.quit();
        });
        clock.start();
        run.start();
        tick.start();
        poll.start();
        body.readI1Files(names, true);
        loop.exec();
        total = run.nsecsElapsed() * 1e-9;
        longest = gap * 1e-6;
        state.SetIterationTime(total);
        benchmark::DoNotOptimize(body.spectrumPlot->mainSpectrum.points.constData());
        if (body.i1Frames.size() != frameCount)
            state.SkipWithError("not every frame arrived");
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["load_s"] = total;
}

// A stack of the 300 frames read by the loader, kept for the benchmarks below (left to the end
// of the process: it must not outlive the application object).
Body& loadedBody()
{
    static Body* body = nullptr;
    if (!body) {
        body = new Body;
        body->HWidth->setText(QStringLiteral("200"));
        body->VWidth->setText(QStringLiteral("200"));
        body->showXafsSpectrum(side / 2, side / 2);
        body->readI1Files(frameFiles(), true);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (body->i1LoadRequests.isEmpty())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
    }
    return *body;
}

// One rebuild of the spectrum at the cursor over the whole stack: what a pass costs at most.
void BM_OneRebuild(benchmark::State& state)
{
    Body& body = loadedBody();
    for (auto _ : state) {
        body.showXafsSpectrum();
        benchmark::DoNotOptimize(body.spectrumPlot->mainSpectrum.points.constData());
    }
}

// The I1 window sums of that rebuild, one frame after the other and on the thread pool.
void BM_FrameSums(benchmark::State& state)
{
    const bool pooled = state.range(0) != 0;
    Body& body = loadedBody();
    for (auto _ : state) {
        const QVector<double> sums
            = windowSumsOf(body.i1Frames, side / 2, side / 2, 200, 200, pooled ? parallelWindowSamples : std::numeric_limits<double>::infinity());
        benchmark::DoNotOptimize(sums.constData());
    }
    state.SetItemsProcessed(state.iterations() * frameCount * 401 * 401);
}

} // namespace

BENCHMARK(BM_LoadStall)->ArgName("perFrame")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSums)->ArgName("pool")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    initGlobals();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
