// Building the main window up to its first shown frame, as start-up does, against a bare main
// window, and against the same window with every file dialog made at once (as each window once
// made its own in its constructor), in one run. One file dialog on its own for scale.

#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "batch/BatchCtrl.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/EOFSetup.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"
#include "widgets/XafsFileSelect.h"

#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every dialog of every window the main window builds.
QVector<LazyFileDialog*> dialogsOf(Body& b)
{
    QVector<LazyFileDialog*> all { &b.imageDialog(), &b.dataDialog(), &b.spectraDialog(), &b.SelectI1Files->dialog, &b.SelectI0Files->dialog,
        &b.SelectI1Files->eofSetup->refDialog, &b.SelectI0Files->eofSetup->refDialog, &b.calibrationPanel()->loadDialog, &b.calibrationPanel()->saveDialog,
        &b.calibrationPanel()->SelectStd->dialog, &b.spectrumWindow()->saveDialog, &b.analysisPanel()->analysisPlot->saveDialog, &b.batchWindow()->saveDialog,
        &b.batchWindow()->loadDialog };
    for (LCFReference* row : qAsConst(b.analysisPanel()->lcfRefs))
        all << &row->XFS->dialog;
    return all;
}

void bareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow w;
        w.show();
        settle();
        benchmark::DoNotOptimize(w.winId());
    }
}

void mainWindow(benchmark::State& state)
{
    const bool everyDialog = state.range(0) != 0;
    int dialogs = 0;
    for (auto _ : state) {
        Body body;
        body.show();
        if (everyDialog)
            for (LazyFileDialog* d : dialogsOf(body)) {
                d->get();
                ++dialogs;
            }
        settle();
        benchmark::DoNotOptimize(body.winId());
    }
    state.counters["dialogs"] = benchmark::Counter(dialogs, benchmark::Counter::kAvgIterations);
}

void oneFileDialog(benchmark::State& state)
{
    for (auto _ : state) {
        LazyFileDialog d({ dataRoot, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, { QStringLiteral("Any Files (* *.*)") } }, nullptr);
        benchmark::DoNotOptimize(d.get());
    }
}

} // namespace

BENCHMARK(bareMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(mainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(oneFileDialog)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initGlobals();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
