// The fits of one block on one core, without the block sums and the background lines: the LCF
// and MLCF fit of three references (AreaEngineBench's scene: 198 energies of 2.5 eV from
// 6900 eV) through one plan, with one energy correction for the whole map (arg 0) or a
// correction of its own for every block, as an energy-shift map gives (arg 1), and the element
// analysis of two elements as the cursor asks for it. 64 block spectra, analysed outside the
// timed loop, are fitted in turn. Only calls that the program had before its fits were made lean,
// so that the same file built against the older sources measures those.

#include "analysis/ElemsFit.h"
#include "analysis/LCFFit.h"
#include "bench/EdgeScan.h"
#include "core/AtomicData.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

using edgeScan::edge;
using edgeScan::energies;
using edgeScan::firstE;
using edgeScan::reference;
using edgeScan::stepE;
constexpr int blocks = 64;

// Block b's spectrum as the LCF work analyses it; with perBlockCorrection its correction is
// b / 64 eV, else 0.
std::vector<XafsSpectrum> samples(bool perBlockCorrection, unsigned derived)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    std::vector<XafsSpectrum> out(blocks);
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < energies; ++k) {
            const double e = firstE + stepE * k;
            out[b].append(e, 0.3 + 0.9 * edge(e, 7100 + b % 20) + 0.0004 * (e - firstE) + noise(random));
        }
        out[b].reanalyze(false, perBlockCorrection ? b / 64.0 : 0.0, derived);
    }
    return out;
}

void fit(benchmark::State& state, bool mlcf)
{
    const QVector<LCFRefInput> refs { reference(7095), reference(7105), reference(7115) };
    const LCFFit lcf(refs, mlcf);
    const std::vector<XafsSpectrum> s
        = samples(state.range(0) != 0, mlcf ? XafsSpectrum::PointsOnly : XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve);
    LCFFit::Plan plan;
    double amounts[3];
    double fractions[3];
    int b = 0;
    for (auto _ : state) {
        lcf.fitInto(s[b], plan, amounts, fractions);
        benchmark::DoNotOptimize(amounts);
        benchmark::DoNotOptimize(fractions);
        b = (b + 1) % blocks;
    }
    state.SetItemsProcessed(state.iterations());
}

void lcfFit(benchmark::State& state) { fit(state, false); }
void mlcfFit(benchmark::State& state) { fit(state, true); }

// Fe K inside the scan, Mn K below it; the lists of one analysis made anew every time.
void elements(benchmark::State& state)
{
    loadVictoreenTable();
    const ElemsRequest req = edgeScan::elements();
    const std::vector<XafsSpectrum> s = samples(false, XafsSpectrum::PointsOnly);
    int b = 0;
    for (auto _ : state) {
        const ElemsResult r = ElemsFit::analyze(s[b], req);
        benchmark::DoNotOptimize(r.elemDmut.constData());
        b = (b + 1) % blocks;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(lcfFit)->Arg(0)->Arg(1);
BENCHMARK(mlcfFit)->Arg(0)->Arg(1);
BENCHMARK(elements);

BENCHMARK_MAIN();
