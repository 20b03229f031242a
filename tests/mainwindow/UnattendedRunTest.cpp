// The real program binary started for an unattended run: with "-x" the batch log also reaches
// standard error, and a "-b" script that cannot be read is reported there; with "-x" as well the
// program ends at once with a failure status instead of waiting for a window to be closed.
#include "common/ProgramRun.h"
#include "common/TextFiles.h"

#include <QTemporaryDir>
#include <QTest>

class UnattendedRunTest : public QObject {
    Q_OBJECT

private slots:
    void run_data()
    {
        QTest::addColumn<QString>("script"); // written as run.bat; empty: "-b" names a missing file
        QTest::addColumn<bool>("runAtStart");
        QTest::addColumn<QStringList>("onStderr"); // %D stands for the working directory
        QTest::addColumn<int>("exitCode");
        QTest::newRow("log and error lines on stderr")
            << QStringLiteral("bogus_cmd 1\ncalib_load_std %D/none.dat\nquit\n") << true
            << QStringList { "Err: bogus_cmd 1\n", "calib_load_std : %D/none.dat\nErr: calib_load_std %D/none.dat\n", "quit : \n" } << 0;
        QTest::newRow("missing script with -x ends at once") << QString() << true << QStringList { "Can't open batch file : %D/none.bat\n" } << 1;
        // Without -x the window stays for the user; the test plugin closes it.
        QTest::newRow("missing script without -x is reported") << QString() << false << QStringList { "Can't open batch file : %D/none.bat\n" } << 0;
    }
    void run()
    {
        QFETCH(QString, script);
        QFETCH(bool, runAtStart);
        QFETCH(QStringList, onStderr);
        QFETCH(int, exitCode);
        QTemporaryDir cwd;
        QVERIFY(cwd.isValid());
        script.replace(QLatin1String("%D"), cwd.path());
        onStderr.replaceInStrings(QStringLiteral("%D"), cwd.path());

        QString bat = cwd.filePath(QStringLiteral("none.bat"));
        if (!script.isEmpty()) {
            bat = cwd.filePath(QStringLiteral("run.bat"));
            QVERIFY(writeBytes(bat, script.toUtf8()));
        }
        QStringList args { "-e", "-b", bat };
        if (runAtStart)
            args << QStringLiteral("-x");

        // Without -x the probe plugin closes the window that stays for the user.
        const QString probe = runAtStart ? QString() : QStringLiteral(ORVANE_PROBE_PLUGIN_PATH);
        QProcess program;
        QString why;
        QVERIFY2(startProgram(program, args, cwd.path(), probe, why), qPrintable(why));
        if (!program.waitForFinished(50000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program did not end by itself");
        }
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        for (const QString& text : onStderr)
            QVERIFY2(err.contains(text), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Sanitizer")), qPrintable(err));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(UnattendedRunTest)
#include "UnattendedRunTest.moc"
