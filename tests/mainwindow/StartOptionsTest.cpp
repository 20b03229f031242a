// Start-up options: which configuration file is read, the data directory, the translation
// and the batch settings, for command lines and configuration files together.
#include "mainwindow/StartOptions.h"
#include "common/MessageCapture.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/Params.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using FileMap = QMap<QString, QString>;
// The alias is needed because the comma in QMap<QString, QString> would split the argument of this
// macro, and of QFETCH, in two.
Q_DECLARE_METATYPE(FileMap)

class StartOptionsTest : public QObject {
    Q_OBJECT

private:
    // Holds the configuration files of the rows. Its destructor deletes the folder, after
    // cleanupTestCase() has moved the process out of it.
    QTemporaryDir dir;
    QString oldCwd;

    // QVERIFY returns only from this helper: a failed write marks the test as failed, but the
    // caller carries on. Relative names land in the temporary folder because initTestCase() made
    // it the working directory.
    static void writeFile(const QString& name, const QString& text) { QVERIFY(writeBytes(name, text.toUtf8())); }

    // Builds an argument vector like the one main() receives. The pointers refer to buffers in the
    // local list and end with it when this function returns.
    static void parse(Params& store, const QStringList& args)
    {
        QList<QByteArray> bytes;
        // Element 0 stands for the program name and is counted in argc, so { "-d", "/cmd" } is
        // passed with a count of 3.
        bytes << "orvane";
        for (const QString& a : args)
            bytes << a.toUtf8();
        QVector<char*> argv;
        // The reference matters: data() on a loop copy would point into a buffer that dies with
        // that copy.
        for (QByteArray& b : bytes)
            argv << b.data();
        store.parseArgs(argv.size(), argv.data());
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them
        // writes files into the folder the tests were started from.
        QVERIFY(dir.isValid());
        oldCwd = QDir::currentPath();
        // A relative configuration name ("config.cfg") is taken from the working directory.
        QVERIFY(QDir::setCurrent(dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(oldCwd); }

    // The first two columns are the input, the other five the expected results. Each row must
    // stream its values in the order of the addColumn calls.
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<FileMap>("files");
        QTest::addColumn<QString>("configFile");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("noTranslation");
        QTest::addColumn<QString>("batchFile");
        QTest::addColumn<bool>("runAtStart");

        // Same marker that options() puts into dataRoot before each run, so a row expecting it
        // shows that nothing wrote the data directory.
        const QString def = QStringLiteral("DEFAULT");
        QTest::newRow("nothing given: config.cfg absent, defaults kept") << QStringList() << FileMap() << "config.cfg" << def << false << "" << false;
        QTest::newRow("config.cfg read when present") << QStringList() << FileMap { { "config.cfg", "DataRoot /data/a\n" } } << "config.cfg"
                                                      << "/data/a" << false << "" << false;
        // one.cfg also holds "-e", so the expected false for noTranslation shows that none of its
        // lines took effect, not just that its DataRoot lost.
        QTest::newRow("-config wins over -c; only the second file is read")
            << QStringList { "-c", "one.cfg", "-config", "two.cfg" } << FileMap { { "one.cfg", "DataRoot /one\n-e\n" }, { "two.cfg", "DataRoot /two\n" } }
            << "two.cfg"
            << "/two" << false << "" << false;
        // config.cfg exists here on purpose: an empty name must not fall back to the default file,
        // so its DataRoot must not show up.
        QTest::newRow("-c directly followed by -e: empty name, translation off")
            << QStringList { "-c", "-e" } << FileMap { { "config.cfg", "DataRoot /not/read\n" } } << "" << def << true << "" << false;
        QTest::newRow("-d wins over the file's DataRoot") << QStringList { "-d", "/cmd" } << FileMap { { "config.cfg", "DataRoot /file\n" } } << "config.cfg"
                                                          << "/cmd" << false << "" << false;
        QTest::newRow("the first of two DataRoot lines wins")
            << QStringList() << FileMap { { "config.cfg", "DataRoot /first\nDataRoot /second\n" } } << "config.cfg"
            << "/first" << false << "" << false;
        QTest::newRow("quoted DataRoot with blanks, comment cut")
            << QStringList() << FileMap { { "config.cfg", "# data\nDataRoot \"/my data/run 1\" # beam time\n" } } << "config.cfg"
            << "/my data/run 1" << false << "" << false;
        QTest::newRow("file lines act like options: -e, -x, -b, -d")
            << QStringList() << FileMap { { "config.cfg", "-e\n-x\n-b script.bat\n-d /from/file\n" } } << "config.cfg"
            << "/from/file" << true << "script.bat" << true;
        QTest::newRow("-c and -config inside the file have no effect")
            << QStringList() << FileMap { { "config.cfg", "-c other.cfg\n-config other.cfg\n" }, { "other.cfg", "DataRoot /other\n" } } << "config.cfg" << def
            << false << "" << false;
        QTest::newRow("command line wins over a file line of the same key")
            << QStringList { "-b", "cmd.bat" } << FileMap { { "config.cfg", "-b file.bat\n" } } << "config.cfg" << def << false << "cmd.bat" << false;
        // The word after "-b" starts with a dash, so it is not taken as the file name and still
        // counts as the option "-x".
        QTest::newRow("-b without a value loads no file; -x alone runs")
            << QStringList { "-b", "-x" } << FileMap() << "config.cfg" << def << false << "" << true;
        QTest::newRow("no -b: no batch file at all") << QStringList { "-x" } << FileMap() << "config.cfg" << def << false << "" << true;
        QTest::newRow("keys are case-sensitive: -E, -D and dataroot do nothing")
            << QStringList { "-E", "-D", "/upper" } << FileMap { { "config.cfg", "dataroot /lower\n" } } << "config.cfg" << def << false << "" << false;
        QTest::newRow("unknown keys and stray words are accepted silently")
            << QStringList { "stray", "-zzz", "1", "-e" } << FileMap() << "config.cfg" << def << true << "" << false;
    }
    // Runs once per row of options_data(): write the files, parse the arguments, read the options,
    // then compare.
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(FileMap, files);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(it.key(), it.value());

        // dataRoot keeps its value from one row to the next, so without this reset a row could see
        // the directory of an earlier one.
        dataRoot = QStringLiteral("DEFAULT");
        Params store;
        parse(store, args);
        const StartOptions opts = readStartOptions(store);

        // The files go before the checks because a failing QTEST returns at once; a config.cfg
        // left behind would then be read by the next row.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QFile::remove(it.key());

        QTEST(opts.configFile, "configFile");
        QTEST(dataRoot, "dataDir");
        QTEST(opts.noTranslation, "noTranslation");
        QTEST(opts.batchFile, "batchFile");
        QTEST(opts.runAtStart, "runAtStart");
    }

    // A missing file, or the empty name, is reported and start-up goes on with the command line.
    void missingConfigFileIsReported()
    {
        MessageCapture capture;
        dataRoot = QStringLiteral("DEFAULT");
        Params store;
        // "-c" is followed by another option and so gets an empty name, while "-d" still receives
        // its value.
        parse(store, { "-c", "-d", "/cmd" });
        const StartOptions opts = readStartOptions(store);
        QCOMPARE(opts.configFile, QString());
        QCOMPARE(dataRoot, QStringLiteral("/cmd"));
        // contains() on a string list compares whole entries, so the message must match exactly,
        // including its two blanks after the colon.
        QVERIFY2(capture.messages().contains(QStringLiteral("Can't open config file :  \"\"")), qPrintable(capture.messages().join('\n')));
    }
};

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
