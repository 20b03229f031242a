// The spectrum plot on the cursor road: the main window hands it a new spectrum and
// repaints it on every mouse move over the image. Measures setSpectrum, composing a
// paint (with the allocations it makes, which must not grow with the point count) and
// a full paint into an image, against a fresh composer and a re-planned transform.

#include "core/XafsSpectrum.h"
#include "widgets/Kurvex.h"
#include "widgets/KurvexScene.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations { 0 };
}

void* operator new(std::size_t n)
{
    ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int W = 600, H = 400;

// A K-edge-like spectrum at 2 eV steps, analysed as the main window's are.
XafsSpectrum blockSpectrum(int n)
{
    Spectrum s;
    for (int i = 0; i < n; ++i) {
        const double e = 7112 - n + 2.0 * i;
        const double step = 0.5 + std::atan((e - 7112) / 3) / 3.141592653589793;
        s.append(e, 0.3 - 2e-5 * (e - 6600) + step * (1 + 0.05 * std::sin((e - 7112) / 15)));
    }
    return XafsSpectrum(s, false, 0.0);
}

Spectrum frameSums(int n)
{
    Spectrum s;
    for (int i = 0; i < n; ++i)
        s.append(7000 + i, 1e6 * (1 + 0.1 * std::sin(i * 0.3)));
    return s;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

void setSpectrum(benchmark::State& state)
{
    Kurvex k;
    const XafsSpectrum s = blockSpectrum(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(k.setSpectrum(s));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void composeWith(benchmark::State& state, bool normalized, bool freshComposer)
{
    Kurvex k;
    k.Normalized->setChecked(normalized);
    k.setSpectrum(blockSpectrum(int(state.range(0))));
    k.reference = blockSpectrum(int(state.range(0)));
    k.composeScene(W, H);
    long before = allocations;
    for (auto _ : state) {
        if (freshComposer) {
            KurvexScene scene;
            benchmark::DoNotOptimize(scene.compose(k, W, H).items().size());
        } else {
            benchmark::DoNotOptimize(k.composeScene(W, H).items().size());
        }
    }
    state.counters["allocs/paint"] = benchmark::Counter(double(allocations - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void composeNormalised(benchmark::State& state) { composeWith(state, true, false); }
void composeMuT(benchmark::State& state) { composeWith(state, false, false); }
void composeMuTFreshBuffers(benchmark::State& state) { composeWith(state, false, true); }

void composeFourier(benchmark::State& state, bool replan)
{
    Kurvex k;
    k.ShowRaw->setChecked(true);
    k.ShowFFT->setChecked(true);
    k.setRawSpectrum(frameSums(int(state.range(0))));
    k.composeScene(W, H);
    for (auto _ : state) {
        if (replan)
            k.fft.release();
        benchmark::DoNotOptimize(k.composeScene(W, H).items().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void fourierPlannedOnce(benchmark::State& state) { composeFourier(state, false); }
void fourierReplannedEachPaint(benchmark::State& state) { composeFourier(state, true); }

void paintIntoImage(benchmark::State& state)
{
    Kurvex k;
    k.Normalized->setChecked(false);
    k.setSpectrum(blockSpectrum(int(state.range(0))));
    k.reference = blockSpectrum(int(state.range(0)));
    QImage img(W, H, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        k.composeScene(W, H).paint(&p, k.textDrawer, 12.0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
} // namespace

// Frames of a real scan: 100 to 300 energies; 1000 for a fine scan.
BENCHMARK(setSpectrum)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(composeNormalised)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(composeMuT)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(composeMuTFreshBuffers)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(fourierPlannedOnce)->Arg(100)->Arg(300);
BENCHMARK(fourierReplannedEachPaint)->Arg(100)->Arg(300);
BENCHMARK(paintIntoImage)->Arg(300);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet); // setSpectrum writes a debug line per call
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
