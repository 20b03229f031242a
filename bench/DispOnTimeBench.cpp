// The LCF and element mappings through the real main window, 1 x 1 blocks over a side x side stack
// of 64 energies (two references, two element rows), with and without "Disp. on Time"; mode 2
// rebuilds every result map's image after every row, as Disp. on Time once did, for comparison in
// the same run; after a run without it, the final images are also rebuilt side by side on the pool
// while the window's thread waits, as a mapping once ended (old_end_ms). Every other area run too
// (MLCF, residual absorption, calibration, Q-info, Fourier, spectra save). Each reports the longest
// pass of the window's event loop. Run headless (QT_QPA_PLATFORM=offscreen). BM_DetectorLcf: the
// LCF map of a whole detector, 198 energies with I0 frames and three references, through the window.

#include "analysis/Analyzer.h"
#include "analysis/AreaRun.h"
#include "bench/EdgeScan.h"
#include "bench/RandomFrames.h"
#include "bench/StallClock.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"
#include "mainwindow/MappingRuns.h"
#include "mainwindow/SelectDataFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtConcurrent>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int energies = 64;
constexpr double firstE = 7000;
constexpr double stepE = 5;

QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The frames of one side, written once.
const QStringList& frameFiles(int side)
{
    static std::map<int, QStringList> names;
    QStringList& n = names[side];
    if (n.isEmpty()) {
        const QString dir = QDir(benchDir().path()).filePath(QString::number(side));
        QDir().mkpath(dir);
        n = writeRandomStack(dir, energies, side, 11, 20000, 40000);
    }
    return n;
}

// A two-column reference file of count points yAt(k) at energies eAt(k) in the benchmark's folder;
// empty when it could not be written.
template <typename E, typename Y> QString referenceFile(const QString& file, int count, E eAt, Y yAt)
{
    const QString name = QDir(benchDir().path()).filePath(file);
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&f);
    for (int k = 0; k < count; ++k)
        out << eAt(k) << ' ' << yAt(k) << '\n';
    return name;
}

// A reference whose edge steps at edge eV.
QString referenceFile(double edge)
{
    const auto e = [](int k) { return firstE + stepE * k; };
    return referenceFile(QStringLiteral("ref%1.dat").arg(edge), energies, e, [&](int k) { return e(k) < edge ? 0.0 : 1.0; });
}

void waitFor(const std::function<bool()>& ready)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ready())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

// The panel's frames at energies first, first + step, ... eV.
void useEnergies(SelectDataFiles* panel, double first, double step)
{
    panel->setEngByCalc(true);
    panel->setEvenInEng(true);
    panel->setDispUnit(0);
    panel->setEngCalcStart(first);
    panel->setEngCalcDelta(step);
}

// A window with the side x side stack loaded and 1 x 1 blocks.
void loadStack(Body& body, int side)
{
    useEnergies(body.SelectI1Files, firstE, stepE);
    body.HWidth->setText(QStringLiteral("0"));
    body.VWidth->setText(QStringLiteral("0"));
    body.readI1Files(frameFiles(side), true);
    waitFor([&body] { return !body.i1Stack().isLoading(); });
}

// Runs the area analysis that start starts to its end, with `during` just after the start; the
// seconds it took and the longest pass of the window's event loop in ms.
struct Timed {
    double seconds = 0;
    double longestMs = 0;
    double startMs = 0; // the start call alone
};
Timed timeRun(Body& body, const std::function<void()>& start, const std::function<void()>& during = nullptr)
{
    QEventLoop loop;
    const StallClock stalls;
    QElapsedTimer run;
    run.start();
    start();
    const double startMs = run.nsecsElapsed() * 1e-6;
    if (during)
        during();
    if (body.areaRuns()) {
        QObject::connect(body.areaRun(), &AreaRun::ended, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return { run.nsecsElapsed() * 1e-9, stalls.longestMs(), startMs };
}

// The window of every run: the side x side stack, the two references and the two element rows;
// its analysis panel.
Analyzer* setUpWindow(Body& body, int side)
{
    loadStack(body, side);
    Analyzer* a = body.analysisPanel();
    a->setLCFStd(0, true, 0, referenceFile(7080), QStringLiteral("0"));
    a->setLCFStd(1, true, 0, referenceFile(7160), QStringLiteral("0"));
    a->setTargetElements(QStringLiteral("Fe Co"));
    return a;
}

// Every result map of a mapping run.
QVector<Analyzed2DRes*> resultMapsOf(const MappingRun* run, Analyzer* a, bool elems)
{
    return elems ? ElemsMappingRun::mapsOf(*a) : qobject_cast<const LcfMappingRun*>(run)->resultMaps();
}

void report(benchmark::State& state, const Timed& t, int side)
{
    state.counters["longest_stall_ms"] = t.longestMs;
    state.counters["start_ms"] = t.startMs;
    state.counters["blocks_per_s"] = t.seconds > 0 ? double(side) * side / t.seconds : 0;
}

// kind 0: LCF with two references, 1: elements with two rows. mode 0: without Disp. on Time;
// 1: with it; 2: every map's image rebuilt after every row.
void BM_Mapping(benchmark::State& state)
{
    const bool elems = state.range(0) == 1;
    const int side = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    Timed t;
    for (auto _ : state) {
        Body body;
        Analyzer* a = setUpWindow(body, side);
        a->findChild<QCheckBox*>(elems ? QStringLiteral("ElemsDispOnTime") : QStringLiteral("DispOnTime"))->setChecked(mode == 1);
        const auto start = [&body, elems] { elems ? body.startElems2DAnalysis() : body.startLCF2DAnalysis(); };
        const auto everyRow = [&body, mode, a, elems] {
            const auto* run = qobject_cast<const MappingRun*>(body.areaRun());
            if (mode != 2 || !run)
                return;
            const QVector<Analyzed2DRes*> maps = resultMapsOf(run, a, elems);
            QObject::connect(run->areaEngine(), &AreaEngine::rowDone, run, [maps] {
                for (Analyzed2DRes* m : maps)
                    m->genImg();
            });
        };
        t = timeRun(body, start, everyRow);
        state.SetIterationTime(t.seconds);
        const auto* run = qobject_cast<const MappingRun*>(body.areaRun());
        if (!run) {
            state.SkipWithError("the mapping did not run");
        } else if (mode == 0) {
            QVector<Analyzed2DRes*> maps = resultMapsOf(run, a, elems);
            QElapsedTimer old;
            old.start();
            QtConcurrent::blockingMap(maps, [](Analyzed2DRes* m) { m->genImg(); });
            state.counters["old_end_ms"] = old.nsecsElapsed() * 1e-6;
        }
    }
    report(state, t, side);
}

// Every kind of area run, files written into a folder of the benchmark's. kind 0: LCF, 1: MLCF,
// 2: elements, 3: residual absorption, 4: calibration, 5: Q-info, 6: Fourier, 7: raw spectra save.
void BM_AreaRun(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const QString here = QDir::currentPath();
    QDir::setCurrent(benchDir().path());
    Timed t;
    for (auto _ : state) {
        Body body;
        Analyzer* a = setUpWindow(body, side);
        a->findChild<QCheckBox*>(QStringLiteral("MLCF"))->setChecked(kind == 1);
        const std::function<void()> starts[] = {
            [&body] { body.startLCF2DAnalysis(); },
            [&body] { body.startLCF2DAnalysis(); },
            [&body] { body.startElems2DAnalysis(); },
            [&body] { body.startRA2DAnalysis(); },
            [&body] { body.execCalibration(); },
            [&body] { body.startCollectQInfo(); },
            [&body] { body.execFourierA(); },
            [&body] { body.saveEachRawSpectrum(QDir(benchDir().path()).filePath(QStringLiteral("spectra.dat"))); },
        };
        t = timeRun(body, starts[kind]);
        state.SetIterationTime(t.seconds);
    }
    QDir::setCurrent(here);
    report(state, t, side);
}

// The detector of BM_DetectorLcf: side x side (ORVANE_BENCH_SIDE, else 2048) pixels over the engine
// benchmark's scan, the I1 edge at 7100 + (x + y) % 20 eV, I0 frames at the same energies.
int detectorSide()
{
    const int n = qEnvironmentVariableIntValue("ORVANE_BENCH_SIDE");
    return n > 0 ? n : 2048;
}

// The frames of one stack, written once; their paths in energy order.
QStringList detectorFrames(int side, bool i0)
{
    const QString dir = QDir(benchDir().path()).filePath(i0 ? QStringLiteral("detector-i0") : QStringLiteral("detector-i1"));
    QDir().mkpath(dir);
    QStringList paths;
    const int period = i0 ? 50 : 20;
    std::vector<quint16> samples(static_cast<size_t>(side) * side);
    for (int k = 0; k < edgeScan::energies; ++k) {
        const double e = edgeScan::energy(k);
        quint16 v[50];
        for (int p = 0; p < period; ++p)
            v[p] = i0 ? edgeScan::i0Sample(e, p) : edgeScan::i1Sample(e, p);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                samples[static_cast<size_t>(y) * side + x] = v[(x + (i0 ? 0 : y)) % period];
        paths << QDir(dir).filePath(QStringLiteral("frame%1.tif").arg(k, 3, 10, QLatin1Char('0')));
        TiffWriter().write16(paths.last(), side, side, samples.data());
    }
    return paths;
}

QString detectorReference(double at)
{
    return referenceFile(QStringLiteral("detector-ref%1.dat").arg(at), edgeScan::energies, edgeScan::energy,
        [at](int k) { return 0.1 + edgeScan::edge(edgeScan::energy(k), at); });
}

void BM_DetectorLcf(benchmark::State& state)
{
    const int side = detectorSide();
    static const QStringList i1 = detectorFrames(side, false);
    static const QStringList i0 = detectorFrames(side, true);
    Timed t;
    for (auto _ : state) {
        Body body;
        useEnergies(body.SelectI1Files, edgeScan::firstE, edgeScan::stepE);
        useEnergies(body.SelectI0Files, edgeScan::firstE, edgeScan::stepE);
        body.HWidth->setText(QStringLiteral("0"));
        body.VWidth->setText(QStringLiteral("0"));
        body.readI1Files(i1, true);
        body.readI0Files(i0, true);
        waitFor([&body] { return !body.i1Stack().isLoading() && !body.i0Stack().isLoading(); });
        Analyzer* a = body.analysisPanel();
        a->setLCFStd(0, true, 0, detectorReference(7095), QStringLiteral("0"));
        a->setLCFStd(1, true, 0, detectorReference(7105), QStringLiteral("0"));
        a->setLCFStd(2, true, 0, detectorReference(7115), QStringLiteral("0"));
        t = timeRun(body, [&body] { body.startLCF2DAnalysis(); });
        state.SetIterationTime(t.seconds);
    }
    report(state, t, side);
}

} // namespace

BENCHMARK(BM_DetectorLcf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaRun)
    ->ArgNames({ "kind", "side" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 2048 } })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The old way (mode 2) at 1024 only: at 2048 it takes minutes.
BENCHMARK(BM_Mapping)
    ->ArgNames({ "elems", "side", "mode" })
    ->ArgsProduct({ { 0, 1 }, { 1024 }, { 0, 1, 2 } })
    ->ArgsProduct({ { 0, 1 }, { 2048 }, { 0, 1 } })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    initGlobals();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
