/*
 * Tests parallelChunks from two sides: how it splits a count into ranges, and how it behaves when
 * the global thread pool has no free thread. The first test counts visits per index over rows of
 * count and chunk size. The second fills the pool with blocked work, runs a sum, then lets the
 * pool go.
 */
#include "core/ParallelChunks.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <vector>

class ParallelChunksTest : public QObject {
    Q_OBJECT
private slots:
    void everyItemOnce_data();
    void everyItemOnce();
    void busyPoolDoesNotStall();
};

void ParallelChunksTest::everyItemOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("chunk");
    QTest::newRow("nothing") << 0 << 4;
    QTest::newRow("one item") << 1 << 4;
    // 1001 is 125 x 8 + 1, so a single item is left after the full chunks.
    QTest::newRow("last chunk shorter") << 1001 << 8;
    QTest::newRow("chunks of one") << 300 << 1;
    QTest::newRow("chunk of 0 counts as 1") << 50 << 0;
    QTest::newRow("one chunk larger than the count") << 7 << 2000;
}

// Each item is visited exactly once, inside the range it was handed in.
void ParallelChunksTest::everyItemOnce()
{
    QFETCH(int, count);
    QFETCH(int, chunk);
    std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
    // QVERIFY inside the lambda would only leave the lambda, so a bad range is noted here and
    // checked after the call.
    std::atomic<bool> badRange { false };
    parallelChunks(count, chunk, [&](int begin, int end) {
        if (begin < 0 || end > count || begin >= end)
            badRange = true;
        for (int i = begin; i < end; ++i)
            ++visits[static_cast<size_t>(i)];
    });
    QVERIFY(!badRange);
    for (int i = 0; i < count; ++i)
        QCOMPARE(visits[static_cast<size_t>(i)].load(), 1);
}

// With every pool thread held by other work, the caller does all chunks itself and returns.
void ParallelChunksTest::busyPoolDoesNotStall()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore release;
    QSemaphore started;
    const int threads = pool->maxThreadCount();
    for (int t = 0; t < threads; ++t)
        pool->start(QRunnable::create([&] {
            started.release();
            release.acquire();
        }));
    // Returns only once each blocker has started, so no pool thread is free when parallelChunks is
    // called.
    started.acquire(threads);
    std::atomic<int> sum { 0 };
    parallelChunks(100, 3, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            sum += i;
    });
    QCOMPARE(sum.load(), 4950);
    release.release(threads);
    // The runnables use both semaphores by reference and must end before these go out of scope.
    pool->waitForDone();
}

QTEST_GUILESS_MAIN(ParallelChunksTest)
#include "ParallelChunksTest.moc"
