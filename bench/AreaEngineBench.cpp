// The area analyses over a 512 x 512 image of 198 energies (I0 frames at the same energies) in
// 1 x 1 blocks: the area engine on the global pool against the block-by-block path it replaced
// (the cursor's block sums, the spectrum analysed, then the fitting worker's answer with its fitted
// curve, one block after another on one thread; the thread hand-over per block is not counted, so
// the old figure is an upper bound).

#include "analysis/AnalyzeProc.h"
#include "analysis/AreaEngine.h"
#include "analysis/BlockSpectraWork.h"
#include "analysis/CalibAreaWork.h"
#include "analysis/LCFAreaWork.h"
#include "analysis/QInfoAreaWork.h"
#include "analysis/RAAreaWork.h"
#include "core/Interpolate.h"
#include "core/TiffData.h"
#include "mainwindow/BlockSpectraFile.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int side = 512;
constexpr int energies = 198;
constexpr double firstE = 6900;
constexpr double stepE = 2.5;

double edge(double e, double at) { return 1 / (1 + std::exp(-(e - at) / 4)); }

TiffData* frame(double e, bool i0)
{
    auto* f = new TiffData;
    f->width = side;
    f->height = side;
    f->pixelType = TiffData::ImU16;
    f->energy = e;
    for (int y = 0; y < side; ++y) {
        auto* row = new quint16[side];
        for (int x = 0; x < side; ++x) {
            const double v = i0 ? 30000 + 10 * (x % 50) + (e - firstE) : 20000 * std::exp(-(0.3 + 0.9 * edge(e, 7100 + (x + y) % 20) + 0.0004 * (e - firstE)));
            row[x] = static_cast<quint16>(v);
        }
        f->rows.append(row);
    }
    f->min = 0;
    f->max = 65535;
    return f;
}

LCFRefInput reference(double at)
{
    Spectrum s;
    for (int k = 0; k < energies; ++k) {
        const double e = firstE + stepE * k;
        s.append(e, 0.1 + edge(e, at));
    }
    LCFRefInput in;
    in.inUse = true;
    in.spectrum = XafsSpectrum(s, false, 0);
    return in;
}

struct Scene {
    QVector<TiffData*> i1;
    QVector<TiffData*> i0;
    QVector<LCFRefInput> refs;
    Scene()
    {
        for (int k = 0; k < energies; ++k) {
            i1 << frame(firstE + stepE * k, false);
            i0 << frame(firstE + stepE * k, true);
        }
        refs << reference(7095) << reference(7105) << reference(7115);
    }
    ~Scene()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
    BlockStack stack() const { return BlockStack(i1, i0, side, side, false); }
};

const Scene& scene()
{
    static const Scene s;
    return s;
}

ScanIter walkOf(int rows)
{
    ScanIter w;
    w.setup(side, side, 0, 0, QRectF(0, 0, side, rows), -1, -1);
    return w;
}

// The block spectrum as the window built it for each block: every I1 frame's window sum, and the
// I0 sum at its energy from the two I0 frames around it.
Spectrum oldBlockSpectrum(const Scene& s, int x, int y)
{
    Spectrum sp;
    for (const TiffData* f : s.i1) {
        const double i1 = f->windowSum(x, y, 0, 0);
        const double i0 = interpolateWindowSum(s.i0, f->energy, x, y, 0, 0);
        sp.append(f->energy, (i1 * i0 > 0) ? std::log(i0 / i1) : 1.0);
    }
    return sp;
}

void oldLcf(benchmark::State& state)
{
    const Scene& s = scene();
    const ScanIter w = walkOf(4);
    AnalyzeProc proc;
    double sink = 0;
    QObject::connect(&proc, &AnalyzeProc::finished, [&](const LCFResult& r) { sink += r.lcfFractions.value(0); });
    for (auto _ : state) {
        ScanIter it = w;
        it.restart();
        bool newRow = false;
        do {
            LCFRequest req;
            req.spectrum = XafsSpectrum(oldBlockSpectrum(s, it.cx, it.cy), false, 0);
            req.refs = s.refs;
            req.contAccess = true;
            proc.analyzeSpectrum0(req);
        } while (it.next(&newRow));
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * side * 4);
}

// rows of the image, on `threads` pool threads (0: all).
void runEngine(benchmark::State& state, const AreaWork& work, int rows)
{
    const int threads = int(state.range(0));
    const int before = QThreadPool::globalInstance()->maxThreadCount();
    if (threads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const ScanIter w = walkOf(rows);
    for (auto _ : state) {
        const QVector<double> v = AreaEngine::runAll(w, work);
        benchmark::DoNotOptimize(v.constData());
    }
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(before);
    state.SetItemsProcessed(state.iterations() * side * rows);
}

void engineLcf(benchmark::State& state)
{
    const Scene& s = scene();
    const LCFAreaWork work(s.stack(), EnergyShiftGrid(), false, LCFFit(s.refs, false));
    runEngine(state, work, state.range(0) == 1 ? 16 : side);
}

void engineCalibration(benchmark::State& state)
{
    const CalibAreaWork work(scene().stack(), 7100);
    runEngine(state, work, side);
}

void engineQInfo(benchmark::State& state)
{
    const QInfoAreaWork work(scene().stack(), EnergyShiftGrid(), false);
    runEngine(state, work, side);
}

void engineResidualAbsorption(benchmark::State& state)
{
    const RAAreaWork work(scene().stack(), EnergyShiftGrid(), false, 7150, 1.0);
    runEngine(state, work, side);
}

// The normalised block spectra of the per-block spectra file; 32 rows, as their values (397 a
// block) for the whole image would take 0.8 GB at once where the save holds a row at a time.
void engineSpectra(benchmark::State& state)
{
    const BlockSpectraWork work(scene().stack(), EnergyShiftGrid(), false, BlockSpectraWork::Kind::PostBasedLocal);
    runEngine(state, work, 32);
}

// The text of the per-block spectra file, 512 blocks a row with 198 points each, into a file
// never committed (the temporary file goes with the writer). Arg 1: one row, formatted on one
// thread as the window formatted every row before; arg 32: 32 rows, formatted on the pool while
// the calling thread writes them in order, as the save does now.
void spectraText(benchmark::State& state)
{
    const BlockSpectraWork work(scene().stack(), EnergyShiftGrid(), false, BlockSpectraWork::Kind::PostBasedLocal);
    const ScanIter w = walkOf(1);
    const QVector<double> row = AreaEngine::runAll(w, work);
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    for (auto _ : state) {
        BlockSpectraFile file(dir.filePath(QStringLiteral("s.dat")), w, true, EnergyShiftGrid());
        file.open("# Orvane Save Normalized Xafs Spectra 1.0");
        for (int r = 0; r < rows; ++r)
            file.addRow(w, row, work.outputs());
    }
    state.SetItemsProcessed(state.iterations() * side * rows);
}

} // namespace

BENCHMARK(oldLcf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineLcf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineCalibration)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineQInfo)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineResidualAbsorption)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineSpectra)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(spectraText)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
