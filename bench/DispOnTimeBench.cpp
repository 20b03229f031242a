// An LCF mapping through the real main window, 1 x 1 blocks over a side x side stack of 64 energies
// and two references, with and without "Disp. on Time". Mode 2 rebuilds every result map's image
// after every row, as Disp. on Time once did, for comparison in the same run (at 1024 only: at
// 2048 it takes minutes). The longest
// pass of the window's event loop is taken with a 1 ms timer. Run headless (QT_QPA_PLATFORM=offscreen).

#include "analysis/Analyzer.h"
#include "bench/RandomFrames.h"
#include "core/Completion.h"
#include "core/Globals.h"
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
#include <benchmark/benchmark.h>

#include <functional>
#include <map>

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

// A reference whose edge steps at edge eV; empty when it could not be written.
QString referenceFile(double edge)
{
    const QString name = QDir(benchDir().path()).filePath(QStringLiteral("ref%1.dat").arg(edge));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&f);
    for (int k = 0; k < energies; ++k) {
        const double e = firstE + stepE * k;
        out << e << ' ' << (e < edge ? 0.0 : 1.0) << '\n';
    }
    return name;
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

// mode 0: without Disp. on Time; 1: with it; 2: every map's image rebuilt after every row.
void BM_LcfMapping(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const QStringList& names = frameFiles(side);
    double longest = 0, seconds = 0;
    for (auto _ : state) {
        Body body;
        SelectDataFiles* panel = body.SelectI1Files;
        panel->setEngByCalc(true);
        panel->setEvenInEng(true);
        panel->setDispUnit(0);
        panel->setEngCalcStart(firstE);
        panel->setEngCalcDelta(stepE);
        body.HWidth->setText(QStringLiteral("0"));
        body.VWidth->setText(QStringLiteral("0"));
        body.readI1Files(names, true);
        waitFor([&body] { return body.i1LoadRequests.isEmpty(); });
        Analyzer* a = body.analyzer;
        a->setLCFStd(0, true, 0, referenceFile(7080), QStringLiteral("0"));
        a->setLCFStd(1, true, 0, referenceFile(7160), QStringLiteral("0"));
        a->findChild<QCheckBox*>(QStringLiteral("DispOnTime"))->setChecked(mode == 1);

        QElapsedTimer clock, run;
        qint64 last = 0, gap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        QEventLoop loop;
        clock.start();
        tick.start();
        run.start();
        body.startLCF2DAnalysis(Completion([&loop](Completion::End) { loop.quit(); }));
        const auto* lcf = qobject_cast<const LcfMappingRun*>(body.areaRun());
        if (mode == 2 && lcf)
            QObject::connect(lcf->areaEngine(), &AreaEngine::rowDone, lcf, [lcf] {
                for (Analyzed2DRes* m : lcf->resultMaps())
                    m->genImg();
            });
        if (body.areaRuns())
            loop.exec();
        seconds = run.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        longest = gap * 1e-6;
        if (!lcf || lcf->resultMaps().isEmpty() || !lcf->resultMaps().first()->imageValid)
            state.SkipWithError("the mapping did not run");
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["blocks_per_s"] = seconds > 0 ? double(side) * side / seconds : 0;
}

} // namespace

BENCHMARK(BM_LcfMapping)
    ->ArgNames({ "side", "mode" })
    ->Args({ 1024, 0 })
    ->Args({ 1024, 1 })
    ->Args({ 1024, 2 })
    ->Args({ 2048, 0 })
    ->Args({ 2048, 1 })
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
