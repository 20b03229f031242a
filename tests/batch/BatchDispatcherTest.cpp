// The interpreter in its own thread, driven through the batch window as in the program. A
// receiver of the test's own stands in for the main window: it records every line, answers it
// with the completion signal, reports unknown words as the executor does, holds back the answer
// to a load (as a real load completes later) and never answers "quit".
#include "batch/BatchDispatcher.h"
#include "batch/BatchCtrl.h"
#include "batch/CmdTables.h"
#include "core/Globals.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

class Receiver : public QObject {
    Q_OBJECT
public:
    explicit Receiver(BatchCtrl* c)
        : ctrl(c)
    {
    }
    BatchCtrl* ctrl;
    QStringList lines; // "~raw line" for a skipped line, else "command arg arg ..."
    bool holding = false; // an answer is held back

    void release()
    {
        holding = false;
        emit done();
    }

public slots:
    void execCmd(CmdLine cmd, bool inRem)
    {
        QVERIFY(QThread::currentThread() == thread());
        QVERIFY(!holding); // never two lines in flight
        lines << (inRem ? QStringLiteral("~") + cmd.rawLine : (QStringList(cmd.command) + cmd.args).join(QLatin1Char(' ')));
        if (inRem) {
            emit done();
            return;
        }
        if (cmd.command.compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0)
            return;
        if (cmd.command.startsWith(QLatin1String("load_"), Qt::CaseInsensitive)) {
            holding = true;
            return;
        }
        if (!cmd.isCmd() && !cmd.isCtrlWord())
            ctrl->showCmdErr(cmd);
        emit done();
    }

signals:
    void done();
};

// The batch window, the interpreter in its thread and the receiver, wired as the main window does.
struct Rig {
    BatchCtrl ctrl;
    QThread thread;
    BatchDispatcher* dispatcher = new BatchDispatcher;
    Receiver receiver { &ctrl };

    Rig()
    {
        dispatcher->moveToThread(&thread);
        thread.start();
        ctrl.setBatchDispatcher(dispatcher);
        QObject::connect(dispatcher, &BatchDispatcher::execCmdSig, &receiver, &Receiver::execCmd);
        QObject::connect(&receiver, &Receiver::done, dispatcher, &BatchDispatcher::finishBatchExec);
    }
    ~Rig()
    {
        thread.quit();
        thread.wait();
        delete dispatcher;
    }

    // Runs both threads until no further line is sent: each round lets the interpreter serve
    // everything queued to it, then delivers what it sent.
    void settle()
    {
        for (;;) {
            const int before = receiver.lines.count();
            QMetaObject::invokeMethod(
                dispatcher, [] {}, Qt::BlockingQueuedConnection);
            QCoreApplication::processEvents();
            if (receiver.lines.count() == before)
                return;
        }
    }

    void run(const QString& script)
    {
        ctrl.BatchCmds->setPlainText(script);
        ctrl.Exec->click();
        settle();
    }

    QString log() const { return ctrl.BatchLogs->toPlainText(); }
};

} // namespace

class BatchDispatcherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobals();
        initCmdTables();
        qRegisterMetaType<CmdLine>("CmdLine"); // as the main window registers it
    }

    void script_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("log");

        QTest::newRow("comments, blank lines, trailing comment")
            << "# note\n\n  \t\nskip_i1 2 # 3\n  # indented note" << QStringList { "~# note", "~", "~  \t", "skip_i1 2", "~  # indented note" }
            << "skip_i1 : 2\n";
        // Joined with no blank between; blanks before the backslash stay, after it go.
        QTest::newRow("continuation") << "load_I1_files NEW /data/run\\  \nA_001.tif \\\nB.tif\nskip_i1 a\\b"
                                      << QStringList { "load_I1_files NEW /data/runA_001.tif B.tif" } << "load_I1_files : NEW /data/runA_001.tif B.tif\n";
        QTest::newRow("continued last line is sent, then the run ends")
            << "skip_i1 1\nskip_i1 2 \\" << QStringList { "skip_i1 1", "skip_i1 2" } << "skip_i1 : 1\nskip_i1 : 2\n";
        QTest::newRow("backslash inside a line is text") << "seek_image a\\b 2" << QStringList { "seek_image a\\b 2" } << "seek_image : a\\b 2\n";

        QTest::newRow("counted loop") << ":for i %i 1 3\nsave_image img%i.png\n:next i"
                                      << QStringList { ":for i %i 1 3", "save_image img1.png", ":next i", "save_image img2.png", ":next i",
                                             "save_image img3.png", ":next i" }
                                      << "for i : %i = 1\nsave_image : img1.png\nnext i : %i = 2\nsave_image : img2.png\nnext i : %i = 3\n"
                                         "save_image : img3.png\nnext i : %i = 3\n";
        QTest::newRow("nested loops, padded counter, case of control words")
            << ":FOR a @a 2 1\n:for b @b 009 010\nsave_image f@a_@b\n:next b\n:Next a"
            << QStringList { ":FOR a @a 2 1", ":for b @b 009 010", "save_image f2_009", ":next b", "save_image f2_010", ":next b", ":Next a",
                   ":for b @b 009 010", "save_image f1_009", ":next b", "save_image f1_010", ":next b", ":Next a" }
            << "for a : @a = 2\nfor b : @b = 009\nsave_image : f2_009\nnext b : @b = 010\nsave_image : f2_010\nnext b : @b = 010\nnext a : @a = 1\n"
               "for b : @b = 009\nsave_image : f1_009\nnext b : @b = 010\nsave_image : f1_010\nnext b : @b = 010\nnext a : @a = 1\n";
        QTest::newRow("finished loop keeps substituting its last value")
            << ":for i %i 1 2\n:next i\nsave_data out%i.txt" << QStringList { ":for i %i 1 2", ":next i", ":next i", "save_data out2.txt" }
            << "for i : %i = 1\nnext i : %i = 2\nnext i : %i = 2\nsave_data : out2.txt\n";
        QTest::newRow("a :for of the same name replaces the loop")
            << ":for i %i 5 6\n:for i $ 7 8\nseek_image %i$\n:next i"
            << QStringList { ":for i %i 5 6", ":for i $ 7 8", "seek_image %i7", ":next i", "seek_image %i8", ":next i" }
            << "for i : %i = 5\nfor i : $ = 7\nseek_image : %i7\nnext i : $ = 8\nseek_image : %i8\nnext i : $ = 8\n";
        QTest::newRow(":next of no loop goes on") << ":next nope\nskip_i1 1" << QStringList { ":next nope", "skip_i1 1" } << "next  :  = \nskip_i1 : 1\n";
        // A placeholder inside the value, or none at all, must not make substitution run on.
        QTest::newRow("substitution always ends") << ":for i %i x%iy 9\n:for j\nsave_image %i%i\nseek_image q"
                                                  << QStringList { ":for i %i x%iy 9", ":for j", "save_image x%iyx%iy", "seek_image q" }
                                                  << "for i : %i = x%iy\nfor j :  = \nsave_image : x%iyx%iy\nseek_image : q\n";
        QTest::newRow("loop bounds are taken as written")
            << ":for i %i 1 2\n:for j %j %i 3" << QStringList { ":for i %i 1 2", ":for j %j %i 3" } << "for i : %i = 1\nfor j : %j = %i\n";

        QTest::newRow("echo runs on into the next log text")
            << ":for i %i 4 5\n:echo v%i\n:echo\nskip_i1 1" << QStringList { ":for i %i 4 5", ":echo v4", ":echo", "skip_i1 1" }
            << "for i : %i = 4\necho v4echo skip_i1 : 1\n";

        QTest::newRow("comment block") << "skip_i1 1\n:rem_start\nskip_i1 2\n:for i %i 1 3\n:echo x\n:rem_end\nskip_i1 3"
                                       << QStringList { "skip_i1 1", "~:rem_start", "~skip_i1 2", "~:for i %i 1 3", "~:echo x", ":rem_end", "skip_i1 3" }
                                       << "skip_i1 : 1\nskip_i1 : 3\n";
        QTest::newRow(":end ends the run") << "skip_i1 1\n:end\nskip_i1 2" << QStringList { "skip_i1 1" } << "skip_i1 : 1\n";
        QTest::newRow(":end inside a comment block") << ":rem_start\n:end\n:rem_end\nskip_i1 2" << QStringList { "~:rem_start" } << QString();

        // Labels and unknown words go to the executor, which reports them with the text before '#'.
        QTest::newRow("labels and unknown words") << ":label\nfoo 1 # why\nSKIP_I1 1" << QStringList { ":label", "foo 1", "SKIP_I1 1" }
                                                  << "Err: :label\nErr: foo 1 \nSKIP_I1 : 1\n";
        QTest::newRow("quit is never answered") << "skip_i1 1\nquit\nskip_i1 2" << QStringList { "skip_i1 1", "quit" } << "skip_i1 : 1\nquit : \n";
    }
    void script()
    {
        QFETCH(QString, script);
        Rig rig;
        rig.run(script);
        QTEST(rig.receiver.lines, "lines");
        QTEST(rig.log(), "log");
    }

    // Text a loop wrote is never searched again, by it or by a later loop: a value that holds a
    // placeholder is written as it stands. Re-expanding it doubled the text once per loop, so the
    // deep nest below would never finish; its line as it ran carries the values too.
    void substitution_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("sent"); // the body line as the executor gets it
        QTest::addColumn<QString>("runLine");
        QString nest;
        QString close;
        for (int i = 0; i < 40; ++i) {
            nest += QStringLiteral(":for l%1 % %% %%\n").arg(i); // placeholder "%", one pass, value "%%"
            close += QStringLiteral(":next l%1\n").arg(i);
        }
        QTest::newRow("40 nested loops, each value holding the placeholder") << nest + QStringLiteral("skip_i1 x%y # %\n") + close << "skip_i1 x%%y"
                                                                             << "skip_i1 x%%y ";
        QTest::newRow("outer value holds the inner placeholder") << ":for o $o $i $i\n:for i $i 7 7\nsave_image \"$o $i\"\n:next i\n:next o"
                                                                 << "save_image $i 7"
                                                                 << "save_image \"$i 7\"";
        QTest::newRow("placeholder in the command word is left") << ":for s save 2 2\nsave_image save"
                                                                 << "save_image 2"
                                                                 << "save_image 2";
    }
    void substitution()
    {
        QFETCH(QString, script);
        QFETCH(QString, sent);
        QFETCH(QString, runLine);
        Rig rig;
        QString got;
        QString ran;
        QObject::connect(rig.dispatcher, &BatchDispatcher::execCmdSig, &rig.receiver, [&](CmdLine cmd) {
            if (cmd.isCmd()) {
                got = (QStringList(cmd.command) + cmd.args).join(QLatin1Char(' '));
                ran = cmd.runLine;
            }
        });
        rig.run(script);
        QCOMPARE(got, sent);
        QCOMPARE(ran, runLine);
    }

    // The record that goes out holds the joined line as read, before its comment is cut.
    void lineRecord()
    {
        Rig rig;
        CmdLine got;
        QObject::connect(rig.dispatcher, &BatchDispatcher::execCmdSig, &rig.receiver, [&](CmdLine cmd) { got = cmd; });
        rig.run(QStringLiteral(":for n %n 1 1\nsave_image \"my %n.png\" \\\n x # note"));
        QCOMPARE(got.rawLine, QStringLiteral("save_image \"my %n.png\"  x # note"));
        QCOMPARE(got.line, QStringLiteral("save_image \"my %n.png\"  x "));
        QCOMPARE(got.command, QStringLiteral("save_image"));
        QCOMPARE(got.args, (QStringList { "my 1.png", "x" }));
    }

    // Every run starts afresh: outside a comment block, without loops, at the first line.
    void sameScriptTwice()
    {
        Rig rig;
        const QString script = QStringLiteral("seek_image %i\n:for i %i 1 1\n:rem_start\nskip_i1 2\n:end");
        rig.run(script);
        const QStringList first = rig.receiver.lines;
        QCOMPARE(first, (QStringList { "seek_image %i", ":for i %i 1 1", "~:rem_start", "~skip_i1 2" }));
        rig.receiver.lines.clear();
        rig.ctrl.Exec->click();
        rig.settle();
        QCOMPARE(rig.receiver.lines, first);
    }

    // Stop takes effect once the line in flight completes; Exec then begins at the first line.
    void stopDuringALoad()
    {
        Rig rig;
        rig.run(QStringLiteral("load_I1_files NEW a.tif\nskip_i1 1"));
        QCOMPARE(rig.receiver.lines, QStringList { "load_I1_files NEW a.tif" });
        QVERIFY(rig.receiver.holding);
        rig.ctrl.Stop->click();
        rig.settle();
        rig.receiver.release();
        rig.settle();
        QCOMPARE(rig.receiver.lines.count(), 1);

        rig.ctrl.Exec->click();
        rig.settle();
        QCOMPARE(rig.receiver.lines, (QStringList { "load_I1_files NEW a.tif", "load_I1_files NEW a.tif" }));
    }

    // Exec while a line is in flight restarts the run, but its first line waits for that line's
    // completion, so one line at a time reaches the executor and the old run sends nothing more.
    void execDuringALoad()
    {
        Rig rig;
        rig.run(QStringLiteral(":for i %i 1 2\nload_I1_files NEW a%i.tif\n:next i\nskip_i1 1"));
        QCOMPARE(rig.receiver.lines, (QStringList { ":for i %i 1 2", "load_I1_files NEW a1.tif" }));
        rig.ctrl.BatchCmds->setPlainText(QStringLiteral("seek_image %i\nskip_i1 2"));
        rig.ctrl.Exec->click();
        rig.settle();
        QCOMPARE(rig.receiver.lines.count(), 2);
        rig.receiver.release();
        rig.settle();
        QCOMPARE(rig.receiver.lines, (QStringList { ":for i %i 1 2", "load_I1_files NEW a1.tif", "seek_image %i", "skip_i1 2" }));
    }

    // A completion that answers no line (a load the user started, a late answer) reads nothing.
    void strayCompletionSendsNothing()
    {
        Rig rig;
        rig.run(QStringLiteral("skip_i1 1\n:end\nskip_i1 2"));
        QCOMPARE(rig.receiver.lines.count(), 1);
        emit rig.receiver.done();
        rig.settle();
        QCOMPARE(rig.receiver.lines.count(), 1);
    }
};

QTEST_MAIN(BatchDispatcherTest)
#include "BatchDispatcherTest.moc"
