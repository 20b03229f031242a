// Cutting one batch line of many numbers into items: the former way, calling nextItem on each rest
// it returned (a copy of the rest per item, quadratic in the number of items), against splitItems.

#include "core/Tokenizer.h"

#include <benchmark/benchmark.h>

namespace {

// A command word and n numbers, as a batch line listing energies or frame numbers.
QString numberLine(int n)
{
    QString line = QStringLiteral("set_energies");
    for (int i = 0; i < n; ++i)
        line += QStringLiteral(" %1.%2").arg(7000 + i % 1000).arg(i % 97);
    return line;
}

QStringList restByRest(const QString& line)
{
    QStringList items;
    QString item;
    QString rest = line;
    do {
        rest = nextItem(rest, item);
        items << item;
    } while (!rest.isEmpty());
    return items;
}

void copiedRests(benchmark::State& state)
{
    const QString line = numberLine(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(restByRest(line));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void splitByIndex(benchmark::State& state)
{
    const QString line = numberLine(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(splitItems(line));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(copiedRests)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(splitByIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
