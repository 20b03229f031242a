/*
 * Tests Params, which collects keys with their values from the command line and from a config
 * file. Both sources feed the same lists: keys, values and rests hold the first entry of a key,
 * while the lists starting with "all" hold repeats too, in order of arrival. Since the first entry
 * wins, the order of the calls decides which source has priority. The table tests compare whole
 * lists, so a stray or missing entry fails as well as a wrong value.
 */
#include "core/Params.h"

#include "common/MessageCapture.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

class ParamsTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void caseVariants();
    void configLines_data();
    void configLines();
    void commandLineWinsOverFile();
    void missingFile();
};

namespace {
// The byte arrays own the text that argv points to, so the pointers are taken in a second loop,
// once bytes has stopped growing. They are valid only during this call. No null pointer closes
// argv; the count alone bounds it.
void parse(Params& p, const QStringList& args)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    p.parseArgs(int(argv.size()), argv.data());
}

// A failed write gives an empty path, so the reader finds no file and the comparison of keys in
// the calling test fails.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("config.cfg");
    return writeBytes(path, text) ? path : QString();
}
}

void ParamsTest::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("allValues");

    QTest::newRow("last key gets empty value") << QStringList { "prog", "-x" } << QStringList { "-x" } << QStringList { "" } << QStringList { "" };
    QTest::newRow("key followed by key") << QStringList { "prog", "-d", "-e" } << QStringList { "-d", "-e" } << QStringList { "", "" }
                                         << QStringList { "", "" };
    // "-d" takes "a"; "b" is then neither a key nor a value and is dropped, so "-e" still starts
    // its own entry.
    QTest::newRow("second word ignored") << QStringList { "prog", "-d", "a", "b", "-e" } << QStringList { "-d", "-e" } << QStringList { "a", "" }
                                         << QStringList { "a", "" };
    // Only allValues shows the second "-b": values has "one", allValues has "one" and "two".
    QTest::newRow("repeated key keeps first") << QStringList { "prog", "-b", "one", "-b", "two" } << QStringList { "-b" } << QStringList { "one" }
                                              << QStringList { "one", "two" };
    QTest::newRow("empty argument is a value") << QStringList { "prog", "-b", "", "-x" } << QStringList { "-b", "-x" } << QStringList { "", "" }
                                               << QStringList { "", "" };
    // The character 0xA5 takes two bytes in UTF-8, so the value survives only if argv is decoded
    // as UTF-8.
    QTest::newRow("utf8 value") << QStringList { "prog", "-d", QString("C:") + QChar(0xA5) + "D" } << QStringList { "-d" }
                                << QStringList { QString("C:") + QChar(0xA5) + "D" } << QStringList { QString("C:") + QChar(0xA5) + "D" };
    QTest::newRow("program path is no key") << QStringList { "prog" } << QStringList {} << QStringList {} << QStringList {};
}

void ParamsTest::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QStringList, allValues);

    Params p;
    parse(p, args);
    QCOMPARE(p.keys, keys);
    QCOMPARE(p.values, values);
    // On the command line rest and value are the same text; they differ only for config lines,
    // which keep blanks and quotes in the rest.
    QCOMPARE(p.rests, values);
    QCOMPARE(p.allValues, allValues);
    // allKeys, allValues and used run in parallel, one entry per key met, repeats included.
    QCOMPARE(p.allKeys.size(), allValues.size());
    QCOMPARE(p.used.size(), allValues.size());
    for (int i = 0; i < keys.size(); i++) {
        QVERIFY(p.contains(keys[i]));
        // A key present without a value gives the empty string, not the default "def".
        QCOMPARE(p.value(keys[i], "def"), values[i]);
    }
    QCOMPARE(p.value("-absent", "def"), QString("def"));
}

// Lookup by exact case keeps "DataRoot" and "dataroot" apart. The upper-case lists merge them:
// keysUpper has one entry with the first value "/a", while allKeysUpper has "DATAROOT" twice, at
// the same indexes as "/a" and "/b" in allValues.
void ParamsTest::caseVariants()
{
    Params p;
    p.addParam("DataRoot", "/a", " /a");
    p.addParam("dataroot", "/b", " /b");
    QVERIFY(p.contains("DataRoot"));
    QVERIFY(p.contains("dataroot"));
    QVERIFY(!p.contains("DATAROOT"));
    QCOMPARE(p.value("dataroot", ""), QString("/b"));
    QCOMPARE(p.keysUpper, QStringList { "DATAROOT" });
    QCOMPARE(p.valuesUpper, QStringList { "/a" });
    QCOMPARE(p.allKeysUpper, (QStringList { "DATAROOT", "DATAROOT" }));
    QCOMPARE(p.valuesOf("DATAROOT", p.allKeysUpper, p.allValues), (QStringList { "/a", "/b" }));
    QCOMPARE(p.valuesOf("DATAROOT", p.allKeysUpper, p.allRests), (QStringList { " /a", " /b" }));
}

void ParamsTest::configLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("rests");

    QTest::newRow("key and value") << QByteArray("DataRoot /data\n") << QStringList { "DataRoot" } << QStringList { "/data" } << QStringList { " /data" };
    QTest::newRow("key only") << QByteArray("-x\n") << QStringList { "-x" } << QStringList { "" } << QStringList { "" };
    QTest::newRow("further word stays in rest") << QByteArray("-d /a more  \n") << QStringList { "-d" } << QStringList { "/a" } << QStringList { " /a more  " };
    QTest::newRow("quoted value with blanks, CR LF") << QByteArray("DataRoot \"/my data\"\r\n") << QStringList { "DataRoot" } << QStringList { "/my data" }
                                                     << QStringList { " \"/my data\"" };
    // The comment is cut before quotes are read: the line shrinks to DataRoot "/a, and the value
    // without its closing quote runs to the end.
    QTest::newRow("hash inside quotes cuts") << QByteArray("DataRoot \"/a#b\"\n") << QStringList { "DataRoot" } << QStringList { "/a" }
                                             << QStringList { " \"/a" };
    // The closing quote ends the key even with no blank after it, so the rest starts directly with
    // "v".
    QTest::newRow("quoted key") << QByteArray("\"my key\"v\n") << QStringList { "my key" } << QStringList { "v" } << QStringList { "v" };
    // Cutting at the hash leaves "-e " with its blank: the value is empty, the rest is one blank.
    QTest::newRow("comments and blank lines skipped") << QByteArray("# head\n\n   \n  # indented\n-e # no translation\n") << QStringList { "-e" }
                                                      << QStringList { "" } << QStringList { " " };
    QTest::newRow("first of repeated lines wins") << QByteArray("k 1\nk 2\n") << QStringList { "k" } << QStringList { "1" } << QStringList { " 1" };
}

void ParamsTest::configLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QStringList, rests);

    QTemporaryDir dir;
    Params p;
    p.readConfigFile(writeFile(dir, text));
    QCOMPARE(p.keys, keys);
    QCOMPARE(p.values, values);
    QCOMPARE(p.rests, rests);
}

void ParamsTest::commandLineWinsOverFile()
{
    QTemporaryDir dir;
    Params p;
    // The command line must be read first, as the earlier entry wins: "-d" stays "/cmd" and
    // "/file" shows up only in allValues.
    parse(p, { "prog", "-d", "/cmd" });
    p.readConfigFile(writeFile(dir, "-d /file\nDataRoot /root\n"));
    QCOMPARE(p.value("-d", ""), QString("/cmd"));
    QCOMPARE(p.value("DataRoot", ""), QString("/root"));
    QCOMPARE(p.allValues, (QStringList { "/cmd", "/file", "/root" }));
}

void ParamsTest::missingFile()
{
    Params p;
    parse(p, { "prog", "-e" });
    MessageCapture capture;
    p.readConfigFile("/nonexistent/config.cfg");
    QCOMPARE(capture.messages(), QStringList { "Can't open config file :  \"/nonexistent/config.cfg\"" });
    // A file that cannot be opened leaves the entries from the command line as they were.
    QCOMPARE(p.keys, QStringList { "-e" });
    QCOMPARE(p.allKeys.size(), 1);
}

QTEST_APPLESS_MAIN(ParamsTest)
#include "ParamsTest.moc"
