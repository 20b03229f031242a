/*
 * Checks the text helpers for file names, digit grouping, prefixes, keyword arguments, key
 * lookups, log lines and number output. Most checks come in pairs: a slot ending in _data fills a
 * table, and QtTest runs the slot of the same name once for each row, where QFETCH reads the
 * columns back by name and type. The last check has no such table and takes its expected text from
 * QTextStream at run time. The slots share no members, so each can run alone.
 */
#include "core/TextUtil.h"
#include "core/FileNames.h"
#include "core/Log.h"

#include "common/MessageCapture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// QtTest finds checks through the meta-object, so a new one must be declared here as a private
// slot. A class with Q_OBJECT in a .cpp file also needs the .moc include at the end.
class TextUtilTest : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void relativeNameGoesToWorkingDirectory();
    void thousands_data();
    void thousands();
    void heads_data();
    void heads();
    void argsAfterKeyword_data();
    void argsAfterKeyword();
    void keyValues_data();
    void keyValues();
    void logLine();
    void numbersAsStreamWrites();
};

void TextUtilTest::fileNames_data()
{
    QTest::addColumn<QString>("fname");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("tagged");
    QTest::addColumn<QString>("thenDat"); // fileNameWithSuffix(tagged, "dat")

    QTest::newRow("with suffix") << "/data/run/img.tif"
                                 << "T"
                                 << "/data/run/img-T.tif"
                                 << "/data/run/img-T.tif";
    // Tagging a name without a suffix leaves a bare dot at its end, and the second call fills in
    // "dat" after it. The row above already has a suffix, so there "dat" is not used.
    QTest::newRow("no suffix") << "/data/run/sample"
                               << "std"
                               << "/data/run/sample-std."
                               << "/data/run/sample-std.dat";
    // A name that names a directory stays one, for the save to refuse.
    QTest::newRow("root") << "/"
                          << "T"
                          << "/"
                          << "/";
    QTest::newRow("trailing separator") << "/no/such/sub/"
                                        << "0"
                                        << "/no/such/sub/"
                                        << "/no/such/sub/";
    // Nothing in the text marks this as a folder, so the row relies on /tmp existing on the
    // machine.
    QTest::newRow("existing folder") << "/tmp"
                                     << "std"
                                     << "/tmp"
                                     << "/tmp";
    // The tag goes before the last dot only; "a.b" counts as the base name.
    QTest::newRow("two dots") << "/d/a.b.c"
                              << "other2"
                              << "/d/a.b-other2.c"
                              << "/d/a.b-other2.c";
}

void TextUtilTest::fileNames()
{
    QFETCH(QString, fname);
    QFETCH(QString, tag);
    QFETCH(QString, tagged);
    QFETCH(QString, thenDat);
    QCOMPARE(fileNameWithTag(fname, tag), tagged);
    // Takes the table's tagged name, not the result of the call above, so each helper is checked
    // against fixed text.
    QCOMPARE(fileNameWithSuffix(tagged, "dat"), thenDat);
}

void TextUtilTest::relativeNameGoesToWorkingDirectory()
{
    // "c" already counts as a suffix, so only the folder is added. The expected path is built from
    // the current directory, so the check passes wherever it is started.
    QCOMPARE(fileNameWithSuffix("a.b.c", "dat"), QDir::current().absoluteFilePath("a.b.c"));
    QCOMPARE(fileNameWithSuffix("map", "emp"), QDir::current().absoluteFilePath("map.emp"));
}

void TextUtilTest::thousands_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("with fraction") << "1234567.89"
                                   << "1,234,567.89";
    QTest::newRow("three digits") << "123"
                                  << "123";
    // The sign is not a digit to be grouped: three digits after it must not give "-,123.5".
    QTest::newRow("negative short") << "-123.5"
                                    << "-123.5";
    QTest::newRow("negative") << "-1234"
                              << "-1,234";
    QTest::newRow("exponent form") << "1.23457e+06"
                                   << "1.23457e+06";
    // A digit count that divides evenly by three must not produce a leading comma.
    QTest::newRow("six digits") << "123456"
                                << "123,456";
    QTest::newRow("empty") << ""
                           << "";
}

void TextUtilTest::thousands()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(withThousandsSep(in), out);
}

void TextUtilTest::heads_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("head");
    QTest::addColumn<bool>("starts");
    QTest::newRow("empty head") << "abc"
                                << "" << true;
    QTest::newRow("prefix") << "abc"
                            << "ab" << true;
    QTest::newRow("case matters") << "abc"
                                  << "AB" << false;
    QTest::newRow("head longer") << "ab"
                                 << "abc" << false;
}

void TextUtilTest::heads()
{
    QFETCH(QString, s);
    QFETCH(QString, head);
    QFETCH(bool, starts);
    QCOMPARE(startsWith(s, head), starts);
}

void TextUtilTest::argsAfterKeyword_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("runs of blanks") << "key   10 \t 20   " << QStringList { "10", "20" };
    // No arguments gives a list holding one empty string, not an empty list.
    QTest::newRow("keyword only") << "key" << QStringList { "" };
    QTest::newRow("keyword not checked") << "xyz 5" << QStringList { "5" };
}

void TextUtilTest::argsAfterKeyword()
{
    QFETCH(QString, line);
    QFETCH(QStringList, args);
    QCOMPARE(argsAfter(line, "key"), args);
}

void TextUtilTest::keyValues_data()
{
    QTest::addColumn<QByteArray>("buf");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("at the end, no delimiter") << QByteArray("junk,Prop_ImageHeight=480") << "Prop_ImageHeight="
                                              << "480";
    QTest::newRow("delimited") << QByteArray("Prop_ImageWidth=640,Prop_ImageHeight=480,") << "Prop_ImageWidth="
                               << "640";
    // "def" is the fallback that keyValues passes in; the "empty value" row shows that a key found
    // with nothing after it gives "" instead.
    QTest::newRow("absent") << QByteArray("Prop_ImageWidth=640,") << "BytesPerPixel="
                            << "def";
    // The explicit length of 19 keeps the bytes after the zero; without it QByteArray would stop
    // copying there and the row would test nothing special.
    QTest::newRow("zero byte ends the value") << QByteArray("BytesPerPixel=2\0xx,", 19) << "BytesPerPixel="
                                              << "2";
    QTest::newRow("empty value") << QByteArray("BytesPerPixel=,") << "BytesPerPixel="
                                 << "";
    QTest::newRow("delimiter inside the key") << QByteArray("a,b=1,") << "a,b="
                                              << "";
}

void TextUtilTest::keyValues()
{
    QFETCH(QByteArray, buf);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(valueOfKey(buf, key, ',', "def"), value);
}

void TextUtilTest::logLine()
{
    // Must exist before logMsg is called, so that the message is captured.
    MessageCapture capture;
    logMsg("Start mapping");
    // Also guards the first() calls below, since a failed QCOMPARE leaves the function.
    QCOMPARE(capture.messages().size(), 1);
    static const QRegularExpression form("^\"Start mapping\" \"\\d{6} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\"$");
    QVERIFY2(form.match(capture.messages().first()).hasMatch(), qPrintable(capture.messages().first()));
}

// numberText writes a number as a text stream with its default settings writes it (the per-block
// spectra file's lines are built with it): special values, digits at every rounding edge, exponents
// of every size, subnormals, and numbers drawn from every bit pattern.
void TextUtilTest::numbersAsStreamWrites()
{
    // The stream's default is six significant digits, so values such as 999999.5 round up into a
    // new power of ten and switch to exponent form, 1e+06.
    QVector<double> values
        = { 0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e-5, 1e-4, 9.999995e-5, 99999.95, 999999.5, 1e6, 123456, 1234567, 1e15, 1e16, 1e21, 1e22, 1e100, 1e300,
              1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 1e-310, -7151.25, 7112.5, 0.30000000000000004, std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN() };
    // The fixed seed repeats the same bit patterns on every run, so a failure can be reproduced.
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> scale(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const quint64 bits = gen();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // Adds three values a round: the raw bit pattern, a power of ten between 1e-12 and 1e12
        // with alternating sign, and a multiple of 1/8 up to 150000 in size. Eighths are exact in
        // binary, so they can hit true rounding ties: 1000.125 lies midway between two six-digit
        // results.
        values << v << std::pow(10.0, scale(gen)) * (i % 2 ? -1 : 1) << std::round(scale(gen) * 1e5) / 8;
    }
    for (double v : values) {
        QString streamed;
        QTextStream out(&streamed);
        out << v;
        out.flush();
        // Comparing text lets NaN be checked, which as a number never equals itself.
        QCOMPARE(numberText(v), streamed);
    }
}

// Runs the checks without creating an application object.
QTEST_APPLESS_MAIN(TextUtilTest)
#include "TextUtilTest.moc"
