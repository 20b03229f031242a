#include "analysis/AreaRun.h"
#include "analysis/AreaWork.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

using End = Completion::End;

// One value a block: its x.
class XWork : public AreaWork {
public:
    XWork()
        : AreaWork(BlockStack(), EnergyShiftGrid(), false)
    {
    }
    int outputs() const override { return 1; }
    void block(int x, int, int, int, BlockStack::Buffers&, double* out) const override { *out = x; }
};

// A run whose end goes aside: with waitForStop it runs until it is stopped.
class AsideRun : public AreaRun {
public:
    AsideRun()
        : AreaRun(nullptr)
    {
    }
    bool waitForStop = false;
    int rows = 0;
    int thens = 0;
    void start(const ScanIter& walk, Completion done) { run(walk, std::make_shared<XWork>(), std::move(done)); }

protected:
    void takeRow(ScanIter, const QVector<double>&, bool) override { ++rows; }
    End finish() override
    {
        const bool wait = waitForStop;
        endAside(
            [wait](const std::atomic<bool>& cancelled) {
                // Bounded: a stop that never comes fails the test rather than hanging it.
                for (int i = 0; wait && !cancelled && i < 20000; ++i)
                    QThread::msleep(1);
                return cancelled ? End::Stopped : End::Failed;
            },
            [this] { ++thens; });
        return End::Done; // counts for nothing once the end has gone aside
    }
};

ScanIter walkOf(int w, int h)
{
    ScanIter s;
    s.setup(w, h, 0, 0, QRectF(0, 0, w, h), -1, -1);
    return s;
}

} // namespace

class AreaRunTest : public QObject {
    Q_OBJECT
private slots:
    // An end on the pool answers with its own result, after its window-side part, and the run
    // counts as running until then: no second run may start beside a file still being written.
    void endAsideAnswersItsResult()
    {
        AsideRun run;
        QVector<End> heard;
        QSignalSpy ended(&run, &AreaRun::ended);
        run.start(walkOf(3, 4), Completion([&](End how) { heard << how; }));
        QVERIFY(run.isRunning());
        QVERIFY(ended.wait(20000));
        QCOMPARE(run.rows, 4);
        QCOMPARE(run.thens, 1);
        QCOMPARE(heard, QVector<End> { End::Failed });
        QVERIFY(!run.isRunning());
    }

    // A stop while the end is on the pool tells it so, waits for it and answers Stopped once;
    // nothing of the end's window-side part follows.
    void stopDuringTheEnd()
    {
        AsideRun run;
        run.waitForStop = true;
        QVector<End> heard;
        QSignalSpy ended(&run, &AreaRun::ended);
        run.start(walkOf(2, 2), Completion([&](End how) { heard << how; }));
        // The engine has ended and the run's end has gone aside.
        QTRY_VERIFY_WITH_TIMEOUT(!run.areaEngine()->isRunning(), 20000);
        QCOMPARE(run.rows, 2);
        QVERIFY(run.isRunning());
        run.stop();
        QVERIFY(!run.isRunning());
        QCOMPARE(heard, QVector<End> { End::Stopped });
        QCOMPARE(ended.count(), 1);
        QTest::qWait(20);
        QCOMPARE(run.thens, 0);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(heard.size(), 1);
    }
};

QTEST_MAIN(AreaRunTest)
#include "AreaRunTest.moc"
