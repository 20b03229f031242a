// Cost of one cursor move over the image display: the move event, both profiles refilled
// from the frame, and the display and both profiles repainted. Run headless
// (QT_QPA_PLATFORM=offscreen).

#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"
#include "widgets/CrossSView.h"
#include "widgets/ImgDispA.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// A square 16-bit frame drawn uniformly from the full range by a generator with a fixed seed, so
// every run paints the same samples. mainColorBar must be set first, as its current value is
// stored in the frame.
std::unique_ptr<TiffData> randomFrame(int side)
{
    auto f = std::make_unique<TiffData>();
    f->width = side;
    f->height = side;
    f->pixelType = TiffData::ImU16;
    f->min = 0;
    f->max = 65535;
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> dist(0, 65535);
    for (int y = 0; y < side; ++y) {
        auto* row = new quint16[side];
        for (int x = 0; x < side; ++x)
            row[x] = quint16(dist(gen));
        f->rows.append(row);
    }
    f->colorBar = mainColorBar;
    return f;
}

// The three views joined as in the main window. The frame is borrowed and has to outlive them, and
// it must be square: side, taken from its width, bounds the row profile and the column profile
// alike.
struct Views {
    ImgDispA display;
    CrossSView hCross;
    CrossSView vCross;
    TiffData* frame = nullptr;
    int side = 0;
    int paints = 0;

    Views(TiffData* f, int widgetSide)
        : frame(f)
        , side(int(f->width))
    {
        display.resize(widgetSide, widgetSide);
        hCross.resize(widgetSide, 100);
        vCross.resize(100, widgetSide);
        vCross.vertical = 1;
        // What the main window does on every cursor report: refill both profiles.
        QObject::connect(&display, &ImgDispA::mouseMoved, [this](double x, double y) {
            // The reported position is used as frame indices, its fraction cut off: (12.7, 40.2)
            // refills hCross from row 40 with its marker at 12, and vCross from column 12 with its
            // marker at 40.
            const int ix = int(x);
            const int iy = int(y);
            hCross.profile.clear();
            for (int i = 0; i < side; ++i)
                hCross.profile.append(i, frame->sampleAt(i, iy));
            hCross.position = ix;
            vCross.profile.clear();
            for (int i = 0; i < side; ++i)
                vCross.profile.append(i, frame->sampleAt(ix, i));
            vCross.position = iy;
        });
        display.setData(f);
        display.show();
        hCross.show();
        vCross.show();
        QCoreApplication::processEvents(); // repaint() paints only once the windows are exposed
        // Connected only after the first showing has been processed, so those paints stay out of
        // the count.
        QObject::connect(&display, &DispA::drawImage1, [this](QPainter*) { ++paints; });
        QObject::connect(&hCross, &DispA::drawImage1, [this](QPainter*) { ++paints; });
        QObject::connect(&vCross, &DispA::drawImage1, [this](QPainter*) { ++paints; });
    }

    void cursorMove(int step)
    {
        // Both coordinates stay within 100..899, inside a 1000-pixel widget; step 115 gives (215,
        // 105), since 805 % 800 is 5. The path repeats after 800 moves.
        const QPoint pos(100 + step % 800, 100 + (step * 7) % 800);
        QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns after the move is handled, and repaint() paints at once where update()
        // would merge requests, so the whole cost falls inside the timed iteration.
        QCoreApplication::sendEvent(&display, &e);
        display.repaint();
        hCross.repaint();
        vCross.repaint();
    }
};

// Arguments: frame side, widget side, 1 to zoom in on a quarter of the frame.
void BM_CursorMoveRepaint(benchmark::State& state)
{
    auto frame = randomFrame(int(state.range(0)));
    // Done before the loop, so building the image is not timed.
    frame->makeImage();
    Views v(frame.get(), int(state.range(1)));
    // Half of each side: a 2048 frame shows its top left 1024 x 1024 samples.
    if (state.range(2))
        v.display.viewW = QRectF(0, 0, frame->width / 2.0, frame->height / 2.0);
    int step = 0;
    for (auto _ : state) {
        v.cursorMove(step++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_px"] = double(frame->width) * frame->height;
    // Summed over all three views, so repaints that draw nothing show up as a lower figure.
    state.counters["paints_per_move"] = double(v.paints) / double(state.iterations());
    v.display.setData(nullptr);
}
BENCHMARK(BM_CursorMoveRepaint)
    ->Args({ 512, 1000, 0 })
    ->Args({ 1024, 1000, 0 })
    ->Args({ 2048, 1000, 0 })
    ->Args({ 2048, 1000, 1 })
    ->Unit(benchmark::kMillisecond);

// The display alone, to separate the image draw from the profiles.
void BM_DisplayRepaint(benchmark::State& state)
{
    auto frame = randomFrame(int(state.range(0)));
    frame->makeImage();
    ImgDispA d;
    d.resize(1000, 1000);
    d.setData(frame.get());
    d.show();
    QCoreApplication::processEvents();
    int paints = 0;
    QObject::connect(&d, &DispA::drawImage1, [&paints](QPainter*) { ++paints; });
    for (auto _ : state) {
        d.repaint();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // A total, not a rate: compare it with the iteration count.
    state.counters["paints"] = paints;
    d.setData(nullptr);
}
BENCHMARK(BM_DisplayRepaint)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initColorTables();
    ColorBar bar(nullptr);
    mainColorBar = &bar;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before bar goes out of scope, so the global never points at a destroyed widget.
    mainColorBar = nullptr;
    return 0;
}
