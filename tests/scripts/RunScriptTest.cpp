// The start script builds in the repository but starts the program in the caller's folder, so
// config.cfg, relative -c/-d/-b paths and the files written to the working directory resolve
// where the user called it from. The build steps and the program are stand-ins here: only the
// script's own handling of folders and arguments is under test.
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeScript(const QString& path, const QByteArray& text)
{
    return writeBytes(path, text) && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

class RunScriptTest : public QObject {
    Q_OBJECT

private slots:
    void programRunsInCallersFolder_data()
    {
        QTest::addColumn<QString>("callerDir"); // relative to the temporary root
        QTest::addColumn<QStringList>("args");
        QTest::newRow("data folder, batch run") << QStringLiteral("data") << QStringList { "-e", "-b", "auto.bat", "-x" };
        QTest::newRow("blank in folder and argument") << QStringLiteral("my data") << QStringList { "-c", "my run.cfg" };
        QTest::newRow("inside the repository's parent") << QString() << QStringList { "-e" };
    }
    void programRunsInCallersFolder()
    {
        QFETCH(QString, callerDir);
        QFETCH(QStringList, args);
        const QString script = QFINDTESTDATA("../../scripts/run.sh");
        QVERIFY(!script.isEmpty());

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir r(root.path());
        QVERIFY(r.mkpath(QStringLiteral("repo/scripts")) && r.mkpath(QStringLiteral("repo/build")) && r.mkpath(QStringLiteral("bin")));
        const QString caller = callerDir.isEmpty() ? root.path() : r.filePath(callerDir);
        QVERIFY(QDir().mkpath(caller));
        QVERIFY(QFile::copy(script, r.filePath(QStringLiteral("repo/scripts/run.sh"))));
        QVERIFY(QFile::setPermissions(r.filePath(QStringLiteral("repo/scripts/run.sh")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(writeScript(r.filePath(QStringLiteral("repo/scripts/install-deps.sh")), "#!/bin/sh\nexit 0\n"));
        // cmake records where it was asked to build; the program reports its folder and arguments.
        QVERIFY(writeScript(r.filePath(QStringLiteral("bin/cmake")), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$CMAKE_LOG\"\n"));
        QVERIFY(writeScript(r.filePath(QStringLiteral("repo/build/orvane")), "#!/bin/sh\npwd\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"));

        QProcess run;
        run.setWorkingDirectory(caller);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), r.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("CMAKE_LOG"), r.filePath(QStringLiteral("cmake.log")));
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("bash"), QStringList { r.filePath(QStringLiteral("repo/scripts/run.sh")) } + args);
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);

        QStringList expected { QDir(caller).canonicalPath() };
        for (const QString& a : args)
            expected << QLatin1Char('[') + a + QLatin1Char(']');
        const QString out = QString::fromUtf8(run.readAllStandardOutput()).trimmed();
        QCOMPARE(out.split(QLatin1Char('\n')), expected);
        // The build itself still happens in the repository, whatever the caller's folder.
        const QString repo = QDir(r.filePath(QStringLiteral("repo"))).canonicalPath();
        const QString log = readAll(r.filePath(QStringLiteral("cmake.log")));
        QVERIFY2(log.contains(QStringLiteral("-S %1 -B %1/build").arg(repo)), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("--build %1/build").arg(repo)), qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(RunScriptTest)
#include "RunScriptTest.moc"
