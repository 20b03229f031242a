// The area analyses over a 2048 x 2048 image of 198 energies (I0 frames at the same energies) in
// 1 x 1 blocks, 4.2 million blocks: the area engine on the global pool against the engine as it was
// before its per-block work was made lean (a copy of that work below: the block sums frame by frame,
// the spectrum analysed whole, the fit's equations set up and solved for every block), and the
// floor beside them, one pass reading every sample of both stacks. Arg 1: one pool thread over
// 16 rows (32,768 blocks), for the work per block on one core; arg 0: every pool thread over the
// whole image. Set ORVANE_BENCH_SIDE (e.g. 1448) where the 3.3 GB of a 2048 x 2048 stack do not fit.

#include "analysis/AnalyzeProc.h"
#include "analysis/AreaEngine.h"
#include "analysis/BlockSpectraWork.h"
#include "analysis/CalibAreaWork.h"
#include "analysis/ElemsAreaWork.h"
#include "analysis/ElemsFit.h"
#include "analysis/LCFAreaWork.h"
#include "analysis/QInfoAreaWork.h"
#include "analysis/RAAreaWork.h"
#include "bench/EdgeScan.h"
#include "core/AtomicData.h"
#include "core/FrameBlocks.h"
#include "core/Interpolate.h"
#include "core/TiffData.h"
#include "mainwindow/BlockSpectraFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

int sideOf()
{
    const int n = qEnvironmentVariableIntValue("ORVANE_BENCH_SIDE");
    return n > 0 ? n : 2048;
}
const int side = sideOf();
using edgeScan::elements;
using edgeScan::energies;
using edgeScan::firstE;
using edgeScan::reference;
using edgeScan::stepE;
constexpr int oneCoreRows = 16;

// A frame in one sample block, as the TIFF reader keeps it (on huge pages, from FrameBlocks);
// the samples repeat every 20 (I1) or 50 (I0) pixels, so they are computed once per energy.
TiffData* frame(double e, bool i0)
{
    auto* f = new TiffData;
    f->width = side;
    f->height = side;
    f->pixelType = TiffData::TiffU16;
    f->energy = e;
    const int period = i0 ? 50 : 20;
    quint16 v[50];
    for (int p = 0; p < period; ++p)
        v[p] = i0 ? edgeScan::i0Sample(e, p) : edgeScan::i1Sample(e, p);
    QVector<quint16> pattern(side + period);
    for (int x = 0; x < pattern.size(); ++x)
        pattern[x] = v[x % period];
    auto* block = static_cast<quint16*>(FrameBlocks::take(sizeof(quint16) * side * side));
    f->sampleBlock = block;
    for (int y = 0; y < side; ++y) {
        quint16* row = block + static_cast<size_t>(y) * side;
        std::memcpy(row, pattern.constData() + (i0 ? 0 : y % period), sizeof(quint16) * side);
        f->rows.append(row);
    }
    f->min = 0;
    f->max = 65535;
    return f;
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

// The engine's per-block work as it was: every frame read at the block's pixel (198 cache misses
// a stack), the I0 sums interpolated between the frames of i0BracketAt, the spectrum analysed whole
// and, for LCF, the fit points, reference values and normal equations set up for every block.
class OldWork : public AreaWork {
public:
    enum Kind { Lcf, Elems, RA };
    OldWork(Kind k, const Scene& s)
        : AreaWork(BlockStack(), EnergyShiftGrid(), false)
        , kind(k)
        , lcf(s.refs, false)
        , conds(elements())
        , i1(s.i1)
        , i0(s.i0)
    {
        for (const TiffData* f : i1) {
            const I0Bracket b = i0BracketAt(i0, f->energy);
            lo.append(b.lo);
            hi.append(b.hi);
        }
    }
    int outputs() const override { return kind == Lcf ? 7 : kind == Elems ? 16 : 2; }
    void block(int x, int y, int, int, BlockStack::Buffers&, double* out) const override
    {
        QVector<double> i0Frame(i0.size());
        for (int k = 0; k < i0.size(); ++k)
            i0Frame[k] = 0.0 + i0[k]->sampleAt(x, y);
        Spectrum sp;
        sp.refill(i1.size(), [&](int k) {
            const double a = 0.0 + i1[k]->sampleAt(x, y);
            const double b = interpolate(i1[k]->energy, i0[lo[k]]->energy, i0Frame[lo[k]], i0[hi[k]]->energy, i0Frame[hi[k]]);
            return XY(i1[k]->energy, (a * b > 0) ? std::log(b / a) : 1.0);
        });
        const XafsSpectrum xs(sp, false, 0);
        if (kind == Lcf) {
            const LCFResult r = lcf.fit(xs, false);
            out[0] = r.fitted ? 1 : 0;
            for (int k = 0; k < r.rows.size(); ++k) {
                out[1 + 2 * k] = r.lcfAmounts[k];
                out[2 + 2 * k] = r.lcfFractions[k];
            }
        } else if (kind == Elems) {
            const ElemsResult r = ElemsFit::analyze(xs, conds);
            const QVector<double>* lists[] = { &r.elemDmut, &r.elemRatio, &r.elemMuAbove, &r.elemMuBelow, &r.elemEdgeShift, &r.elemROI, &r.elemNROI };
            for (int k = 0; k < 7; ++k)
                for (int i = 0; i < 2; ++i)
                    out[k * 2 + i] = lists[k]->value(i);
            double c = 0;
            const bool fresh = ElemsFit::correlation(r.elemRatio, { true, true }, { 1.0, 0.5 }, c);
            out[14] = fresh ? 1 : 0;
            out[15] = fresh ? c : 0;
        } else {
            const double pre = xs.pre.valueAt(7150);
            const double dmut = xs.post.valueAt(7150) - pre;
            out[0] = dmut;
            out[1] = pre - dmut;
        }
    }
    // Block after block, each frame read at the block's pixel.
    QVector<double> runRow(const ScanIter& walk, int row, const std::atomic<bool>*) const override
    {
        QVector<double> out(walk.blocksPerRow() * outputs(), 0.0);
        BlockStack::Buffers b;
        const int cy = walk.cyFirst + row * walk.ystep;
        for (int k = 0, cx = walk.cxFirst; k < walk.blocksPerRow(); ++k, cx += walk.xstep)
            block(cx, cy, 0, 0, b, out.data() + k * outputs());
        return out;
    }

private:
    Kind kind;
    LCFFit lcf;
    ElemsRequest conds;
    QVector<TiffData*> i1;
    QVector<TiffData*> i0;
    QVector<int> lo;
    QVector<int> hi;
};

std::shared_ptr<const AreaWork> newWork(OldWork::Kind kind)
{
    const Scene& s = scene();
    if (kind == OldWork::Lcf)
        return std::make_shared<LCFAreaWork>(s.stack(), EnergyShiftGrid(), false, LCFFit(s.refs, false));
    if (kind == OldWork::Elems)
        return std::make_shared<ElemsAreaWork>(s.stack(), EnergyShiftGrid(), false, elements(), QVector<bool> { true, true }, QVector<double> { 1.0, 0.5 });
    return std::make_shared<RAAreaWork>(s.stack(), EnergyShiftGrid(), false, 7150, 1.0);
}

// work over walk as the window runs it: started on the event loop, every row recorded into maps
// (walk's blocks times the work's values) as it arrives.
void runOnLoop(const std::shared_ptr<const AreaWork>& work, const ScanIter& walk, std::vector<double>& maps)
{
    const size_t perRow = static_cast<size_t>(walk.blocksPerRow()) * work->outputs();
    AreaEngine engine;
    QEventLoop loop;
    QObject::connect(
        &engine, &AreaEngine::rowDone, [&](int row, const QVector<double>& v) { std::copy(v.constBegin(), v.constEnd(), maps.begin() + row * perRow); });
    QObject::connect(&engine, &AreaEngine::finished, &loop, &QEventLoop::quit);
    engine.start(walk, work);
    loop.exec();
}

// Seconds of processor time of the whole process, every thread's.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// rows of the image, on `threads` pool threads (0: all), into maps allocated beforehand.
void runEngine(benchmark::State& state, const std::shared_ptr<const AreaWork>& work, int rows)
{
    const int threads = int(state.range(0));
    const int before = QThreadPool::globalInstance()->maxThreadCount();
    if (threads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const ScanIter w = walkOf(rows);
    std::vector<double> maps(static_cast<size_t>(rows) * w.blocksPerRow() * work->outputs(), 1.0);
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        runOnLoop(work, w, maps);
    const double cpu = processCpuSeconds() - cpuBefore;
    benchmark::DoNotOptimize(maps.data());
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    // Microseconds of processor time a block, every thread's counted (what other processes on a
    // loaded machine take of the cores is not in it, unlike the wall-clock figure above).
    state.counters["cpu_us_per_block"] = cpu * 1e6 / (double(state.iterations()) * side * rows);
    // Microseconds of one thread's time a block (shown as "s").
    state.counters["us_per_block_core"] = benchmark::Counter(double(state.iterations()) * side * rows / 1e6 / QThreadPool::globalInstance()->maxThreadCount(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    QThreadPool::globalInstance()->setMaxThreadCount(before);
    state.SetItemsProcessed(state.iterations() * side * rows);
}

int rowsOf(const benchmark::State& state) { return state.range(0) == 1 ? oneCoreRows : side; }

// The old and the new work must give the same values to the bit: checked on two rows first.
bool sameAsOld(benchmark::State& state, OldWork::Kind kind, const AreaWork& work)
{
    const ScanIter w = walkOf(2);
    const QVector<double> a = AreaEngine::runAll(w, OldWork(kind, scene()));
    const QVector<double> b = AreaEngine::runAll(w, work);
    if (a.size() != b.size() || std::memcmp(a.constData(), b.constData(), sizeof(double) * a.size()) != 0) {
        state.SkipWithError("the new work's values differ from the old");
        return false;
    }
    return true;
}

void oldEngine(benchmark::State& state, OldWork::Kind kind) { runEngine(state, std::make_shared<OldWork>(kind, scene()), rowsOf(state)); }

void newEngine(benchmark::State& state, OldWork::Kind kind)
{
    const std::shared_ptr<const AreaWork> work = newWork(kind);
    if (sameAsOld(state, kind, *work))
        runEngine(state, work, rowsOf(state));
}

void oldLcf(benchmark::State& state) { oldEngine(state, OldWork::Lcf); }
void engineLcf(benchmark::State& state) { newEngine(state, OldWork::Lcf); }
void oldElements(benchmark::State& state) { oldEngine(state, OldWork::Elems); }
void engineElements(benchmark::State& state) { newEngine(state, OldWork::Elems); }
void oldResidualAbsorption(benchmark::State& state) { oldEngine(state, OldWork::RA); }
void engineResidualAbsorption(benchmark::State& state) { newEngine(state, OldWork::RA); }

// Where an LCF block's time goes, one stage more per argument, on one thread over 16 rows:
// 0 the block's mu t values (the frame rows read a run of blocks at a time, the I0 sums
// interpolated, mu t worked out for the run), 1 and the spectrum refilled with them, 2 and its background lines fitted, 3 and the edge with the
// double-normalised curve, 4 and the fit (the engine's LCF work).
class StageWork : public AreaWork {
public:
    explicit StageWork(int stage_)
        : AreaWork(scene().stack(), EnergyShiftGrid(), false)
        , stage(stage_)
        , lcf(scene().stack(), EnergyShiftGrid(), false, LCFFit(scene().refs, false))
    {
    }
    int outputs() const override { return 7; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override
    {
        if (stage == 0) {
            const double* v = stack().runValues(x, y, xw, yw, false, b);
            out[0] = v ? v[0] : 0;
        } else if (stage == 1) {
            stack().fillSpectrum(x, y, xw, yw, b);
            out[0] = b.spectrum.y(0);
        } else if (stage == 2) {
            out[0] = analysedAt(x, y, xw, yw, b, XafsSpectrum::LinesOnly).pre.y(0);
        } else if (stage == 3) {
            out[0] = analysedAt(x, y, xw, yw, b, XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve).jump;
        } else {
            lcf.block(x, y, xw, yw, b, out);
        }
    }

private:
    int stage;
    LCFAreaWork lcf;
};

void lcfStages(benchmark::State& state)
{
    const int before = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Through the engine's start: a blocking run would let the calling thread take rows too.
    const auto work = std::make_shared<StageWork>(int(state.range(0)));
    const ScanIter w = walkOf(oneCoreRows);
    std::vector<double> maps(static_cast<size_t>(oneCoreRows) * side * work->outputs());
    for (auto _ : state)
        runOnLoop(work, w, maps);
    benchmark::DoNotOptimize(maps.data());
    QThreadPool::globalInstance()->setMaxThreadCount(before);
    state.counters["us_per_block"]
        = benchmark::Counter(double(state.iterations()) * side * oneCoreRows / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * side * oneCoreRows);
}

// kB of a "VmRSS:" or "VmHWM:" line of /proc/self/status; 0 where there is none.
double statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// What an LCF run over the whole image holds beyond its inputs and its result maps, as the window
// runs it: the engine started on the event loop, every row recorded into maps allocated (and
// touched) beforehand. The peak resident size during the run over the size before it, in MB; the
// peak is reset first (Linux clear_refs 5).
void engineMemory(benchmark::State& state)
{
    const std::shared_ptr<const AreaWork> work = newWork(OldWork::Lcf);
    const ScanIter w = walkOf(side);
    std::vector<double> maps(static_cast<size_t>(side) * side * work->outputs(), 1.0);
    double held = 0;
    for (auto _ : state) {
        // What earlier benchmarks freed goes back, so the run cannot hide in it.
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
            state.SkipWithError("the peak resident size cannot be reset");
            return;
        }
        clear.close();
        const double before = statusKb("VmRSS:");
        runOnLoop(work, w, maps);
        held = (statusKb("VmHWM:") - before) / 1024;
    }
    benchmark::DoNotOptimize(maps.data());
    state.counters["held_MB"] = held;
    state.counters["maps_MB"] = double(maps.size()) * sizeof(double) / (1024 * 1024);
    state.counters["batch_MB_cap"] = AreaEngine::batchBytes / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * side * side);
}

struct FrameSum {
    using result_type = quint64;
    quint64 operator()(const TiffData* f) const
    {
        quint64 t = 0;
        for (const void* r : f->rows) {
            const auto* row = static_cast<const quint16*>(r);
            for (unsigned x = 0; x < f->width; ++x)
                t += row[x];
        }
        return t;
    }
};

// The floor: every sample of both stacks read once, a frame a task on the pool (arg 0) or on one
// thread (arg 1), summed so the reads are not optimised away.
void floorPass(benchmark::State& state)
{
    const Scene& s = scene();
    const QVector<TiffData*> frames = s.i1 + s.i0;
    const FrameSum sum;
    for (auto _ : state) {
        quint64 total = 0;
        if (state.range(0) == 1) {
            for (const TiffData* f : frames)
                total += sum(f);
        } else {
            for (quint64 t : QtConcurrent::blockingMapped<QVector<quint64>>(frames, sum))
                total += t;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetBytesProcessed(state.iterations() * int64_t(frames.size()) * side * side * 2);
}

void engineCalibration(benchmark::State& state) { runEngine(state, std::make_shared<CalibAreaWork>(scene().stack(), 7100), side); }

void engineQInfo(benchmark::State& state) { runEngine(state, std::make_shared<QInfoAreaWork>(scene().stack(), EnergyShiftGrid(), false), side); }

// The normalised block spectra of the per-block spectra file; 32 rows, as their values (397 a
// block) for the whole image would take 13 GB at once where the save holds a row at a time.
void engineSpectra(benchmark::State& state)
{
    runEngine(state, std::make_shared<BlockSpectraWork>(scene().stack(), EnergyShiftGrid(), false, BlockSpectraWork::Kind::PostBasedLocal), 32);
}

// The text of the per-block spectra file, rows of 512 blocks with 198 points each, into a file
// never committed (the temporary file goes with the writer). Arg 1: one row, formatted on one
// thread as the window formatted every row before; arg 32: 32 rows, formatted on the pool while
// the calling thread writes them in order, as the save does now.
constexpr int textBlocks = 512;

void spectraText(benchmark::State& state)
{
    const BlockSpectraWork work(scene().stack(), EnergyShiftGrid(), false, BlockSpectraWork::Kind::PostBasedLocal);
    ScanIter w;
    w.setup(side, side, 0, 0, QRectF(0, 0, textBlocks, 1), -1, -1);
    const QVector<double> row = AreaEngine::runAll(w, work);
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    for (auto _ : state) {
        BlockSpectraFile file(dir.filePath(QStringLiteral("s.dat")), w, true, EnergyShiftGrid());
        file.open("# Orvane Save Normalized Xafs Spectra 1.0");
        for (int r = 0; r < rows; ++r)
            file.addRow(w, row, work.outputs());
    }
    state.SetItemsProcessed(state.iterations() * textBlocks * rows);
}

} // namespace

BENCHMARK(floorPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lcfStages)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldLcf)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldLcf)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(engineLcf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldElements)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldElements)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(engineElements)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldResidualAbsorption)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oldResidualAbsorption)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(engineResidualAbsorption)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(engineCalibration)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineQInfo)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engineSpectra)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(spectraText)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine hands its rows on through the event loop of a core application.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The element work finds its edges in the atomic table, as the window loads it at start.
    loadVictoreenTable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
