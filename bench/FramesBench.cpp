// Frame loading, window sums and display images against the plain passes they are held to.

#include "bench/RandomFrames.h"
#include "core/Analyzed2DRes.h"
#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int stackFrames = 100;
constexpr int stackSide = 1024;

// 100 frames of 1024 x 1024 16-bit TIFF, written once per process.
const QStringList& stackFiles()
{
    static QTemporaryDir dir;
    static const QStringList files = writeRandomStack(dir.path(), stackFrames, stackSide, 7, 1000, 40000);
    return files;
}

long long fileBytes()
{
    long long n = 0;
    for (const QString& f : stackFiles())
        n += QFile(f).size();
    return n;
}

void BM_PlainReadOfStack(benchmark::State& state)
{
    std::vector<char> buf(8 << 20);
    for (auto _ : state) {
        for (const QString& name : stackFiles()) {
            const int fd = open(QFile::encodeName(name).constData(), O_RDONLY);
            while (read(fd, buf.data(), buf.size()) > 0) { }
            close(fd);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

// The stack read into buffers of its own that are kept until the end, as a loaded stack is held.
void BM_PlainReadOfStackHeld(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<char[]>> held;
        for (const QString& name : stackFiles()) {
            const qint64 size = QFile(name).size();
            held.emplace_back(new char[static_cast<size_t>(size)]);
            const int fd = open(QFile::encodeName(name).constData(), O_RDONLY);
            qint64 got = 0;
            ssize_t r = 0;
            while (got < size && (r = read(fd, held.back().get() + got, static_cast<size_t>(size - got))) > 0)
                got += r;
            close(fd);
        }
        benchmark::DoNotOptimize(held.data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

// The frames read one after another; the loader's parallel reads and the memory a stack takes are
// measured in FrameLoadBench.
void BM_LoadStack(benchmark::State& state)
{
    for (auto _ : state) {
        QVector<TiffData*> frames;
        for (const QString& name : stackFiles()) {
            auto* f = new TiffData;
            f->load(name);
            frames << f;
        }
        benchmark::DoNotOptimize(frames.data());
        deleteTiffDataList(frames);
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

std::unique_ptr<TiffData> randomFrame(int side)
{
    auto f = std::make_unique<TiffData>();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(1000, 40000);
    f->width = side;
    f->height = side;
    f->pixelType = TiffData::ImU16;
    f->min = 1000;
    f->max = 40000;
    for (int y = 0; y < side; ++y) {
        auto* row = new quint16[side];
        for (int x = 0; x < side; ++x)
            row[x] = static_cast<quint16>(d(rng));
        f->rows << row;
    }
    return f;
}

// 21 x 21 blocks at positions spread over a 2048 x 2048 frame.
void BM_WindowSum21(benchmark::State& state)
{
    auto f = randomFrame(2048);
    int k = 0;
    for (auto _ : state) {
        const int x = 10 + (k * 97) % 2020;
        const int y = 10 + (k * 61) % 2020;
        ++k;
        benchmark::DoNotOptimize(f->windowSum(x, y, 10, 10));
    }
    state.SetItemsProcessed(state.iterations() * 441);
}

void BM_ContiguousSum441(benchmark::State& state)
{
    auto f = randomFrame(2048);
    int k = 0;
    for (auto _ : state) {
        const quint16* row = static_cast<const quint16*>(f->rows[(k * 61) % 2048]);
        const int x = (k * 97) % (2048 - 441);
        ++k;
        quint64 s = 0; // the accumulator windowSum uses for 16-bit samples
        for (int i = 0; i < 441; ++i)
            s += row[x + i];
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 441);
}

// One pass that reads every sample and writes one byte for each, the byte made by byteOf: the floor
// for an image build.
template <typename F> void framePass(benchmark::State& state, F byteOf)
{
    auto f = randomFrame(2048);
    std::vector<uchar> out(2048 * 2048);
    for (auto _ : state) {
        uchar* p = out.data();
        for (int y = 0; y < 2048; ++y) {
            const quint16* row = static_cast<const quint16*>(f->rows[y]);
            for (int x = 0; x < 2048; ++x)
                *p++ = byteOf(row[x]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

void BM_PlainPassFrame(benchmark::State& state)
{
    framePass(state, [](quint16 v) { return static_cast<uchar>(v >> 8); });
}

// The same pass through a 64 K-entry byte table: the least any per-value colour mapping costs.
void BM_TablePassFrame(benchmark::State& state)
{
    std::vector<uchar> table(65536);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uchar>(i * 7 >> 8);
    framePass(state, [&](quint16 v) { return table[v]; });
}

void BM_MakeImage2048(benchmark::State& state)
{
    auto f = randomFrame(2048);
    for (auto _ : state) {
        f->makeImage();
        benchmark::DoNotOptimize(f->displayBuffer);
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

// A map of random values in blocks of (2 hw + 1)^2 pixels, as an analysis fills it.
std::unique_ptr<Analyzed2DRes> randomMap(int side, int hw = 0)
{
    auto m = std::make_unique<Analyzed2DRes>("a2d bench");
    ScanIter s;
    s.setup(side, side, hw, hw, QRectF(0, 0, side, side), -1, -1);
    m->resetArea(s);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-3, 7);
    bool newRow = false;
    do {
        s.fillBlock(m->data, d(rng));
    } while (s.next(&newRow));
    m->dataMin = -3;
    m->dataMax = 7;
    return m;
}

void BM_PlainPassMap(benchmark::State& state)
{
    auto m = randomMap(2048);
    std::vector<uchar> out(2048 * 2048);
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = m->data[i] > 2.0 ? 255 : 0;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

void BM_GenImg2048(benchmark::State& state)
{
    auto m = randomMap(2048, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m->genImg();
        benchmark::DoNotOptimize(m->imageBuffer);
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

} // namespace

BENCHMARK(BM_PlainReadOfStack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainReadOfStackHeld)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadStack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ContiguousSum441);
BENCHMARK(BM_WindowSum21);
BENCHMARK(BM_PlainPassFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablePassFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeImage2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenImg2048)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the colour bar is a widget
    initColorTables();
    ColorBar bar;
    mainColorBar = &bar;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    mainColorBar = nullptr;
    return 0;
}
