// The batch language inside the main window: the interpreter thread and the batch window as the
// constructor wires them, a script run end to end through the executor's frame, the start-up
// options "-b" and "-x", and shutdown while a run is going.
#include "batch/BatchCtrl.h"
#include "batch/BatchDispatcher.h"
#include "batch/CmdTables.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/StartOptions.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

class BodyBatchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobals();
        initCmdTables();
    }

    void wiring()
    {
        Body body;
        QVERIFY(body.batchInterpreterThread() && body.batchInterpreterThread()->isRunning());
        QVERIFY(body.batchInterpreter()->thread() == body.batchInterpreterThread());
        QVERIFY(!body.batchInterpreter()->parent());
        QVERIFY(body.batchWindow() && !body.batchWindow()->parent());
        QCOMPARE(body.batchWindow()->dispatcher, body.batchInterpreter());
        QVERIFY(!body.batchWindow()->isVisible());
    }

    // Every line comes back with one completion; comments and comment blocks are only answered,
    // and the executor reports a word that is no command with the text before its comment.
    void scriptRunsThroughTheMainWindow()
    {
        Body body;
        const QString script = QStringLiteral("skip_i1 1\nfoo 2 # typo\n# note\n:rem_start\nbar\n:rem_end\n"
                                              ":for i %i 1 2\nseek_image %i\n:next i");
        const int lines = 11; // 9 lines, the loop body and ":next" once more
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.batchWindow()->BatchCmds->setPlainText(script);
        body.batchWindow()->Exec->click();
        while (done.count() < lines)
            QVERIFY(done.wait(10000));
        QCOMPARE(body.batchWindow()->BatchLogs->toPlainText(),
            QStringLiteral("skip_i1 : 1\nErr: foo 2 \nfor i : %i = 1\nseek_image : 1\nnext i : %i = 2\nseek_image : 2\nnext i : %i = 2\n"));
        QVERIFY(!done.wait(200)); // the run is over: no further line
    }

    void startOptions_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("run");
        QTest::addColumn<QString>("editor");
        QTest::newRow("-b and -x") << true << "run.bat" << true << "skip_i1 3\n";
        QTest::newRow("-b alone loads") << true << "run.bat" << false << "skip_i1 3\n";
        QTest::newRow("-x alone runs the empty editor") << false << "" << true << "";
        // An unattended run of a script that is not there runs nothing: start-up reports failure.
        QTest::newRow("-b of a missing file, -x") << true << "missing.bat" << true << "";
    }
    void startOptions()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, fileName);
        QFETCH(bool, run);
        QFETCH(QString, editor);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("run.bat")), "skip_i1 3"));

        Body body;
        StartOptions opts;
        if (withFile)
            opts.batchFile = dir.filePath(fileName);
        opts.runAtStart = run;
        QSignalSpy sent(body.batchWindow(), &BatchCtrl::doDispatchCmds);
        QSignalSpy done(&body, &Body::finishBatchExec);
        const bool missing = fileName == QLatin1String("missing.bat");
        QCOMPARE(startBatch(opts, *body.batchWindow()), !missing);
        QCOMPARE(body.batchWindow()->BatchCmds->toPlainText(), editor);
        QCOMPARE(sent.count(), run && !missing ? 1 : 0);
        if (run && !missing) {
            const QStringList lines = editor.split(QLatin1Char('\n'));
            QCOMPARE(sent.at(0).at(0).toStringList(), lines);
            while (done.count() < lines.count())
                QVERIFY(done.wait(10000));
        }
    }

    // Deleting the window with lines still going back and forth: the interpreter thread stops
    // first, lines still queued to the window are dropped (the sanitizer run checks the rest).
    void deletingDuringARun()
    {
        auto body = std::make_unique<Body>();
        QSignalSpy done(body.get(), &Body::finishBatchExec);
        body->batchWindow()->BatchCmds->setPlainText(QStringLiteral("skip_i1 1\n").repeated(5000));
        body->batchWindow()->Exec->click();
        QVERIFY(done.wait(10000));
        body.reset();
    }
};

QTEST_MAIN(BodyBatchTest)
#include "BodyBatchTest.moc"
