// The window's longest stall while a stack loads with "Show Latest" on and the cursor on the
// image: 300 frames of 1024 x 1024 read by the real loader thread from files, half widths 200.
// A 1 ms timer ticks in the window's thread; the longest gap between its ticks is the longest
// pass of the event loop. "perFrame" adds, for comparison in the same run, what the window once did
// for every arriving frame: show it (1), and also rebuild the spectrum (2). "FromDialog" starts the load as a user
// does, from the panel's file dialog on the shown window. Run headless (QT_QPA_PLATFORM=offscreen).

#include "bench/RandomFrames.h"
#include "bench/StallClock.h"
#include "core/BlockStack.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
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

// The longest gap between ticks of a 1 ms timer in the window's thread, in ms, from start() until
// the I1 load it starts has ended, and the time that took, in s.
struct Stall {
    double longestMs = 0;
    double loadS = 0;
};

Stall measureLoad(Body& body, const std::function<void()>& start)
{
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!body.i1Stack().isLoading())
            loop.quit();
    });
    const StallClock stalls;
    clock.start();
    poll.start();
    start();
    loop.exec();
    return { stalls.longestMs(), clock.nsecsElapsed() * 1e-9 };
}

// What the window does for each arriving frame besides its own follow step, to compare in the same
// run: nothing (now), show the newest frame (the display followed every frame before), or also
// rebuild the spectrum (as the window once did).
enum PerFrame { Nothing = 0, Display = 1, DisplayAndSpectrum = 2 };

void followEveryFrame(Body& body, int perFrame)
{
    if (perFrame == Nothing)
        return;
    QObject::connect(
        body.i1Stack().loader(), &LoadTiff::loaded, &body,
        [&body, perFrame] {
            body.showData(body.i1Stack().frames().size() - 1);
            if (perFrame == DisplayAndSpectrum)
                body.showXafsSpectrum();
        },
        Qt::QueuedConnection);
}

// Median and largest of the repetitions' longest stalls, and the median load time.
void report(benchmark::State& state, QVector<Stall> stalls)
{
    if (stalls.isEmpty())
        return;
    std::sort(stalls.begin(), stalls.end(), [](const Stall& a, const Stall& b) { return a.longestMs < b.longestMs; });
    state.counters["stall_median_ms"] = stalls[stalls.size() / 2].longestMs;
    state.counters["stall_max_ms"] = stalls.last().longestMs;
    std::sort(stalls.begin(), stalls.end(), [](const Stall& a, const Stall& b) { return a.loadS < b.loadS; });
    state.counters["load_median_s"] = stalls[stalls.size() / 2].loadS;
}

// Show Latest on and the cursor in the middle of the image, half widths 200.
void cursorOnImage(Body& body)
{
    body.SelectI1Files->ShowLatest->setChecked(true);
    body.HWidth->setText(QStringLiteral("200"));
    body.VWidth->setText(QStringLiteral("200"));
    body.showXafsSpectrum(side / 2, side / 2);
}

void BM_LoadStall(benchmark::State& state)
{
    const QStringList& names = frameFiles();
    QVector<Stall> stalls;
    for (auto _ : state) {
        Body body;
        cursorOnImage(body);
        followEveryFrame(body, static_cast<int>(state.range(0)));
        stalls << measureLoad(body, [&] { body.readI1Files(names, true); });
        state.SetIterationTime(stalls.last().loadS);
        benchmark::DoNotOptimize(body.spectrumWindow()->mainSpectrum.points.constData());
        if (body.i1Stack().frames().size() != frameCount)
            state.SkipWithError("not every frame arrived");
    }
    report(state, stalls);
}

// The same load as a user starts it: the main window shown, its I1 panel's dialog opened on the
// stack's folder, every file of it chosen in the list and "Open" pressed; a fresh window each
// time, as in a fresh process. The gaps count from the press on, the dialog's closing included.
void BM_LoadStallFromDialog(benchmark::State& state)
{
    const QStringList& names = frameFiles();
    QVector<Stall> stalls;
    for (auto _ : state) {
        Body body;
        body.show();
        cursorOnImage(body);
        followEveryFrame(body, static_cast<int>(state.range(0)));
        body.SelectI1Files->Select->click();
        QFileDialog* dialog = body.SelectI1Files->dialog.get();
        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!model || !list || !open) {
            state.SkipWithError("the dialog has no file-system model, file list or Open button");
            break;
        }
        QEventLoop listed;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &listed, &QEventLoop::quit);
        dialog->setDirectory(QFileInfo(names.first()).absolutePath());
        QTimer::singleShot(10000, &listed, &QEventLoop::quit);
        listed.exec();
        QCoreApplication::processEvents();
        // Every file of the folder chosen in the list, as Ctrl+A does.
        list->selectAll();
        QCoreApplication::processEvents();
        stalls << measureLoad(body, [open] { open->click(); });
        state.SetIterationTime(stalls.last().loadS);
        if (body.i1Stack().frames().size() != frameCount)
            state.SkipWithError("not every frame arrived");
    }
    report(state, stalls);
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
        measureLoad(*body, [] { body->readI1Files(frameFiles(), true); });
    }
    return *body;
}

// One rebuild of the spectrum at the cursor over the whole stack: what a pass costs at most.
void BM_OneRebuild(benchmark::State& state)
{
    Body& body = loadedBody();
    for (auto _ : state) {
        body.showXafsSpectrum();
        benchmark::DoNotOptimize(body.spectrumWindow()->mainSpectrum.points.constData());
    }
}

// The I1 window sums of that rebuild, one frame after the other and on the thread pool.
void BM_FrameSums(benchmark::State& state)
{
    const bool pooled = state.range(0) != 0;
    Body& body = loadedBody();
    for (auto _ : state) {
        const QVector<double> sums
            = windowSumsOf(body.i1Stack().frames(), side / 2, side / 2, 200, 200, pooled ? parallelWindowSamples : std::numeric_limits<double>::infinity());
        benchmark::DoNotOptimize(sums.constData());
    }
    state.SetItemsProcessed(state.iterations() * frameCount * 401 * 401);
}

} // namespace

BENCHMARK(BM_LoadStall)
    ->ArgName("perFrame")
    ->Arg(Nothing)
    ->Arg(Display)
    ->Arg(DisplayAndSpectrum)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStallFromDialog)->ArgName("perFrame")->Arg(Nothing)->Arg(Display)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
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
