#include "core/Completion.h"

#include <QTest>
#include <QVector>

using End = Completion::End;

class CompletionTest : public QObject {
    Q_OBJECT
private slots:
    // Work may end, be stopped and be refused in one go (a stop answered, then the end of a copy
    // kept elsewhere): whoever asked hears of it once, the first way it came.
    void answersOnceAcrossCopies()
    {
        QVector<End> heard;
        const Completion done([&heard](End how) { heard << how; });
        const Completion copy = done;
        QVERIFY(done.waiting() && copy.waiting());
        copy.fire(End::Stopped);
        done.fire(End::Done);
        copy.fire(End::Refused);
        QCOMPARE(heard, QVector<End> { End::Stopped });
        QVERIFY(!done.waiting() && !copy.waiting());
    }

    // An answer that fires its own completion again (it hands it on to work that ends at once)
    // is not heard twice; an empty completion answers nobody.
    void reentrantAndEmpty()
    {
        int heard = 0;
        Completion done;
        done = Completion([&](End) {
            ++heard;
            done.fire(End::Failed);
        });
        done.fire();
        QCOMPARE(heard, 1);
        const Completion nobody;
        QVERIFY(!nobody.waiting());
        nobody.fire(End::Failed);
    }
};

QTEST_APPLESS_MAIN(CompletionTest)
#include "CompletionTest.moc"
