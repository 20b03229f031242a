/*
 * Checks two parts of a batch script reader: how CmdLine splits one line of text into command,
 * arguments and label flag, and how LoopVar steps a counter and writes it as text. The larger
 * tests are table-driven: Qt Test runs a slot ending in _data first, then calls the slot of the
 * same name without that ending for each row. Loop rows go through run(), which drives
 * LoopVar::next() until it reports the end and hands back every value seen, so a row compares a
 * whole count at once. Each test builds its own objects, so the slots share no state and can run
 * in any order.
 */
#include "batch/CmdLine.h"
#include "batch/LoopVar.h"

#include "common/MessageCapture.h"

#include <QTest>
#include <climits>

class CmdLineTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void argOutOfRange();
    void clearKeepsRawLine();
    void counting_data();
    void counting();
    void negativeStepNeverEnds();
    void nearIntLimits_data();
    void nearIntLimits();
    void padding_data();
    void padding();
};

void CmdLineTest::parse_data()
{
    // Column names and types must match the QFETCH calls in parse(), and every row streams its
    // values in this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("isLabel");

    QTest::newRow("empty") << ""
                           << ""
                           << "" << QStringList {} << false;
    QTest::newRow("comment line") << "# note"
                                  << ""
                                  << "" << QStringList {} << false;
    QTest::newRow("blanks") << "   "
                            << "   "
                            << "" << QStringList {} << false;
    // Only the text from the hash on is cut. The blanks before it stay in line, though they yield
    // no command.
    QTest::newRow("blanks before comment") << "  \t# note"
                                           << "  \t"
                                           << "" << QStringList {} << false;
    QTest::newRow("args before comment") << "skip_i1 2 # 3 4"
                                         << "skip_i1 2 "
                                         << "skip_i1" << QStringList { "2" } << false;
    // Quotes keep a blank inside one argument and are removed from args, while line still holds
    // them.
    QTest::newRow("quoted arg") << "load_I1_files \"/my data/a.tif\" x"
                                << "load_I1_files \"/my data/a.tif\" x"
                                << "load_I1_files" << QStringList { "/my data/a.tif", "x" } << false;
    QTest::newRow("runs of white space") << "cmd  a\t\tb   "
                                         << "cmd  a\t\tb   "
                                         << "cmd" << QStringList { "a", "b" } << false;
    QTest::newRow("empty quoted arg is dropped") << "cmd \"\" b"
                                                 << "cmd \"\" b"
                                                 << "cmd" << QStringList { "b" } << false;
    // The hash cuts the line even inside quotes, which leaves cmd "a with an open quote. The rest
    // still counts as an argument, a.
    QTest::newRow("hash inside quotes ends the line") << "cmd \"a#b\""
                                                      << "cmd \"a"
                                                      << "cmd" << QStringList { "a" } << false;
    // The colon stays part of command, and the words after it are split as for any other command.
    QTest::newRow("label") << ":for i 1 3"
                           << ":for i 1 3"
                           << ":for" << QStringList { "i", "1", "3" } << true;
    QTest::newRow("leading blanks before label") << "  :next i"
                                                 << "  :next i"
                                                 << ":next" << QStringList { "i" } << true;
}

void CmdLineTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    QFETCH(bool, isLabel);

    MessageCapture capture; // an unclosed quote warns; parsing goes on
    CmdLine c;
    // Fills command, args and isLabel first, so a value that the second setLine() fails to reset
    // shows up, above all in the empty row.
    c.setLine(":stale arg");
    c.setLine(text);
    QCOMPARE(c.line, line);
    QCOMPARE(c.command, command);
    QCOMPARE(c.args, args);
    QCOMPARE(c.isLabel, isLabel);
}

void CmdLineTest::argOutOfRange()
{
    CmdLine c;
    c.setLine("cmd a b");
    QCOMPARE(c.arg(0), QString("a"));
    QCOMPARE(c.arg(1), QString("b"));
    // An index past the end or below zero gives an empty string. QCOMPARE treats null and empty
    // strings as equal, so either passes.
    QCOMPARE(c.arg(2), QString());
    QCOMPARE(c.arg(-1), QString());
}

void CmdLineTest::clearKeepsRawLine()
{
    CmdLine c;
    // Set before setLine(), so the check below covers both calls: neither may touch rawLine.
    c.rawLine = "raw \\";
    c.setLine(":for i 1 2");
    c.clear();
    QCOMPARE(c.rawLine, QString("raw \\"));
    QVERIFY(c.line.isEmpty() && c.command.isEmpty() && c.args.isEmpty() && !c.isLabel);
}

namespace {
// The values a loop takes, from its opening until next() reports the end (at most limit).
QStringList run(const QString& start, const QString& end, const QString& step, int limit = 200)
{
    LoopVar v;
    // 7 and 42 only need to differ. next() returns forLine to go round again, or the line passed
    // to it once the loop is done.
    v.forLine = 7;
    v.start = start;
    v.end = end;
    v.step = step;
    v.current = start;
    QStringList seen { v.current };
    // The limit stops a loop that would not end by itself. The longest finite row, 01 to 120,
    // takes 120 values and fits below the default of 200.
    while (seen.size() < limit) {
        const int r = v.next(42);
        if (r == 42)
            break;
        // An error comes back as a one-item list that matches no expected row, so the caller's
        // QCOMPARE fails and shows the text.
        if (r != 7)
            return { "bad return" };
        seen << v.current;
    }
    // The call that reports the end must leave current at the last value used.
    if (seen.last() != v.current)
        return { "current changed at the end" };
    return seen;
}

QStringList numbers(int from, int to, int width)
{
    QStringList out;
    // Counts in either direction with both bounds included; equal bounds give one item. Width 0
    // means no padding.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out << QString("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}
}

void CmdLineTest::counting_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("up") << "1"
                        << "3"
                        << "" << QStringList { "1", "2", "3" };
    QTest::newRow("down") << "3"
                          << "1"
                          << "" << QStringList { "3", "2", "1" };
    QTest::newRow("equal bounds count down, end at once") << "4"
                                                          << "4"
                                                          << "" << QStringList { "4" };
    QTest::newRow("step 0 is 1") << "1"
                                 << "3"
                                 << "0" << QStringList { "1", "2", "3" };
    // After 5 the next value would be 7, past 6, so the loop ends without visiting the end value
    // itself.
    QTest::newRow("step 2 stops before passing") << "1"
                                                 << "6"
                                                 << "2" << QStringList { "1", "3", "5" };
    QTest::newRow("step not a number is 1") << "1"
                                            << "2"
                                            << "x" << QStringList { "1", "2" };
    QTest::newRow("padded to three") << "001"
                                     << "010"
                                     << "" << numbers(1, 10, 3);
    // The width comes from start, here two characters: 01 to 09 are padded, and 100 simply grows
    // longer.
    QTest::newRow("padding stops at its length") << "01"
                                                 << "120"
                                                 << "" << numbers(1, 9, 2) + numbers(10, 120, 0);
    QTest::newRow("single-character start not padded") << "0"
                                                       << "5"
                                                       << "" << numbers(0, 5, 0);
    QTest::newRow("padded down") << "05"
                                 << "00"
                                 << "" << numbers(5, 0, 2);
    // The sign counts towards the width of three, so -1 becomes -01 and not -001.
    QTest::newRow("padded down through zero") << "002"
                                              << "-2"
                                              << "" << QStringList { "002", "001", "000", "-01", "-02" };
}

void CmdLineTest::counting()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, step);
    QFETCH(QStringList, values);
    QCOMPARE(run(start, end, step), values);
}

void CmdLineTest::negativeStepNeverEnds()
{
    // The bounds set the direction, and a negative step runs against it: 1, 0, -1 and so on, away
    // from 3. The limit of 5 cuts the count short.
    const QStringList seen = run("1", "3", "-1", 5);
    QCOMPARE(seen, (QStringList { "1", "0", "-1", "-2", "-3" }));
}

void CmdLineTest::nearIntLimits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("up to the largest int") << "2147483645"
                                           << "2147483647"
                                           << "" << QStringList { "2147483645", "2147483646", "2147483647" };
    // 2147483645 + 5 does not fit an int. Wrapped round it would be -2147483646, which is below
    // the end, and the loop would carry on.
    QTest::newRow("big step past the largest int") << "2147483640"
                                                   << "2147483647"
                                                   << "5" << QStringList { "2147483640", "2147483645" };
    QTest::newRow("down to the smallest int") << "-2147483647"
                                              << "-2147483648"
                                              << "" << QStringList { "-2147483647", "-2147483648" };
    // Moving away from the end until the counter would leave the int range: the loop stops.
    QTest::newRow("negative step runs into the limit") << "2147483646"
                                                       << "2147483647"
                                                       << "-2147483648" << QStringList { "2147483646", "-2" };
}

void CmdLineTest::nearIntLimits()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, step);
    QFETCH(QStringList, values);
    // In the last row the first step gives 2147483646 - 2147483648 = -2, but a second would give
    // -2147483650, below the smallest int.
    QCOMPARE(run(start, end, step), values);
}

void CmdLineTest::padding_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("sign stays in front") << "001" << -1 << "-01";
    // With its sign, -1 already fills the two characters of 05, so no zero is added.
    QTest::newRow("negative as long as start") << "05" << -1 << "-1";
    // Padding needs a leading zero in start; its length of two alone does not turn 3 into 03.
    QTest::newRow("no leading zero") << "10" << 3 << "3";
    QTest::newRow("longer than start") << "001" << 12345 << "12345";
    // The smallest int has no positive counterpart in int, so splitting off the sign by negating
    // it would overflow.
    QTest::newRow("smallest int") << "00" << INT_MIN << "-2147483648";
}

void CmdLineTest::padding()
{
    QFETCH(QString, start);
    QFETCH(int, value);
    QFETCH(QString, text);
    LoopVar v;
    // Only start is set, as the padding must follow from it and the value alone.
    v.start = start;
    QCOMPARE(v.formatCount(value), text);
}

// Supplies a main() that creates no application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(CmdLineTest)
#include "CmdLineTest.moc"
