/*
 * Checks that the two lookups, one for control words and one for commands, turn a word into its
 * expected code whatever its letter case. The tables are filled once before the other slots run;
 * one slot then walks both tables entry by entry, and a data-driven one pins single words to fixed
 * numbers. A word that a lookup does not find gives that table's size, 6 or 112.
 */
#include "batch/CmdTables.h"
#include "batch/CmdLine.h"

#include <QSet>
#include <QTest>

class CmdTablesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyNameMapsToItsCode();
    void lookups_data();
    void lookups();
};

namespace {
CmdLine lineOf(const QString& word)
{
    CmdLine c;
    c.command = word;
    return c;
}
}

void CmdTablesTest::initTestCase() { initCmdTables(); }

void CmdTablesTest::everyNameMapsToItsCode()
{
    QCOMPARE(ctrlWordTable.size(), 6);
    QCOMPARE(cmdTable.size(), 112);
    QSet<int> codes;
    QSet<QString> names;
    for (const CmdEntry& e : cmdTable) {
        codes << e.code;
        names << e.name.toUpper();
        QCOMPARE(cmdCode(lineOf(e.name)), e.code);
        QCOMPARE(cmdCode(lineOf(e.name.toUpper())), e.code);
        QCOMPARE(cmdCode(lineOf(e.name.toLower())), e.code);
        QCOMPARE(ctrlWordCode(lineOf(e.name)), 6);
    }
    // 112 distinct codes with minimum 0 and maximum 111 leave no gap, so 112 itself stays free to
    // mean no match.
    QCOMPARE(codes.size(), 112);
    QCOMPARE(*std::min_element(codes.begin(), codes.end()), 0);
    QCOMPARE(*std::max_element(codes.begin(), codes.end()), 111);
    for (const CmdEntry& e : ctrlWordTable) {
        names << e.name.toUpper();
        QCOMPARE(ctrlWordCode(lineOf(e.name)), e.code);
        QCOMPARE(cmdCode(lineOf(e.name)), 112);
    }
    QCOMPARE(names.size(), 118); // unique across both tables, ignoring case
}

void CmdTablesTest::lookups_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<int>("cmd");

    // Each row expects a match from one lookup at most: :for gives 0 and 112, LOAD_I1_FILES gives
    // 6 and 4.
    QTest::newRow(":for") << ":for" << 0 << 112;
    QTest::newRow(":FOR") << ":FOR" << 0 << 112;
    QTest::newRow(":next") << ":Next" << 1 << 112;
    QTest::newRow(":echo") << ":echo" << 2 << 112;
    QTest::newRow(":rem_start") << ":rem_start" << 3 << 112;
    QTest::newRow(":rem_end") << ":REM_END" << 4 << 112;
    QTest::newRow(":end") << ":end" << 5 << 112;
    QTest::newRow("empty") << "" << 6 << 112;
    QTest::newRow("LOAD_I1_FILES") << "LOAD_I1_FILES" << 6 << 4;
    QTest::newRow("set_fluo_type") << "set_fluo_type" << 6 << 40;
    QTest::newRow("scale_reset") << "scale_reset" << 6 << 53;
    QTest::newRow("save_spectra") << "save_spectra" << 6 << 51;
    QTest::newRow("calib_exec") << "calib_exec" << 6 << 96;
    QTest::newRow("calib_set_edge_eV") << "CALIB_SET_EDGE_EV" << 6 << 95;
    QTest::newRow("quit") << "quit" << 6 << 111;
    // Apart from case the whole word must match, so a missing tail, an extra letter or a leading
    // space ends in 6 and 112.
    QTest::newRow("prefix only") << "load_I1" << 6 << 112;
    QTest::newRow("trailing characters") << "quitx" << 6 << 112;
    QTest::newRow("no trimming") << " quit" << 6 << 112;
    QTest::newRow("ctrl prefix") << ":fo" << 6 << 112;
    // The table holds the spelling enerugy; changing it there to energy would fail these four
    // rows.
    QTest::newRow("kurvex spelled enerugy") << "kurvex_enerugy_correction" << 6 << 56;
    QTest::newRow("kurvex spelled energy") << "kurvex_energy_correction" << 6 << 112;
    QTest::newRow("analyzer spelled enerugy") << "analyzer_view_enerugy_correction" << 6 << 74;
    QTest::newRow("analyzer spelled energy") << "analyzer_view_energy_correction" << 6 << 112;
}

void CmdTablesTest::lookups()
{
    QFETCH(QString, word);
    QFETCH(int, ctrl);
    QFETCH(int, cmd);
    const CmdLine c = lineOf(word);
    QCOMPARE(ctrlWordCode(c), ctrl);
    QCOMPARE(cmdCode(c), cmd);
    // Code 0 is a real match, so :for must still count as a control word.
    QCOMPARE(c.isCtrlWord(), ctrl != 6);
    QCOMPARE(c.isCmd(), cmd != 112);
}

QTEST_APPLESS_MAIN(CmdTablesTest)
#include "CmdTablesTest.moc"
