// One frame stack's bookkeeping without a window: the loads asked for, which of them a "New" list
// replaced, and the frames those still hand over.
#include "mainwindow/FrameStack.h"

#include "common/MemoryFrame.h"

#include <QTest>

class FrameStackTest : public QObject {
    Q_OBJECT

    static TiffData* frame(quint16 v)
    {
        return memoryFrame(2, 2, [v](int, int) { return v; }).release();
    }
    // A request someone waits on (a batch line's), or none.
    static Completion waited()
    {
        return Completion([](Completion::End) {});
    }

private slots:
    // Loads end oldest first; every load before a replacing one is abandoned (its frames freed, the
    // leak check sees them otherwise), its request and failures still reported at its end.
    void replacedLoadsDropTheirFrames()
    {
        FrameStack stack;
        stack.requestLoad(waited(), false);
        QVERIFY(stack.take(frame(1)));
        stack.requestLoad(Completion(), false); // queued behind, replaced too
        stack.requestLoad(Completion(), true);
        QCOMPARE(stack.loadsPending(), 3);
        QVERIFY(!stack.take(frame(2)));
        stack.countFailure();
        const FrameStack::Ended first = stack.endLoad();
        QVERIFY(first.request.waiting());
        QCOMPARE(first.failures, 1);
        QVERIFY(first.abandoned);
        QVERIFY(stack.endLoad().abandoned);
        QVERIFY(stack.take(frame(3)));
        QVERIFY(stack.take(frame(4)));
        const FrameStack::Ended last = stack.endLoad();
        QVERIFY(!last.request.waiting());
        QCOMPARE(last.failures, 0);
        QVERIFY(!last.abandoned);
        QVERIFY(!stack.isLoading());
        // The replacing list cleared nothing itself: the window clears before it asks.
        QCOMPARE(stack.frames().size(), 3);
        QCOMPARE(stack.frames()[1]->sampleAt(0, 0), 3.0);
    }

    // An "Add" list while a load runs keeps the running one; an end with nothing outstanding
    // counts as a panel load.
    void addedListKeepsTheRunningLoad()
    {
        FrameStack stack;
        stack.requestLoad(Completion(), false);
        stack.requestLoad(waited(), false);
        QVERIFY(stack.take(frame(1)));
        QVERIFY(!stack.endLoad().abandoned);
        QVERIFY(stack.take(frame(2)));
        QVERIFY(stack.endLoad().request.waiting());
        const FrameStack::Ended unexpected = stack.endLoad();
        QVERIFY(!unexpected.request.waiting());
        QVERIFY(!unexpected.abandoned);
        QCOMPARE(stack.frames().size(), 2);
    }
};

QTEST_GUILESS_MAIN(FrameStackTest)
#include "FrameStackTest.moc"
