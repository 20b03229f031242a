// The batch log's one rule for files: a command whose file could not be read or written logs
// "Err: " with its line, as it ran inside a loop; the same command with a good file logs none.
// Runs through the real main window, interpreter thread and loaders.
#include "batch/BatchCtrl.h"
#include "batch/CmdTables.h"
#include "common/FrameFiles.h"
#include "common/ReferenceFiles.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class BatchErrorsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        initGlobals();
        initCmdTables();
        QVERIFY(dir.isValid());
        QVERIFY(!writeStepSpectrum(path("std.dat"), 6000, 10).isEmpty());
        QVERIFY(writeBytes(path("ref.dat"), fourPointReference));
        QVERIFY(writeBytes(path("angles.txt"), "angle\n14.2\n14.1\n"));
        QVERIFY(writeFlatFrame(path("a.tif"), 8, 6, 1000));
        QVERIFY(writeFlatFrame(path("b.tif"), 8, 6, 900));
    }

    // %D stands for the fixture folder; "Err: " lines are compared as the log shows them.
    void fileCommands_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("errors");
        const QString none = "%D/none"; // nothing of that name exists
        auto row
            = [](const char* tag, const QString& line, bool fails) { QTest::newRow(tag) << line << (fails ? QStringList { "Err: " + line } : QStringList()); };
        row("spectra into a missing folder", "save_spectra " + none + "/s.dat", true);
        row("spectra written", "save_spectra %D/s.dat", false);
        row("calibration standard missing", "calib_load_std " + none + ".dat", true);
        row("calibration standard read", "calib_load_std %D/std.dat", false);
        row("LCF reference missing", "analyzer_set_LCF_std 0 1 0 " + none + ".dat", true);
        row("LCF reference read", "analyzer_set_LCF_std 0 1 0 %D/ref.dat", false);
        row("energy reference missing, I1", "eng_by_ref_i1 " + none + ".txt", true);
        row("energy reference missing, I0", "eng_by_ref_i0 " + none + ".txt", true);
        row("energy reference read", "eng_by_ref_i1 %D/angles.txt", false);
        row("I1 load with a missing frame", "load_I1_files NEW %D/a.tif " + none + ".tif %D/b.tif", true);
        row("I0 load of a missing frame", "load_I0_files NEW " + none + ".tif", true);
        row("I1 load of good frames", "load_I1_files NEW %D/a.tif %D/b.tif", false);
        // The error line shows the value the loop gave, not its placeholder.
        QTest::newRow("inside a loop") << ":for i %i 3 3\ncalib_load_std %D/std%i.dat\n:next i\ncalib_load_std %D/std.dat"
                                       << QStringList { "Err: calib_load_std %D/std3.dat" };
    }
    void fileCommands()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, errors);
        script.replace("%D", dir.path());
        errors.replaceInStrings("%D", dir.path());

        Body body;
        QSignalSpy done(&body, &Body::finishBatchExec);
        body.batchWindow()->BatchCmds->setPlainText(script);
        body.batchWindow()->Exec->click();
        // One completion per line; the loop's range 3..3 runs its body once.
        const int lines = script.count('\n') + 1;
        while (done.count() < lines)
            QVERIFY(done.wait(20000));
        const QStringList logged = body.batchWindow()->BatchLogs->toPlainText().split('\n').filter(QRegularExpression("^Err: "));
        QCOMPARE(logged, errors);
    }
};

QTEST_MAIN(BatchErrorsTest)
#include "BatchErrorsTest.moc"
