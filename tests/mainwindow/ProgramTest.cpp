// End to end: the real program binary starts under the offscreen platform, shows its windows
// and, when its main window is closed, shuts down and returns 0 by itself. A broken link of the
// resources, a crash at start or at shutdown, or a leak reported by the sanitizers fails here.
#include "common/ProgramRun.h"
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void startsAndCloses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("script"); // given with "-b" and run with "-x" when not empty
        QTest::newRow("built-in Japanese") << QStringList() << QStringLiteral("スペクトル表示") << QString();
        QTest::newRow("-e: English") << QStringList { "-e" } << QStringLiteral("Show Spectrum") << QString();
        // Long enough that the run is still going when the window closes: shutdown must stop it cleanly.
        QTest::newRow("-b and -x: a batch run at start")
            << QStringList { "-e" } << QStringLiteral("Show Spectrum") << QStringLiteral("skip_i1 1\n").repeated(5000);
    }
    void startsAndCloses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, buttonText);
        QFETCH(QString, script);
        // The working directory holds no config.cfg, so only the command line counts.
        QTemporaryDir cwd;
        QVERIFY(cwd.isValid());
        if (!script.isEmpty()) {
            const QString bat = cwd.filePath(QStringLiteral("run.bat"));
            QVERIFY(writeBytes(bat, script.toUtf8()));
            args << QStringLiteral("-b") << bat << QStringLiteral("-x");
        }
        QProcess program;
        QString why;
        QVERIFY2(startProgram(program, args, cwd.path(), QStringLiteral(ORVANE_PROBE_PLUGIN_PATH), why), qPrintable(why));
        QVERIFY2(program.waitForFinished(20000), "the program did not end after its main window was closed");

        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("probe: visible 2: ")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("probe: ShowKurvex text: ") + buttonText), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Sanitizer")), qPrintable(err));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
