// The area engine against the block-by-block path it replaces: the block spectrum summed frame by
// frame (TiffData::windowSum, interpolateWindowSum), made into an XafsSpectrum analysed whole with
// the energy-shift map's value and answered by the fitting worker (or read as the window's own
// walks read it), one block after another. A 7 x 5 stack of 41 I1 energies with 11 I0 frames
// between them, so the I0 interpolation takes part, an energy-shift map that varies from pixel to
// pixel (or none) and a walk that reaches past the image on every side.
#include "analysis/AreaEngine.h"
#include "analysis/AnalyzeProc.h"
#include "analysis/BlockSpectraWork.h"
#include "analysis/CalibAreaWork.h"
#include "analysis/ElemsAreaWork.h"
#include "analysis/FourierAreaWork.h"
#include "analysis/LCFAreaWork.h"
#include "analysis/QInfoAreaWork.h"
#include "analysis/RAAreaWork.h"
#include "common/BodyStack.h"
#include "common/Compare.h"
#include "core/FFT.h"
#include "core/Globals.h"
#include "core/TiffData.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int width = 7;
constexpr int height = 5;
constexpr int energies = 41;
constexpr double firstE = 6900;
constexpr double stepE = 10;

double edge(double e, double at) { return 1 / (1 + std::exp(-(e - at) / 4)); }

// A reference spectrum: a smooth edge at `at` eV on a sloping background.
LCFRefInput reference(double at, double slope)
{
    Spectrum s;
    for (int k = 0; k < energies; ++k) {
        const double e = firstE + stepE * k;
        s.append(e, 0.1 + slope * (e - firstE) + edge(e, at));
    }
    LCFRefInput in;
    in.inUse = true;
    in.spectrum = XafsSpectrum(s, false, 0);
    return in;
}

enum Kind { Lcf, Mlcf, Elems, RA, Calib, QInfo, RawI1, RawXafs, PostBased };

// Gives x + y for every block, reading no frame.
class PositionWork : public AreaWork {
public:
    PositionWork()
        : AreaWork(BlockStack(), EnergyShiftGrid(), false)
    {
    }
    int outputs() const override { return 1; }
    void block(int x, int y, int, int, BlockStack::Buffers&, double* out) const override { out[0] = x + y; }
};

// x + y as the first of many values a block, recording the highest row begun.
class WideWork : public AreaWork {
public:
    static constexpr int values = 1 << 14;
    WideWork()
        : AreaWork(BlockStack(), EnergyShiftGrid(), false)
    {
    }
    int outputs() const override { return values; }
    void block(int x, int y, int, int, BlockStack::Buffers&, double* out) const override
    {
        int seen = highestRow.load();
        while (y > seen && !highestRow.compare_exchange_weak(seen, y)) { }
        out[0] = x + y;
    }
    mutable std::atomic<int> highestRow { -1 };
};

// x + y for every block, counting the scratch it has to make: a thread's first block finds none.
class ScratchWork : public AreaWork {
public:
    ScratchWork()
        : AreaWork(BlockStack(), EnergyShiftGrid(), false)
    {
    }
    struct Mark : BlockStack::Buffers::Scratch {
        const ScratchWork* by;
    };
    int outputs() const override { return 1; }
    void block(int x, int y, int, int, BlockStack::Buffers& b, double* out) const override
    {
        if (!b.scratch) {
            auto m = std::make_unique<Mark>();
            m->by = this;
            b.scratch = std::move(m);
            ++made;
        }
        // Another work's scratch would be read as this one's.
        out[0] = static_cast<const Mark&>(*b.scratch).by == this ? x + y : -1;
    }
    mutable std::atomic<int> made { 0 };
};

} // namespace

class AreaEngineTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Body> body;
    ScanIter walk;
    QVector<LCFRefInput> refs;
    ElemsRequest conds;
    QVector<bool> use { true, true };
    QVector<double> stdRatios { 1.0, 0.5 };
    int poolThreads = 0;

    BlockStack stack() const
    {
        return BlockStack(body->i1Stack().frames(), body->i0Stack().frames(), body->imageWidth(), body->imageHeight(), body->FluoType->isChecked());
    }
    bool withShifts = true; // the energy-shift map takes part

    // The block's mu t (raw: its I1 sums) frame by frame, independent of the engine's sums.
    Spectrum blockSpectrum(int x, int y, bool raw) const
    {
        Spectrum s;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return s;
        for (const TiffData* f : body->i1Stack().frames()) {
            const double i1 = f->windowSum(x, y, walk.xw, walk.yw);
            const double i0 = interpolateWindowSum(body->i0Stack().frames(), f->energy, x, y, walk.xw, walk.yw);
            s.append(f->energy, raw ? i1 : (i1 * i0 > 0) ? std::log(i0 / i1) : 1.0);
        }
        return s;
    }
    double shiftAt(int x, int y) const { return withShifts ? body->energyShiftMap().valueAt(x, y) : 0.0; }
    XafsSpectrum oldSpectrum(int x, int y, bool victoreen) const { return XafsSpectrum(blockSpectrum(x, y, false), victoreen, shiftAt(x, y)); }

    // The values the window's old walks gave for one block, in the engine's layout.
    QVector<double> oldBlock(Kind kind, int x, int y, bool victoreen)
    {
        QVector<double> out;
        if (kind == Lcf || kind == Mlcf) {
            AnalyzeProc proc;
            LCFResult r;
            connect(&proc, &AnalyzeProc::finished, this, [&](const LCFResult& got) { r = got; });
            LCFRequest req;
            req.spectrum = oldSpectrum(x, y, victoreen);
            req.refs = refs;
            req.isMLCF = kind == Mlcf;
            proc.analyzeSpectrum0(req);
            out << (r.fitted ? 1 : 0);
            for (int k = 0; k < r.rows.size(); ++k)
                out << r.lcfAmounts[k] << r.lcfFractions[k];
            if (!r.fitted)
                out << QVector<double>(2 * refs.size(), 0.0);
        } else if (kind == Elems) {
            AnalyzeProc proc;
            ElemsResult r;
            connect(&proc, &AnalyzeProc::finishedAElems, this, [&](const ElemsResult& got) { r = got; });
            ElemsRequest req = conds;
            req.spectrum = oldSpectrum(x, y, victoreen);
            proc.analyzeSpectrumElems0(req);
            out << r.elemDmut << r.elemRatio << r.elemMuAbove << r.elemMuBelow << r.elemEdgeShift << r.elemROI << r.elemNROI;
            // The panel's correlation of the answer's ratios with the standard pattern.
            double s = 0, t = 0, c = 0;
            for (int i = 0; i < r.elemRatio.size(); ++i) {
                s += r.elemRatio[i] * r.elemRatio[i];
                t += stdRatios[i] * stdRatios[i];
                c += stdRatios[i] * r.elemRatio[i];
            }
            const bool fresh = s > 0 && t > 0;
            out << (fresh ? 1 : 0) << (fresh ? c / std::sqrt(s * t) : 0);
        } else if (kind == RA) {
            const XafsSpectrum xs = oldSpectrum(x, y, victoreen);
            const double pre = xs.pre.valueAt(7150);
            const double dmut = xs.post.valueAt(7150) - pre;
            out << dmut << pre - 0.7 * dmut;
        } else if (kind == Calib) {
            const Spectrum s = blockSpectrum(x, y, false);
            out << (s.size() > 0 ? 1 : 0) << (s.size() > 0 ? s.halfLevelEnergy(0.5, 0) - 7101.5 : 0);
        } else if (kind == RawI1 || kind == RawXafs || kind == PostBased) {
            // As the per-block spectra files wrote them.
            const Spectrum s = blockSpectrum(x, y, kind == RawI1);
            const XafsSpectrum xs(s, victoreen, shiftAt(x, y));
            out << s.size();
            for (int i = 0; i < s.size(); ++i)
                out << s.x(i) << (kind == PostBased ? xs.postBasedLocal.y(i) : s.y(i));
            out << QVector<double>(2 * (energies - s.size()), 0.0);
        } else {
            const Spectrum s = blockSpectrum(x, y, false);
            if (s.size() == 0) {
                out << QVector<double>(6, 0.0);
            } else {
                const XafsSpectrum xs(s, victoreen, shiftAt(x, y));
                out << 1 << xs.e0 << xs.jump << xs.peakE << xs.peakY << xs.peakAbovePost;
            }
        }
        return out;
    }

    std::shared_ptr<AreaWork> work(Kind kind, bool victoreen) const
    {
        const EnergyShiftGrid shifts = withShifts ? EnergyShiftGrid(body->energyShiftMap()) : EnergyShiftGrid();
        switch (kind) {
        case Lcf:
        case Mlcf:
            return std::make_shared<LCFAreaWork>(stack(), shifts, victoreen, LCFFit(refs, kind == Mlcf));
        case Elems:
            return std::make_shared<ElemsAreaWork>(stack(), shifts, victoreen, conds, use, stdRatios);
        case RA:
            return std::make_shared<RAAreaWork>(stack(), shifts, victoreen, 7150, 0.7);
        case Calib:
            return std::make_shared<CalibAreaWork>(stack(), 7101.5);
        case RawI1:
            return std::make_shared<BlockSpectraWork>(stack(), shifts, victoreen, BlockSpectraWork::Kind::RawI1);
        case RawXafs:
            return std::make_shared<BlockSpectraWork>(stack(), shifts, victoreen, BlockSpectraWork::Kind::RawXafs);
        case PostBased:
            return std::make_shared<BlockSpectraWork>(stack(), shifts, victoreen, BlockSpectraWork::Kind::PostBasedLocal);
        case QInfo:
            break;
        }
        return std::make_shared<QInfoAreaWork>(stack(), shifts, victoreen);
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        poolThreads = QThreadPool::globalInstance()->maxThreadCount();
        body = std::make_unique<Body>();
        const auto i1 = framesOf(width, height, energies, firstE, stepE,
            [](int x, int y, double e) { return 20000 * std::exp(-(0.3 + 0.05 * x + 0.9 * edge(e, 7100 + 3 * y) + 0.0004 * (e - firstE))) + 7 * x * y; });
        QVERIFY(loadStack(*body, QDir(dir.path()), width, height, firstE, stepE, i1));
        // I0 every 40 eV, brighter to the right and rising with energy.
        QStringList names;
        useEnergySeries(body->SelectI0Files, firstE, 4 * stepE);
        for (int k = 0; k < 11; ++k) {
            QVector<quint16> f;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    f << static_cast<quint16>(30000 + 300 * x + 100 * y + 25 * k + (k % 3) * 40);
            names << dir.filePath(QStringLiteral("i0_%1.tif").arg(k));
            QVERIFY(TiffWriter().write16(names.last(), width, height, f.constData()));
        }
        QVERIFY(readAndWait(*body, false, names));
        QCOMPARE(body->i0Stack().frames().size(), 11);
        body->FluoType->setChecked(false);

        // Half widths 1 over an area three pixels past every side: the blocks centred at -2 miss
        // the image, those at x = 7 reach into it from outside.
        walk.setup(width, height, 1, 1, QRectF(-3, -3, width + 6, height + 6), -1, -1);
        body->energyShiftMap().resetArea(walk);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                body->energyShiftMap().setData(x, y, 0, 0, 0.3 * x - 0.2 * y);

        refs << reference(7095, 0.0002) << reference(7108, -0.0001) << reference(7120, 0.0);
        ElemInput fe;
        fe.z = 26;
        fe.prePostDE = 30;
        fe.roiStart = 7100;
        fe.roiEnd = 7200;
        ElemInput mn = fe;
        mn.z = 25; // its K edge, 6539 eV, lies below the stack: the background values
        conds.elems << fe << mn;
        conds.bgDMut = 0.25;
        conds.bgDE = -1;
        conds.bgROI = 2;
        conds.bgNROI = 3;
    }
    void cleanup() { QThreadPool::globalInstance()->setMaxThreadCount(poolThreads); }
    void cleanupTestCase() { body.reset(); }

    // Pixel blocks are read a frame row at a time for a run of blocks, and the LCF fit keeps its
    // equations while the energy correction stays: both with and without the shift map, with frames
    // shifted for the alignment (whose rows are read from elsewhere), on one thread and on four.
    void sameAsBlockByBlock_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("halfWidth");
        QTest::addColumn<bool>("shiftMap");
        QTest::addColumn<bool>("frameShifts");
        const char* names[]
            = { "LCF", "MLCF", "elements", "residual absorption", "calibration", "Q-info", "raw I1 spectra", "raw XAFS spectra", "normalised spectra" };
        for (int kind = Lcf; kind <= PostBased; ++kind) {
            for (int threads : { 1, 4 }) {
                QTest::addRow("%s, straight lines, %d threads", names[kind], threads) << kind << false << threads << 1 << true << false;
                QTest::addRow("%s, Victoreen, %d threads", names[kind], threads) << kind << true << threads << 1 << true << false;
                // One-pixel windows are read as samples.
                QTest::addRow("%s, pixel blocks, %d threads", names[kind], threads) << kind << false << threads << 0 << true << false;
                QTest::addRow("%s, pixel blocks, no shift map, %d threads", names[kind], threads) << kind << true << threads << 0 << false << false;
            }
            QTest::addRow("%s, pixel blocks, shifted frames", names[kind]) << kind << false << 4 << 0 << true << true;
            QTest::addRow("%s, shifted frames", names[kind]) << kind << false << 1 << 1 << false << true;
        }
    }
    void sameAsBlockByBlock()
    {
        QFETCH(int, kind);
        QFETCH(bool, victoreen);
        QFETCH(int, threads);
        QFETCH(int, halfWidth);
        QFETCH(bool, shiftMap);
        QFETCH(bool, frameShifts);
        withShifts = shiftMap;
        // Every frame its own shift, up to a pixel each way: rows and samples read from beside the block.
        const auto shiftFrames = [&](int sign) {
            int k = 0;
            for (TiffData* f : body->i1Stack().frames() + body->i0Stack().frames()) {
                f->shiftX = sign * (k % 3 - 1);
                f->shiftY = sign * (k / 3 % 3 - 1);
                ++k;
            }
        };
        if (frameShifts)
            shiftFrames(1);
        // Restored however the comparison ends.
        const ScanIter blocksOf3 = walk;
        struct Restore {
            std::function<void()> undo;
            ~Restore() { undo(); }
        } restore { [&] {
            walk = blocksOf3;
            withShifts = true;
            if (frameShifts)
                shiftFrames(0);
        } };
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        walk.setup(width, height, halfWidth, halfWidth, QRectF(-3, -3, width + 6, height + 6), -1, -1);
        const std::shared_ptr<AreaWork> w = work(Kind(kind), victoreen);
        const QVector<double> got = AreaEngine::runAll(walk, *w);

        QVector<double> expected;
        ScanIter s = walk;
        s.restart();
        bool newRow = false;
        int blocks = 0;
        do {
            const QVector<double> b = oldBlock(Kind(kind), s.cx, s.cy, victoreen);
            QCOMPARE(b.size(), w->outputs());
            expected += b;
            ++blocks;
        } while (s.next(&newRow));
        // Centres 1, 4, 7 across and 1, 4 down; pixel blocks: the image's pixels.
        QCOMPARE(blocks, halfWidth == 1 ? 3 * 2 : width * height);
        QCOMPARE(got.size(), expected.size());
        int fitted = 0;
        for (int i = 0; i < got.size(); ++i) {
            if (!sameBits(got[i], expected[i]))
                QFAIL(qPrintable(QStringLiteral("value %1: %2, block by block %3").arg(i).arg(got[i], 0, 'g', 17).arg(expected[i], 0, 'g', 17)));
            fitted += got[i] != 0;
        }
        QVERIFY(fitted > got.size() / 3); // the comparison is not of zeros
    }

    // Rows arrive in walk order, each whole, and the end is told once; a stop ends the run at once
    // and nothing of it follows.
    void rowsInOrderAndStop()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        ScanIter grid;
        grid.setup(300, 200, 0, 0, QRectF(0, 0, 300, 200), -1, -1);
        AreaEngine engine;
        QVector<int> order;
        bool rowsRight = true;
        connect(&engine, &AreaEngine::rowDone, this, [&](int row, const QVector<double>& v) {
            order << row;
            for (int x = 0; x < v.size(); ++x)
                rowsRight = rowsRight && v[x] == x + row;
        });
        QSignalSpy finished(&engine, &AreaEngine::finished);
        QVERIFY(engine.start(grid, std::make_shared<PositionWork>()));
        QVERIFY(!engine.start(grid, std::make_shared<PositionWork>())); // one run at a time
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(order.size(), 200);
        for (int r = 0; r < order.size(); ++r)
            QCOMPARE(order[r], r);
        QVERIFY(rowsRight);
        QVERIFY(!engine.isRunning());

        // A far larger run, stopped once its first row is in.
        grid.setup(4000, 4000, 0, 0, QRectF(0, 0, 4000, 4000), -1, -1);
        order.clear();
        QSignalSpy rows(&engine, &AreaEngine::rowDone);
        QVERIFY(engine.start(grid, std::make_shared<PositionWork>()));
        QVERIFY(rows.wait(20000));
        engine.stop();
        QVERIFY(!engine.isRunning());
        const int seen = order.size();
        QTest::qWait(50);
        QCOMPARE(order.size(), seen);
        QCOMPARE(finished.count(), 1);
        QVERIFY(seen < 4000);
        // A new run starts cleanly after a stop.
        grid.setup(10, 3, 0, 0, QRectF(0, 0, 10, 3), -1, -1);
        order.clear();
        QVERIFY(engine.start(grid, std::make_shared<PositionWork>()));
        QVERIFY(finished.wait(20000));
        QCOMPARE(order, (QVector<int> { 0, 1, 2 }));
    }

    // A slot of rowDone that stops the run, or stops it and starts another, ends the first run
    // there: none of its rows or its end follow, and the new run's rows come whole from row 0.
    void stopFromARowSlot_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("stopped") << false;
        QTest::newRow("stopped and started again") << true;
    }
    void stopFromARowSlot()
    {
        QFETCH(bool, startAgain);
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        ScanIter grid;
        grid.setup(50, 40, 0, 0, QRectF(0, 0, 50, 40), -1, -1);
        ScanIter small;
        small.setup(10, 3, 0, 0, QRectF(0, 0, 10, 3), -1, -1);
        AreaEngine engine;
        QVector<int> order;
        bool rowsRight = true;
        bool stopped = false;
        connect(&engine, &AreaEngine::rowDone, this, [&](int row, const QVector<double>& v) {
            order << row;
            for (int x = 0; x < v.size(); ++x)
                rowsRight = rowsRight && v[x] == x + row;
            if (stopped || row != 1)
                return;
            stopped = true;
            engine.stop();
            if (startAgain)
                engine.start(small, std::make_shared<PositionWork>());
        });
        QSignalSpy finished(&engine, &AreaEngine::finished);
        QVERIFY(engine.start(grid, std::make_shared<PositionWork>()));
        if (startAgain) {
            QVERIFY(finished.wait(20000));
            QTest::qWait(50); // nothing of the first run may follow
            QCOMPARE(order, (QVector<int> { 0, 1, 0, 1, 2 }));
        } else {
            QTRY_VERIFY(stopped);
            QVERIFY(!engine.isRunning());
            QTest::qWait(50);
            QCOMPARE(order, (QVector<int> { 0, 1 }));
        }
        QCOMPARE(finished.count(), startAgain ? 1 : 0);
        QVERIFY(rowsRight);
    }

    // A pool thread keeps its buffers, the work's scratch among them, from row to row of a run, and
    // a new run (of the same work or another) starts with new ones: through the engine's start and
    // the blocking run alike.
    void buffersPerThreadAndRun_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("blocking");
        QTest::newRow("1 thread, started") << 1 << false;
        QTest::newRow("4 threads, started") << 4 << false;
        QTest::newRow("1 thread, blocking") << 1 << true;
        QTest::newRow("4 threads, blocking") << 4 << true;
    }
    void buffersPerThreadAndRun()
    {
        QFETCH(int, threads);
        QFETCH(bool, blocking);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        ScanIter grid;
        grid.setup(30, 60, 0, 0, QRectF(0, 0, 30, 60), -1, -1);
        const auto runOf = [&](const ScratchWork& w) {
            if (blocking)
                return AreaEngine::runAll(grid, w);
            AreaEngine engine;
            QVector<double> all;
            connect(&engine, &AreaEngine::rowDone, this, [&](int, const QVector<double>& v) { all += v; });
            QSignalSpy finished(&engine, &AreaEngine::finished);
            engine.start(grid, std::shared_ptr<const AreaWork>(&w, [](const AreaWork*) {}));
            finished.wait(20000);
            return all;
        };
        QVector<double> expected;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 30; ++x)
                expected << x + y;
        ScratchWork one;
        ScratchWork other;
        for (const ScratchWork* w : { &one, &one, &other }) {
            const int before = w->made;
            QCOMPARE(runOf(*w), expected);
            const int made = w->made - before;
            QVERIFY2(made >= 1 && made <= threads, qPrintable(QStringLiteral("%1 scratches for 60 rows").arg(made)));
        }
    }

    // Work that the window queues on the pool while a run goes (the text of a spectra file, the
    // images of Disp. on Time) runs before the run's next row, however many rows wait.
    void windowWorkBeforeRows()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QSemaphore go;
        // The one pool thread is held until the run and the window's work are both queued.
        QFuture<void> held = QtConcurrent::run([&go] { go.acquire(); });
        ScanIter grid;
        grid.setup(10, 20, 0, 0, QRectF(0, 0, 10, 20), -1, -1);
        auto work = std::make_shared<WideWork>();
        AreaEngine engine;
        QSignalSpy finished(&engine, &AreaEngine::finished);
        QVERIFY(engine.start(grid, work));
        std::atomic<int> rowSeen { -2 };
        QFuture<void> windowWork = QtConcurrent::run([&] { rowSeen = work->highestRow.load(); });
        go.release();
        QVERIFY(finished.wait(20000));
        held.waitForFinished();
        windowWork.waitForFinished();
        QCOMPARE(rowSeen.load(), -1);
    }

    // Rows that are all ready at once still come one per pass of the event loop, so that the
    // window's events (a Stop among them) are taken between two rows however long each takes.
    void eventsBetweenReadyRows()
    {
        ScanIter grid;
        grid.setup(20, 5, 0, 0, QRectF(0, 0, 20, 5), -1, -1);
        AreaEngine engine;
        // Events of the window's thread taken between rows; shared with the events, as the last
        // one may come after the test.
        const auto passes = std::make_shared<int>(0);
        QVector<int> passesAtRow;
        connect(&engine, &AreaEngine::rowDone, this, [&](int, const QVector<double>&) {
            passesAtRow << *passes;
            QMetaObject::invokeMethod(
                this, [passes] { ++*passes; }, Qt::QueuedConnection);
        });
        QSignalSpy finished(&engine, &AreaEngine::finished);
        QVERIFY(engine.start(grid, std::make_shared<PositionWork>()));
        QThreadPool::globalInstance()->waitForDone(); // every row is ready before the first is handed on
        QVERIFY(finished.wait(20000));
        QCOMPARE(passesAtRow, (QVector<int> { 0, 1, 2, 3, 4 }));
    }

    // Rows of many values (as the block spectra of a spectra file) are computed no more than
    // AreaEngine::batchBytes of them, or enough rows for every thread, ahead of the row handed on,
    // and the rows still come whole and in order.
    void wideRowsInBatches()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        ScanIter grid;
        grid.setup(10, 100, 0, 0, QRectF(0, 0, 10, 100), -1, -1);
        const double rowBytes = 10.0 * WideWork::values * sizeof(double);
        const int ahead = std::max(8, int(AreaEngine::batchBytes / rowBytes));
        QVERIFY(ahead < 100);
        auto work = std::make_shared<WideWork>();
        AreaEngine engine;
        QVector<int> order;
        bool rowsRight = true;
        int furthest = 0; // rows begun beyond the one handed on
        connect(&engine, &AreaEngine::rowDone, this, [&](int row, const QVector<double>& v) {
            order << row;
            if (row == 0)
                QThreadPool::globalInstance()->waitForDone(); // a window slow to take the first row
            furthest = std::max(furthest, work->highestRow.load() - row);
            rowsRight = rowsRight && v.size() == 10 * WideWork::values;
            for (int x = 0; x < 10 && rowsRight; ++x)
                rowsRight = v[x * WideWork::values] == x + row;
        });
        QSignalSpy finished(&engine, &AreaEngine::finished);
        QVERIFY(engine.start(grid, work));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(order.size(), 100);
        for (int r = 0; r < order.size(); ++r)
            QCOMPARE(order[r], r);
        QVERIFY(rowsRight);
        QVERIFY(furthest < ahead);
    }

    // The spectrum plot plans its transform on the window's thread while a Fourier run plans
    // one per row on the pool; FFTW's planner is not reentrant (the sanitizer build catches
    // the double free or heap corruption of two planners at once).
    void fourierPlansBesideWindowPlans()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        const FourierAreaWork w(stack());
        const QVector<double> once = AreaEngine::runAll(walk, w);
        QFuture<bool> runs = QtConcurrent::run([&] {
            for (int i = 0; i < 100; ++i)
                if (AreaEngine::runAll(walk, w) != once)
                    return false;
            return true;
        });
        FFT fft;
        for (int size = 2; !runs.isFinished(); size = size % 300 + 2)
            fft.setSize(size);
        QVERIFY(runs.result());
    }

    // The row sums are added in walk order rather than block by block: equal to 1e-12.
    void fourierSameAsBlockByBlock_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("1 thread") << 1;
        QTest::newRow("4 threads") << 4;
    }
    void fourierSameAsBlockByBlock()
    {
        QFETCH(int, threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const FourierAreaWork w(stack());
        const QVector<double> rows = AreaEngine::runAll(walk, w);
        const int n = energies;
        QVector<double> got(2 + 2 * n, 0.0);
        for (int r = 0; r + got.size() <= rows.size(); r += got.size()) {
            QCOMPARE(rows[r], 1.0);
            for (int k = 1; k < got.size(); ++k)
                got[k] += rows[r + k];
        }

        FFT fft;
        fft.setSize(n);
        double sgg = 0;
        QVector<double> sgh(n, 0.0), shh(n, 0.0);
        ScanIter s = walk;
        s.restart();
        bool newRow = false;
        do {
            const Spectrum raw = blockSpectrum(s.cx, s.cy, true);
            if (raw.size() == 0)
                continue;
            const double g = body->i1Stack().frames().first()->windowSum(s.cx, s.cy, s.xw, s.yw);
            fft.forward(raw);
            const double* h = fft.magnitude();
            sgg += g * g;
            for (int p = 0; p < n; ++p) {
                sgh[p] += g * h[p];
                shh[p] += h[p] * h[p];
            }
        } while (s.next(&newRow));
        QCOMPARE_NEAR(got[1], sgg, 1e-12, 0);
        for (int p = 0; p < n; ++p) {
            QCOMPARE_NEAR(got[2 + p], sgh[p], 1e-12, 1e-9);
            QCOMPARE_NEAR(got[2 + n + p], shh[p], 1e-12, 1e-9);
        }
    }
};

QTEST_MAIN(AreaEngineTest)
#include "AreaEngineTest.moc"
