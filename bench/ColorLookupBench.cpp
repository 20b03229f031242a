// Per-pixel cost of the colour lookups that turn frames and maps into images.

#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/ImageBuffer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// The sine moves slowly: one period is about 6283 samples, roughly three rows at side 2048, so
// neighbouring pixels get nearly equal fractions, between -0.1 and 1.1.
std::vector<double> fractions(int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        v[static_cast<size_t>(i)] = 0.5 + 0.6 * std::sin(i * 0.001); // reaches past both ends
    return v;
}

void mapImage(benchmark::State& state, int mode)
{
    // This function is entered again for each mode and size, and the library may repeat it while
    // settling the iteration count; the flag keeps initGlobals to one call.
    static bool ready = false;
    if (!ready) {
        initGlobals();
        ready = true;
    }
    const int side = static_cast<int>(state.range(0));
    const std::vector<double> x = fractions(side * side);
    // The pointer owns the buffer and frees it with delete[].
    std::unique_ptr<unsigned char[]> buf(newImageBuffer(mode, side, side));
    const int line = bytesPerLine(mode, side);
    const int bpp = bytesPerPixel(mode);
    const ScaleFunc f = scaleFuncOf(mode);
    for (auto _ : state) {
        for (int r = 0; r < side; r++) {
            unsigned char* row = buf.get() + static_cast<size_t>(r) * line;
            const double* xr = x.data() + static_cast<size_t>(r) * side;
            for (int c = 0; c < side; c++) {
                // f gives a pointer to the colour's bytes and bpp of them are copied, so both must
                // be taken from the same mode.
                const unsigned char* p = f(xr[c]);
                for (int k = 0; k < bpp; k++)
                    row[c * bpp + k] = p[k];
            }
        }
        benchmark::DoNotOptimize(buf.get());
        benchmark::ClobberMemory();
    }
    // The 64-bit iteration count stands first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_GreyImage(benchmark::State& state) { mapImage(state, colourModeGrey); }
void BM_HeatImage(benchmark::State& state) { mapImage(state, colourModeHeat); }
}

BENCHMARK(BM_GreyImage)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatImage)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
