// ColorBar::colorBytes over whole frames: the per-pixel path of every frame and map
// image. Fractions include values outside 0..1 and a few NaN, as flat or clipped data give.

#include "core/ColorTables.h"
#include "core/ImageBuffer.h"
#include "widgets/ColorBar.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

std::vector<double> fractions(int n)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = (i % 97 == 0) ? NAN : -0.2 + 1.4 * ((i * 7919) % 1000) / 1000.0;
    return v;
}

// One iteration converts a whole side x side image; the samples, the bar and the buffer are made
// before the loop, so their cost stays out of the time.
void fillImage(benchmark::State& state, int mode)
{
    const int side = int(state.range(0));
    const std::vector<double> x = fractions(side * side);
    ColorBar bar;
    bar.colourMode = mode;
    bar.lo = 0.1;
    bar.hi = 0.9;
    // The stride must come from the mode given to the bar, since colorBytes decides how far out
    // moves for each pixel.
    const int stride = bytesPerLine(mode, side);
    std::vector<uchar> buf(size_t(stride) * side);
    for (auto _ : state) {
        for (int y = 0; y < side; ++y) {
            // Each line starts at its own multiple of the stride, not where the last one ended, so
            // padding at a line's end is stepped over.
            uchar* out = buf.data() + size_t(y) * stride;
            const double* row = x.data() + size_t(y) * side;
            for (int i = 0; i < side; ++i)
                out = bar.colorBytes(row[i], out);
        }
        // Nothing reads the buffer, so these two calls keep the compiler from dropping the writes.
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_ColorBytesGrey(benchmark::State& state) { fillImage(state, colourModeGrey); }
void BM_ColorBytesHeat(benchmark::State& state) { fillImage(state, colourModeHeat); }

}

BENCHMARK(BM_ColorBytesGrey)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorBytesHeat)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the bar is a widget
    initColorTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
