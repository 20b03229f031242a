// Loading a stack through the frame loader, against `cat` of the same files, and the heap a loaded
// stack takes in the main window. 100 frames of 1024 x 1024 16-bit TIFF (200 MB, one strip each as
// TiffWriter writes them), written once and read from warm page cache. Run headless
// (QT_QPA_PLATFORM=offscreen).
//
// The first load of a process pays for memory the process has never touched; a repeated load
// reuses the blocks the previous one released (FrameBlocks holds them for a moment). BM_FirstLoadFreshProcess therefore starts this program anew
// for every iteration (--load-once), which times one load of the stack and prints it.

#include "bench/RandomFrames.h"
#include "core/FrameBlocks.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int stackFrames = 100;
constexpr int stackSide = 1024;
constexpr long long rawBytes = static_cast<long long>(stackFrames) * stackSide * stackSide * 2;

QString stackDir;

QStringList filesIn(const QString& dir)
{
    QStringList files;
    for (int k = 0; k < stackFrames; ++k)
        files << QDir(dir).filePath(QString("frame%1.tif").arg(k, 3, 10, QChar('0')));
    return files;
}

void writeStack(const QString& dir)
{
    std::mt19937 rng(7);
    for (const QString& path : filesIn(dir))
        writeRandomFrame(path, stackSide, rng, 1000, 40000);
}

// One request of the stack through the loader, as the main window makes it; the frames are taken as
// they arrive and deleted at the end.
qint64 loadOnce(const QStringList& files, QVector<TiffData*>& frames)
{
    LoadTiff loader;
    QObject::connect(&loader, &LoadTiff::loaded, [&](TiffData* f, int) { frames << f; });
    QElapsedTimer t;
    t.start();
    loader.loadTiffs(files, 1, 0, 0);
    return t.nsecsElapsed();
}

// Resident bytes of the process. The heap's own count would include the untouched alignment slack
// in front of each huge-page-aligned frame block, which takes no memory.
long long residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

void BM_CatStack(benchmark::State& state)
{
    const QStringList files = filesIn(stackDir);
    for (auto _ : state) {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start("cat", files);
        cat.waitForFinished(-1);
        if (cat.exitCode() != 0)
            state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(state.iterations() * rawBytes);
}

void BM_FirstLoadFreshProcess(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { "--load-once", stackDir });
        child.waitForFinished(-1);
        const qint64 ns = child.readAllStandardOutput().trimmed().toLongLong();
        if (child.exitCode() != 0 || ns <= 0) {
            state.SkipWithError("the loading process failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    state.SetBytesProcessed(state.iterations() * rawBytes);
}

// A load following the release of a stack of the same geometry. With range(0) 1 the released blocks
// are returned to the system first, as after the hold, so the load takes fresh memory.
void BM_LoadRepeated(benchmark::State& state)
{
    const QStringList files = filesIn(stackDir);
    const bool fresh = state.range(0) != 0;
    for (auto _ : state) {
        if (fresh)
            FrameBlocks::releaseHeld();
        QVector<TiffData*> frames;
        // The load alone, as in the fresh process; releasing the stack is not part of it.
        state.SetIterationTime(static_cast<double>(loadOnce(files, frames)) * 1e-9);
        if (frames.size() != stackFrames)
            state.SkipWithError("frames missing");
        deleteTiffDataList(frames);
    }
    state.SetBytesProcessed(state.iterations() * rawBytes);
}

// The frames read one after another on one core, as the loader did before.
void BM_LoadOneCore(benchmark::State& state)
{
    const QStringList files = filesIn(stackDir);
    for (auto _ : state) {
        QVector<TiffData*> frames;
        for (const QString& name : files) {
            auto* f = new TiffData;
            f->load(name);
            frames << f;
        }
        deleteTiffDataList(frames);
    }
    state.SetBytesProcessed(state.iterations() * rawBytes);
}

// The memory a stack adds to the main window with Show Latest checked (every frame shown as it
// arrives), display images included, over the raw sample bytes. Run first, before any other case
// has left freed memory in the process that the stack could reuse unseen.
void BM_StackInWindow(benchmark::State& state)
{
    const QStringList files = filesIn(stackDir);
    double ratio = 0;
    for (auto _ : state) {
        Body body;
        body.SelectI1Files->setShowLatest(true);
        const long long before = residentBytes();
        QVector<TiffData*> frames;
        loadOnce(files, frames);
        for (int k = 0; k < frames.size(); ++k)
            body.loadedI1(frames[k], k);
        ratio = static_cast<double>(residentBytes() - before) / static_cast<double>(rawBytes);
        int images = 0;
        for (const TiffData* f : body.i1Stack().frames())
            images += f->image != nullptr ? 1 : 0;
        state.counters["frames_with_image"] = images;
        body.clearI1Files();
        // Otherwise a repetition would load into the blocks just released and show no growth.
        FrameBlocks::releaseHeld();
    }
    state.counters["resident_over_raw"] = ratio;
}

} // namespace

BENCHMARK(BM_StackInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CatStack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_FirstLoadFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LoadRepeated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_LoadOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) {
        QCoreApplication app(argc, argv);
        QVector<TiffData*> frames;
        const qint64 ns = loadOnce(filesIn(QString::fromLocal8Bit(argv[2])), frames);
        const bool ok = frames.size() == stackFrames;
        deleteTiffDataList(frames);
        std::printf("%lld\n", static_cast<long long>(ns));
        return ok ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initGlobals();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    stackDir = dir.path();
    writeStack(stackDir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
