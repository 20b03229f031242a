// Background fits and normalisation of one block's spectrum against a plain pass over
// the same values; they run for every block of a map and on every mouse move.

#include "core/XafsSpectrum.h"

#include "bench/EdgeScan.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstddef>

namespace {
std::atomic<long> allocations { 0 };

// A K-edge-like spectrum: falling pre-edge, arctan step at 7112 eV, some wiggles, 2 eV steps.
Spectrum blockSpectrum(int n)
{
    Spectrum s;
    for (int i = 0; i < n; ++i) {
        const double e = 6600 + 2.0 * i;
        const double step = 0.5 + std::atan((e - 7112) / 3) / 3.141592653589793;
        s.append(e, 0.3 - 2e-5 * (e - 6600) + step * (1 + 0.05 * std::sin((e - 7112) / 15)));
    }
    return s;
}

// A block's mu t as the engine's benchmark scene gives it, of a pixel of phase 0.
Spectrum mapSpectrum()
{
    Spectrum s;
    for (int k = 0; k < edgeScan::energies; ++k) {
        const double e = edgeScan::energy(k);
        s.append(e, std::log(double(edgeScan::i0Sample(e, 0)) / edgeScan::i1Sample(e, 0)));
    }
    return s;
}

void plainSum(benchmark::State& state)
{
    const Spectrum s = blockSpectrum(int(state.range(0)));
    for (auto _ : state) {
        double sx = 0, sy = 0;
        for (const XY& p : s.points) {
            sx += p.x;
            sy += p.y;
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Re-analysis of a spectrum that owns its curves: no allocation at all.
void analyze(benchmark::State& state)
{
    const bool victoreen = state.range(1) != 0;
    XafsSpectrum xs(blockSpectrum(int(state.range(0))), victoreen, 0);
    const long before = allocations.load();
    for (auto _ : state) {
        xs.analyze(victoreen);
        benchmark::DoNotOptimize(xs.jump);
    }
    state.counters["allocs/iter"] = double(allocations.load() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One block of a mapping: a new spectrum built and analysed (its six curves allocated once each).
void constructAndAnalyze(benchmark::State& state)
{
    const bool victoreen = state.range(1) != 0;
    const Spectrum s = blockSpectrum(int(state.range(0)));
    const long before = allocations.load();
    for (auto _ : state) {
        XafsSpectrum xs(s, victoreen, 0);
        benchmark::DoNotOptimize(xs.jump);
    }
    state.counters["allocs/iter"] = double(allocations.load() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The extremes of a refill of one block's spectrum, found for every refill of a map's blocks.
void refillExtremes(benchmark::State& state)
{
    const Spectrum s = mapSpectrum();
    Spectrum r;
    const XY* p = s.points.constData();
    for (auto _ : state) {
        r.refill(s.size(), [p](int i) { return p[i]; });
        benchmark::DoNotOptimize(r.maxYIndex);
    }
    state.SetItemsProcessed(state.iterations() * s.size());
}

// One block of a map as the engine analyses it: the spectrum refilled in place, then what the
// kind's maps read (arg 0: LCF, the edge and the double-normalised curve; 1 residual absorption,
// the lines' coefficients; 2 everything, as the cursor), straight lines or Victoreen (arg 1).
void blockAnalysis(benchmark::State& state)
{
    const unsigned sets[] = { XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve, XafsSpectrum::LineFitsOnly, XafsSpectrum::Everything };
    const unsigned derived = sets[state.range(0)];
    const bool victoreen = state.range(1) != 0;
    const Spectrum s = mapSpectrum();
    const XY* p = s.points.constData();
    XafsSpectrum xs;
    xs.refill(s.size(), [p](int i) { return p[i]; });
    xs.reanalyze(victoreen, 0, derived);
    const long before = allocations.load();
    for (auto _ : state) {
        xs.refill(s.size(), [p](int i) { return p[i]; });
        xs.reanalyze(victoreen, 0, derived);
        benchmark::DoNotOptimize(xs.jump);
        benchmark::DoNotOptimize(xs.pre.c0);
    }
    state.counters["allocs/iter"] = double(allocations.load() - before) / double(state.iterations());
}

// What a queued signal does with the spectrum: a copy that shares the point storage.
void copyAnalysed(benchmark::State& state)
{
    const XafsSpectrum xs(blockSpectrum(int(state.range(0))), false, 0);
    const long before = allocations.load();
    for (auto _ : state) {
        XafsSpectrum copy = xs;
        benchmark::DoNotOptimize(copy.e0);
    }
    state.counters["allocs/iter"] = double(allocations.load() - before) / double(state.iterations());
}
}

// Counts every heap allocation, QVector's included (they go straight to malloc).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

BENCHMARK(plainSum)->Arg(500);
BENCHMARK(analyze)->Args({ 500, 0 })->Args({ 500, 1 });
BENCHMARK(constructAndAnalyze)->Args({ 500, 0 })->Args({ 500, 1 });
BENCHMARK(copyAnalysed)->Arg(500);
BENCHMARK(refillExtremes);
BENCHMARK(blockAnalysis)->ArgsProduct({ { 0, 1, 2 }, { 0, 1 } });

BENCHMARK_MAIN();
