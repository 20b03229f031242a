/*
 * Checks how a command line is cut into items, how a trailing backslash is recognised and removed,
 * and how comments and blank lines are told apart from content. nextItem takes one item and
 * returns the rest, which is fed back in until it is empty; splitItems must give the same items
 * and warnings in one call. Warnings are part of the expected result, so both are run while a
 * MessageCapture collects what is logged.
 */
#include "core/Tokenizer.h"

#include "common/MessageCapture.h"

#include <QTest>

class TokenizerTest : public QObject {
    Q_OBJECT
private slots:
    void nextItemCases_data();
    void nextItemCases();
    void itemsUntilRestEmpty_data();
    void itemsUntilRestEmpty();
    void continuation_data();
    void continuation();
    void comments_data();
    void comments();
};

namespace {
// Both are formats: %1 takes the line that was passed to the call, which in a loop is the
// remaining text and not the original line.
const QString unclosed = "In a line [%1] item is started from quote but not ended by quote";
const QString endsInQuote = "In a line [%1] item is started from not quote but ended by quote";
}

void TokenizerTest::nextItemCases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("warning"); // message format, empty for none

    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("blanks") << "   \t "
                            << ""
                            << ""
                            << "";
    // Leading blanks are skipped, but the blank that ends the item stays at the front of the rest.
    // The next row feeds exactly this rest back in.
    QTest::newRow("rest keeps the separating blank") << "  abc def"
                                                     << "abc"
                                                     << " def"
                                                     << "";
    QTest::newRow("second call") << " def"
                                 << "def"
                                 << ""
                                 << "";
    QTest::newRow("tab separates") << "abc\tdef"
                                   << "abc"
                                   << "\tdef"
                                   << "";
    // The separator is U+3000, outside ASCII, so a test for space and tab alone would miss it.
    QTest::newRow("unicode space separates") << QString("abc") + QChar(0x3000) + "def"
                                             << "abc" << QString(QChar(0x3000)) + "def"
                                             << "";
    QTest::newRow("quoted with blank") << "\"a b\" c"
                                       << "a b"
                                       << " c"
                                       << "";
    // Quotes delimit the item and are not part of it, and the blank between them does not split
    // it.
    QTest::newRow("two quotes give empty item") << "\"\" c"
                                                << ""
                                                << " c"
                                                << "";
    // The closing quote ends the item by itself, so the rest begins with text and no separating
    // blank.
    QTest::newRow("text glued to closing quote") << "\"a\"b c"
                                                 << "a"
                                                 << "b c"
                                                 << "";
    // Without a closing quote the item runs to the end of the line, trailing blanks included, and
    // the rest is empty.
    QTest::newRow("unclosed quote keeps trailing blanks") << " \"ab c  "
                                                          << "ab c  "
                                                          << "" << unclosed;
    // A quote that does not open the item is an ordinary character: it stays in the item, and
    // being the last one it earns a warning.
    QTest::newRow("unquoted ending in quote, blank after") << "ab\" c"
                                                           << "ab\""
                                                           << " c" << endsInQuote;
    QTest::newRow("unquoted ending in quote, end of line") << "ab\""
                                                           << "ab\""
                                                           << "" << endsInQuote;
    // A quote in the middle of an item gives no warning; just the item's last character counts.
    QTest::newRow("quote inside unquoted item") << "a\"b c"
                                                << "a\"b"
                                                << " c"
                                                << "";
    QTest::newRow("hash is ordinary") << "a#b c"
                                      << "a#b"
                                      << " c"
                                      << "";
    // The line reads "a\" b once the C++ escapes are resolved. The backslash does not protect the
    // quote after it, so the item ends there and keeps the backslash.
    QTest::newRow("backslash is no escape") << "\"a\\\" b"
                                            << "a\\"
                                            << " b"
                                            << "";
}

void TokenizerTest::nextItemCases()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QFETCH(QString, warning);

    MessageCapture capture;
    // A value from before, so that a call which forgets to set an empty item is noticed.
    QString got = "stale";
    QCOMPARE(nextItem(line, got), rest);
    QCOMPARE(got, item);
    if (warning.isEmpty()) {
        QVERIFY(capture.messages().isEmpty());
    } else {
        QCOMPARE(capture.messages().size(), 1);
        // Written as one quoted string by the debug stream: inner quotes come out escaped.
        QString expected = warning.arg(line);
        // Backslashes go first: the later replacements put in backslashes of their own, which
        // would otherwise be doubled again.
        expected.replace("\\", "\\\\").replace("\"", "\\\"").replace("\t", "\\t");
        QCOMPARE(capture.messages().first(), "\"" + expected + "\"");
    }
}

// splitItems walks the line by index where the batch parser once called nextItem on each rest it
// returned: the same items and the same warnings, in the same order.
void TokenizerTest::itemsUntilRestEmpty_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("mixed") << "  cmd \"a b\"\t c\"d\" \"e" << QStringList { "cmd", "a b", "c\"d\"", "e" };
    QTest::newRow("empty line") << "" << QStringList { "" };
    QTest::newRow("only blanks") << " \t " << QStringList { "" };
    // After x the rest is two blanks, which is not empty, so one more call follows and yields an
    // empty item.
    QTest::newRow("trailing blanks give one empty item") << "x  " << QStringList { "x", "" };
    QTest::newRow("adjacent quoted items") << "\"a\"\"b\"" << QStringList { "a", "b" };
    QTest::newRow("empty quoted items") << "\"\" \"\"" << QStringList { "", "" };
    QTest::newRow("quote closing the line") << "a \"b\"" << QStringList { "a", "b" };
    // The first item does not open with a quote and so keeps both of its quotes; z is cut at its
    // closing quote and w becomes an item of its own.
    QTest::newRow("text glued to quotes") << "x\"y\" \"z\"w" << QStringList { "x\"y\"", "z", "w" };
    QTest::newRow("unclosed quote takes the rest") << "a \"b c  " << QStringList { "a", "b c  " };
    // Two items end in a stray quote and the last is never closed, so there are three warnings,
    // each quoting a shorter rest.
    QTest::newRow("warnings name the rest") << "p\" q\" \"r" << QStringList { "p\"", "q\"", "r" };
    QTest::newRow("hash and backslash are ordinary") << "a#b \\ c\\ \"#\"" << QStringList { "a#b", "\\", "c\\", "#" };
    QTest::newRow("unicode blanks") << QString("a") + QChar(0x3000) + "b" + QChar(0xa0) << QStringList { "a", "b", "" };
}

void TokenizerTest::itemsUntilRestEmpty()
{
    QFETCH(QString, line);
    QFETCH(QStringList, items);

    QStringList looped;
    // The block ends this capture before the next one starts, so the two lists of warnings cannot
    // mix.
    QStringList loopWarnings;
    {
        MessageCapture capture;
        QString rest = line;
        QString item;
        // The test comes after the call, so an empty line still gives one empty item, as
        // splitItems must.
        do {
            rest = nextItem(rest, item);
            looped << item;
            QVERIFY(looped.size() <= line.size() + 1); // every call consumes something
        } while (!rest.isEmpty());
        loopWarnings = capture.messages();
    }
    MessageCapture capture;
    QCOMPARE(splitItems(line), items);
    QCOMPARE(looped, items);
    QCOMPARE(capture.messages(), loopWarnings);
}

void TokenizerTest::continuation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("continued");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("withoutBoth"); // withoutLineContinuation

    // Blanks after the backslash do not hide it. They go along with it, while the blank before it
    // stays.
    QTest::newRow("blank before kept, after dropped") << "abc \\  \t" << true << "abc "
                                                      << "abc ";
    QTest::newRow("only a backslash") << "\\" << true << ""
                                      << "";
    QTest::newRow("backslash then text") << "a\\b" << false << "a\\b"
                                         << "a\\b";
    QTest::newRow("empty") << "" << false << ""
                           << "";
    QTest::newRow("blank") << "   " << false << "   "
                           << "   ";
    QTest::newRow("double backslash") << "a \\ \\" << true << "a \\ "
                                      << "a ";
}

void TokenizerTest::continuation()
{
    QFETCH(QString, line);
    QFETCH(bool, continued);
    QFETCH(QString, cut);
    QFETCH(QString, withoutBoth);

    QCOMPARE(withoutLineContinuation(line), withoutBoth);
    // hasLineContinuation changes the string it is given, so it works on a copy and the fetched
    // line stays as it was.
    QString l = line;
    QCOMPARE(hasLineContinuation(l), continued);
    QCOMPARE(l, cut);
}

void TokenizerTest::comments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<bool>("blank");

    QTest::newRow("no comment") << "a b"
                                << "a b" << false;
    // The cut is at the first hash, and quotes do not protect it, so the stripped line ends inside
    // an open quote.
    QTest::newRow("hash inside quotes cuts") << "k \"v # w\""
                                             << "k \"v " << false;
    QTest::newRow("empty") << ""
                           << "" << true;
    // Stripping leaves three blanks, yet the unstripped line must count as blank.
    QTest::newRow("blanks then comment") << "   # note"
                                         << "   " << true;
    QTest::newRow("visible before hash") << " x# note"
                                         << " x" << false;
    QTest::newRow("only blanks") << " \t "
                                 << " \t " << true;
}

void TokenizerTest::comments()
{
    QFETCH(QString, line);
    QFETCH(QString, stripped);
    QFETCH(bool, blank);

    QCOMPARE(stripComment(line), stripped);
    // Gets the line with its comment still on, so it has to disregard the comment by itself.
    QCOMPARE(isBlankLine(line), blank);
}

QTEST_APPLESS_MAIN(TokenizerTest)
#include "TokenizerTest.moc"
