/*
 * Checks how EOFSetup assigns an energy in eV to an image file, given its name and index. The
 * energy comes from digits in the name, from a list of Bragg angles read from a reference file, or
 * from a series calculated from the start, step, end and number of points. The tests set the
 * widget's fields as a user would and compare what getEnergy returns. Plain setText changes one
 * field alone, while finishEditing also ends the edit, which is what makes the linked fields
 * follow.
 */
#include "mainwindow/EOFSetup.h"

#include "common/Compare.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cmath>

// Energies below are hand calculations with the program's constants:
// E(t) = 12398.424360387684 / (2 sin(t * 3.1415926535 / 180) * 3.13553),
// t(E) = asin(12398.424360387684 / E / (2 * 3.13553)) * 180 / 3.1415926535.

class EOFSetupTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two must be renamed together.
    void energyFromFileName_data();
    void energyFromFileName();
    void typedPatternIsAppendedAndSetsFactor();
    void calculatedSeries_data();
    void calculatedSeries();
    void nonPositiveNumOfPointsNeverDivides_data();
    void nonPositiveNumOfPointsNeverDivides();
    void fieldsStayConsistent();
    void braggAngle_data();
    void braggAngle();
    void referenceFixtures_data();
    void referenceFixtures();
    void referenceContents_data();
    void referenceContents();
    void referenceIndexIsClamped();
    void unreadableReferenceChangesNothing();
    void sourceChoice();
};

// setText alone does not raise editingFinished; the Return key does. Tests use this where the
// widget has to react to a finished edit, and plain setText where it must not.
static void finishEditing(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Returns an empty path when the write fails.
static QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    return writeBytes(path, content) ? path : QString();
}

void EOFSetupTest::startState()
{
    EOFSetup w;
    QVERIFY(w.FromFileName->isChecked());
    QVERIFY(w.EvenInAngle->isChecked());
    QCOMPARE(w.DisplayUnit->currentIndex(), 0);
    QCOMPARE(w.PatternList->count(), 9);
    QCOMPARE(w.PatternList->currentIndex(), 0);
    QCOMPARE(w.Pattern->text(), QStringLiteral("(\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d"));
    QCOMPARE(w.Factor->text(), QStringLiteral("1"));
    QCOMPARE(w.units.D, 3.13553);
    QVERIFY(w.refEnergies.isEmpty());
    // With no reference list the energies count up from 8000 in steps of 1, so file 3 gets 8003.
    QCOMPARE(w.energyFromRefFile(3), 8003.0);
}

void EOFSetupTest::energyFromFileName_data()
{
    QTest::addColumn<int>("preset"); // entry of PatternList chosen; -1: the pattern column is typed
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("factor"); // typed after the pattern; empty keeps the automatic one
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");

    // The pattern's optional first digit is tried before the empty alternative, so all five digits
    // are taken. The underscore is read as the decimal point: 10123_4567 becomes 10123.4567.
    QTest::newRow("entry 0, five digits") << 0 << ""
                                          << ""
                                          << "/d/Cu_10123_4567.tif" << 2 << 10123.4567;
    QTest::newRow("entry 0, four digits") << 0 << ""
                                          << ""
                                          << "/d/Fe_7112_5000.tif" << 2 << 7112.5;
    // The search is not anchored, so a pattern for four digits finds its match from the second
    // digit on: 0123_4567 gives 123.4567.
    QTest::newRow("entry 1 takes the last four of five") << 1 << ""
                                                         << ""
                                                         << "/d/Cu_10123_4567.tif" << 2 << 123.4567;
    QTest::newRow("entry 2") << 2 << ""
                             << ""
                             << "/d/a7112_50.img" << 2 << 7112.5;
    QTest::newRow("entry 3, eV removed") << 3 << ""
                                         << ""
                                         << "/d/a7112_50eV.img" << 2 << 7112.5;
    // The upper-case V prevents a match, so the result falls back to index times factor, 2 x 1.
    QTest::newRow("entry 3 is case-sensitive") << 3 << ""
                                               << ""
                                               << "/d/a7112_50EV.img" << 2 << 2.0;
    QTest::newRow("entry 4") << 4 << ""
                             << ""
                             << "/d/a7112.5000.tif" << 2 << 7112.5;
    QTest::newRow("entry 5") << 5 << ""
                             << ""
                             << "/d/a7112.50.tif" << 2 << 7112.5;
    QTest::newRow("entry 6") << 6 << ""
                             << ""
                             << "/d/a7112.50eV.tif" << 2 << 7112.5;
    // The unit is dropped and the factor of this entry applied: 09.000000 x 1000 = 9000.
    QTest::newRow("entry 7, two digits, keV x 1000") << 7 << ""
                                                     << ""
                                                     << "/d/a09_000000KeV.tif" << 2 << 9000.0;
    // The factor that comes with the keV entry also scales the fallback: index 3 x 1000 = 3000.
    QTest::newRow("entry 7 misses a one-digit name") << 7 << ""
                                                     << ""
                                                     << "/d/a9_000000KeV.tif" << 3 << 3000.0;
    QTest::newRow("entry 8, one digit, keV x 1000") << 8 << ""
                                                    << ""
                                                    << "/d/a9_000000KeV.tif" << 2 << 9000.0;
    // The whole path is searched and the first match wins, so 2023_10 from the directory name is
    // read as 2023.10 and the 7112_50 of the file name is not reached.
    QTest::newRow("directory part matches first") << 2 << ""
                                                  << ""
                                                  << "/d/2023_1015/Fe_7112_50.img" << 2 << 2023.1;
    QTest::newRow("no match gives the index") << 0 << ""
                                              << ""
                                              << "/d/frame.tif" << 5 << 5.0;
    QTest::newRow("no match, index times factor") << 0 << ""
                                                  << "2"
                                                  << "/d/frame.tif" << 5 << 10.0;
    // The group is never closed, so the expression is invalid and matches nothing. The fallback
    // applies as for a name without a match: 4 x 3 = 12.
    QTest::newRow("invalid pattern, index times factor") << -1 << "(\\d"
                                                         << "3"
                                                         << "/d/a7112_50.img" << 4 << 12.0;
    // Typing a pattern that contains keV sets the factor without further input: 8.33 x 1000 =
    // 8330.
    QTest::newRow("typed keV pattern, factor 1000") << -1 << "\\d\\.\\d\\dkeV"
                                                    << ""
                                                    << "/d/s_8.33keV.tif" << 0 << 8330.0;
    // An unusable factor counts as 1. Taken literally, 0 would turn the energy into 0, and the -4
    // of the next row would make it negative.
    QTest::newRow("factor 0 is ignored") << 2 << ""
                                         << "0"
                                         << "/d/a7112_50.img" << 2 << 7112.5;
    QTest::newRow("negative factor is ignored") << 2 << ""
                                                << "-4"
                                                << "/d/a7112_50.img" << 2 << 7112.5;
    QTest::newRow("factor that is no number is ignored") << 2 << ""
                                                         << "x"
                                                         << "/d/a7112_50.img" << 2 << 7112.5;
}

void EOFSetupTest::energyFromFileName()
{
    QFETCH(int, preset);
    QFETCH(QString, pattern);
    QFETCH(QString, factor);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(double, expected);

    EOFSetup w;
    if (preset >= 0)
        w.PatternList->setCurrentIndex(preset);
    else
        finishEditing(w.Pattern, pattern);
    // The factor has to come after the pattern, because choosing or typing a pattern writes its
    // own factor into this field.
    if (!factor.isEmpty())
        w.Factor->setText(factor);
    QCOMPARE_NEAR(w.getEnergy(name, index), expected, 1e-12, 1e-9);
}

void EOFSetupTest::typedPatternIsAppendedAndSetsFactor()
{
    EOFSetup w;
    w.PatternList->setCurrentIndex(8);
    QCOMPARE(w.Pattern->text(), w.PatternList->itemText(8));
    QCOMPARE(w.Factor->text(), QStringLiteral("1000"));

    // A pattern without keV puts the factor back to 1, so the 1000 of the entry before does not
    // linger.
    finishEditing(w.Pattern, QStringLiteral("E\\d+"));
    QCOMPARE(w.PatternList->count(), 10);
    QCOMPARE(w.PatternList->currentIndex(), 9);
    QCOMPARE(w.Factor->text(), QStringLiteral("1"));

    // Typing a pattern already listed selects it rather than adding it again.
    w.Factor->setText(QStringLiteral("7"));
    // The factor of 7 set by hand is lost here: selecting another pattern replaces it even when
    // the pattern was already listed.
    finishEditing(w.Pattern, w.PatternList->itemText(3));
    QCOMPARE(w.PatternList->count(), 10);
    QCOMPARE(w.PatternList->currentIndex(), 3);
    QCOMPARE(w.Factor->text(), QStringLiteral("1"));
}

void EOFSetupTest::calculatedSeries_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("evenInEnergy");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("num");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");

    // t(8000) = 14.308084449070329, t(9000) = 12.690016092583072; file 500 lies at their mean angle,
    // E(13.4990502708267) = 8469.74380300286, well off the energy mean 8500.
    QTest::newRow("eV, angle, file 0") << 0 << false << "8000"
                                       << "1"
                                       << "9000"
                                       << "1000" << 0 << 8000.0;
    // Even in angle, the step comes from start, end and number of points, not from Delta: half way
    // from 14.308 to 12.690 degrees is 13.499. Adding Delta would give 8500.
    QTest::newRow("eV, angle, file 500") << 0 << false << "8000"
                                         << "1"
                                         << "9000"
                                         << "1000" << 500 << 8469.74380300286;
    // The number of points counts intervals, so the file that lands on the end energy has index
    // 1000, not 999.
    QTest::newRow("eV, angle, file 1000") << 0 << false << "8000"
                                          << "1"
                                          << "9000"
                                          << "1000" << 1000 << 9000.0;
    // Even in energy, Delta decides and the end does not: 8000 + 250 x 0.5 = 8125. Dividing the
    // range by the number of points would give a step of 1 and 8250.
    QTest::newRow("eV, energy") << 0 << true << "8000"
                                << "0.5"
                                << "9000"
                                << "1000" << 250 << 8125.0;
    // Start and step are in keV but the result is in eV: 8 + 500 x 0.001 = 8.5 keV, returned as
    // 8500.
    QTest::newRow("keV, energy") << 1 << true << "8"
                                 << "0.001"
                                 << "9"
                                 << "1000" << 500 << 8500.0;
    QTest::newRow("keV, angle") << 1 << false << "8"
                                << "0.001"
                                << "9"
                                << "1000" << 500 << 8469.74380300286;
    QTest::newRow("deg, file 0") << 2 << false << "20"
                                 << "0.01"
                                 << "9000"
                                 << "1000" << 0 << 5780.61248034374;
    // In degrees the series runs over the angle itself: 20 + 7 x 0.01 = 20.07 degrees. The energy
    // falls as the angle grows, so file 7 lies below file 0.
    QTest::newRow("deg, file 7") << 2 << false << "20"
                                 << "0.01"
                                 << "9000"
                                 << "1000" << 7 << 5761.278035990861;
    // File 100 is at 20 + 100 x 0.01 = 21 degrees whichever spacing button is checked.
    QTest::newRow("deg ignores even in energy") << 2 << true << "20"
                                                << "0.01"
                                                << "9000"
                                                << "1000" << 100 << 5516.916095721215;
    // Index -1 leaves the combo box without a current entry. The numbers then form a plain linear
    // series, 8000 + 5 x 2 = 8010, although even in angle is checked.
    QTest::newRow("no unit chosen") << -1 << false << "8000"
                                    << "2"
                                    << "9000"
                                    << "1000" << 5 << 8010.0;
    // 1000 eV is below hc / 2d = 1977.09 eV: its angle is -1 degree, E(-1) = -113284.4296369343.
    QTest::newRow("start without an angle") << 0 << false << "1000"
                                            << "1"
                                            << "9000"
                                            << "1000" << 0 << -113284.4296369343;
    // The start counts as 0 and the series goes on from there: 0 + 3 x 2 = 6.
    QTest::newRow("text that is no number counts 0") << 0 << true << "abc"
                                                     << "2"
                                                     << "9000"
                                                     << "1000" << 3 << 6.0;
}

void EOFSetupTest::calculatedSeries()
{
    QFETCH(int, unit);
    QFETCH(bool, evenInEnergy);
    QFETCH(QString, start);
    QFETCH(QString, delta);
    QFETCH(QString, end);
    QFETCH(QString, num);
    QFETCH(int, index);
    QFETCH(double, expected);

    EOFSetup w;
    w.FromFileNum->setChecked(true);
    w.DisplayUnit->setCurrentIndex(unit);
    (evenInEnergy ? w.EvenInEnergy : w.EvenInAngle)->setChecked(true);
    // Plain setText keeps the fields from adjusting one another, so a row may hold values that do
    // not agree, such as a step of 0.5 over 1000 points from 8000 to 9000.
    w.Start->setText(start);
    w.Delta->setText(delta);
    w.End->setText(end);
    w.NumOfPoints->setText(num);
    // The name would match the default pattern and give 7112.5, so a result taken from the wrong
    // source cannot pass.
    QCOMPARE_NEAR(w.getEnergy(QStringLiteral("/d/Fe_7112_5000.tif"), index), expected, 1e-11, 1e-9);
}

void EOFSetupTest::nonPositiveNumOfPointsNeverDivides_data()
{
    QTest::addColumn<QString>("num");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("no number") << "many";
}

void EOFSetupTest::nonPositiveNumOfPointsNeverDivides()
{
    QFETCH(QString, num);
    EOFSetup w;
    w.FromFileNum->setChecked(true);
    // The new step would be the range divided by this number, which is infinite for 0 and points
    // backwards for -5. The step already in the field stays instead.
    finishEditing(w.NumOfPoints, num);
    QCOMPARE(w.Delta->text(), QStringLiteral("1"));
    // Finishing the end field normally computes the step as well, so it needs the same guard: with
    // -5 points, (9500 - 8000) / -5 would give -300.
    finishEditing(w.End, QStringLiteral("9500"));
    QCOMPARE(w.Delta->text(), QStringLiteral("1"));

    // Even in angle with no interval: every file keeps the start energy, none becomes inf or NaN.
    for (int i : { 0, 1, 10 })
        QCOMPARE_NEAR(w.getEnergy(QString(), i), 8000.0, 1e-12, 1e-9);
    w.DisplayUnit->setCurrentIndex(1);
    // The start counts in the unit now chosen, so 8 means 8000 eV and the expected result stays
    // the same.
    w.Start->setText(QStringLiteral("8"));
    QCOMPARE_NEAR(w.getEnergy(QString(), 10), 8000.0, 1e-12, 1e-9);
}

// The rule behind the numbers is end = start + step x points. Editing the start or the step moves
// the end; editing the end or the number of points changes the step. Each edit below builds on the
// values left by the one before.
void EOFSetupTest::fieldsStayConsistent()
{
    EOFSetup w;
    finishEditing(w.End, QStringLiteral("9000"));
    QCOMPARE(w.Delta->text(), QStringLiteral("1"));
    // 8000 + 2 x 1000 = 10000.
    finishEditing(w.Delta, QStringLiteral("2"));
    QCOMPARE(w.End->text(), QStringLiteral("10000"));
    // The end stays at 10000, so the step becomes (10000 - 8000) / 500 = 4.
    finishEditing(w.NumOfPoints, QStringLiteral("500"));
    QCOMPARE(w.Delta->text(), QStringLiteral("4"));
    // The step of 4 is kept and the range moves as a whole: 7000 + 4 x 500 = 9000.
    finishEditing(w.Start, QStringLiteral("7000"));
    QCOMPARE(w.End->text(), QStringLiteral("9000"));
    // Six significant digits: (8001 - 8000) / 3.
    w.Start->setText(QStringLiteral("8000"));
    w.NumOfPoints->setText(QStringLiteral("3"));
    // Only this edit is finished, so one calculation sees all three new values. The step is stored
    // as rounded text, so three steps from 8000 reach 8000.999999 rather than 8001.
    finishEditing(w.End, QStringLiteral("8001"));
    QCOMPARE(w.Delta->text(), QStringLiteral("0.333333"));
}

void EOFSetupTest::braggAngle_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("angle");
    QTest::newRow("8000 eV") << 8000.0 << 14.308084449070329;
    QTest::newRow("lowest energy, 90 degrees") << 12398.424360387684 / (2 * 3.13553) << 90.00000000257238; // (pi / 2) / 3.1415926535 * 180
    // The sine would have to be about 1.98, so no angle exists and -1 is returned as a marker. It
    // is an ordinary number, and a caller that does not test for it calculates on with -1 degree.
    QTest::newRow("below the lowest energy") << 1000.0 << -1.0;
    QTest::newRow("zero energy") << 0.0 << -1.0;
    // NaN comes back as NaN, not as the marker. The row relies on a comparison that takes two NaN
    // values as equal, which == does not.
    QTest::newRow("not a number passes") << std::nan("") << std::nan("");
}

void EOFSetupTest::braggAngle()
{
    QFETCH(double, energy);
    QFETCH(double, angle);
    QCOMPARE_NEAR(Units::braggAngle(energy, 3.13553), angle, 1e-9, 1e-9);
}

void EOFSetupTest::referenceFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("9809, second column after Offset") << "ref9809.dat" << QVector<double> { 6606.127647008774, 6612.530299552942 };
    // These are the energies for 14.5 and 15 degrees, in that order: the list keeps the order of
    // the file and is not sorted by energy.
    QTest::newRow("plain, first column from line 2") << "refplain.dat" << QVector<double> { 7896.341069666766, 7638.873361329298 };
}

void EOFSetupTest::referenceFixtures()
{
    QFETCH(QString, file);
    QFETCH(QVector<double>, expected);
    const QString path = QFINDTESTDATA(QStringLiteral("data/") + file);
    // QFINDTESTDATA returns an empty string when the file is not found. Stopping here keeps that
    // apart from a failure to parse it.
    QVERIFY(!path.isEmpty());

    EOFSetup w;
    w.refFileSelected(path);
    QCOMPARE(w.RefFilePath->text(), path);
    // The sizes are compared first because QCOMPARE leaves the test on failure, which keeps the
    // loop within both lists.
    QCOMPARE(w.refEnergies.size(), expected.size());
    for (int k = 0; k < expected.size(); ++k)
        QCOMPARE_NEAR(w.refEnergies[k], expected[k], 1e-12, 1e-9);
}

void EOFSetupTest::referenceContents_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<double>>("angles");
    // In a plain file the first line is a heading and is skipped whatever it holds, which is why
    // the row with 15 as its one line yields no angle.
    QTest::newRow("blank lines are no angles") << QByteArray("h\n15\n\n   \n14.5\n") << QVector<double> { 15, 14.5 };
    QTest::newRow("items that are no number are skipped") << QByteArray("h\n15\nn/a\n14.5\n") << QVector<double> { 15, 14.5 };
    QTest::newRow("indented comment") << QByteArray("h\n  # 13\n15\n") << QVector<double> { 15 };
    QTest::newRow("one line only") << QByteArray("15\n") << QVector<double> {};
    QTest::newRow("empty file") << QByteArray() << QVector<double> {};
    // 9809 at the start of the first line selects the other format, where the angles begin only
    // after the Offset line. Without that line the numbers are not read as angles.
    QTest::newRow("9809 without Offset") << QByteArray("9809 X\n15 15\n14 14\n") << QVector<double> {};
    // The angle is the second column, and a line may end right after it. In the last line the
    // carriage return follows 14.5 directly and must not spoil the number.
    QTest::newRow("9809 with CRLF") << QByteArray("9809 X\r\nOffset 0\r\n1 15 2\r\n1 14.5\r\n") << QVector<double> { 15, 14.5 };
    QTest::newRow("9809 mark must start the line") << QByteArray("9809\nno Offset\nOffset\n1 15\n") << QVector<double> { 15 };
}

void EOFSetupTest::referenceContents()
{
    QFETCH(QByteArray, content);
    QFETCH(QVector<double>, angles);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ref.dat"), content);

    EOFSetup w;
    w.refEnergies = { 1, 2, 3 }; // a new file replaces the old list even when it yields nothing
    w.refFileSelected(path);
    // No row expects three angles, so a list left over from the assignment above cannot pass.
    QCOMPARE(w.refEnergies.size(), angles.size());
    // The expected energy comes from the program's own conversion, so this test is about which
    // numbers are picked from the file. The fixture rows check the conversion against fixed
    // values.
    for (int k = 0; k < angles.size(); ++k)
        QCOMPARE_NEAR(w.refEnergies[k], Units::braggEnergy(angles[k], 3.13553), 1e-12, 0);
    if (angles.isEmpty())
        QCOMPARE(w.energyFromRefFile(4), 8004.0);
}

// An index outside the list takes the nearest end: -1 gives the first energy, and 5 and above
// repeat the last one, so a series longer than its reference file still gets an energy for each
// image.
void EOFSetupTest::referenceIndexIsClamped()
{
    EOFSetup w;
    w.FromRefFile->setChecked(true);
    w.refEnergies = { 10, 20, 30, 40, 50 };
    QCOMPARE(w.getEnergy(QString(), -1), 10.0);
    QCOMPARE(w.getEnergy(QString(), 0), 10.0);
    QCOMPARE(w.getEnergy(QString(), 3), 40.0);
    for (int i : { 4, 5, 6, 7 })
        QCOMPARE(w.getEnergy(QString(), i), 50.0);
}

void EOFSetupTest::unreadableReferenceChangesNothing()
{
    QTemporaryDir dir;
    EOFSetup w;
    // A good file is loaded first so that there is a path and a list to lose.
    w.refFileSelected(QFINDTESTDATA("data/refplain.dat"));
    const QString before = w.RefFilePath->text();
    const QVector<double> energies = w.refEnergies;

    // Three ways to fail: a path that does not exist, a directory, and a device that opens but
    // never ends. Reading the last one to its end would never return, so it has to be refused or
    // limited.
    for (const QString& bad : { dir.filePath(QStringLiteral("missing.dat")), dir.path(), QStringLiteral("/dev/zero") }) {
        w.refFileSelected(bad);
        QCOMPARE(w.RefFilePath->text(), before);
        QCOMPARE(w.refEnergies, energies);
    }
}

void EOFSetupTest::sourceChoice()
{
    EOFSetup w;
    // The three sources are given different answers for the same file, so each result shows which
    // one was used: 7112.5 from the name, 7000 from the list and 103 from the series.
    w.refEnergies = { 7000 };
    w.Start->setText(QStringLiteral("100"));
    w.EvenInEnergy->setChecked(true);
    const QString name = QStringLiteral("/d/Fe_7112_5000.tif");

    QCOMPARE(w.getEnergy(name, 3), 7112.5);
    w.FromRefFile->setChecked(true);
    // Index 3 lies beyond the single entry, so the last energy is used.
    QCOMPARE(w.getEnergy(name, 3), 7000.0);
    w.FromFileNum->setChecked(true);
    // 100 + 3 x 1 = 103, with the step of 1 that a new widget starts with.
    QCOMPARE(w.getEnergy(name, 3), 103.0);
    // The three buttons exclude each other even though their panels lie between them.
    QVERIFY(!w.FromFileName->isChecked());
    QVERIFY(!w.FromRefFile->isChecked());
}

QTEST_MAIN(EOFSetupTest)
#include "EOFSetupTest.moc"
