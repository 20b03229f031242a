/*
 * Exercises one LCFReference row as a widget on its own: the tests load small step spectra through
 * its file chooser XFS, edit its fields or call setStd, then check its public values, its texts
 * and the signals it sent. A successful load analyses the spectrum and emits newFileSelected,
 * while a finished edit of DeltaE emits newDeltaE and sets shift and eCorr but leaves e0 alone.
 * The shift counts at the moment a file is read, so the order of edit and load matters. Each test
 * builds its own rows and files, so no state passes between tests.
 */
#include "analysis/LCFReference.h"

#include "common/ReferenceFiles.h"
#include "common/TextFiles.h"
#include "core/Analyzed2DRes.h"
#include "widgets/Kurvex.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// A step at `at` eV on a 10 eV grid: the jump is 1 with either background model.
QString writeStep(const QTemporaryDir& dir, const QString& name, int at) { return writeStepSpectrum(dir.filePath(name), at, 10); }

} // namespace

class LCFReferenceTest : public QObject {
    Q_OBJECT
private slots:
    void constructionSetsUpMapsAndShift();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row added
    // there, so renaming one of the two means renaming both.
    void newFileAnalysesAndRepaintsThePlot_data();
    void newFileAnalysesAndRepaintsThePlot();
    void unreadableFileKeepsTheLoadedReference_data();
    void unreadableFileKeepsTheLoadedReference();
    void useBoxDecidesWhetherThePlotDrawsIt();
    void deltaEMovesTheReferenceWithoutReanalysis_data();
    void deltaEMovesTheReferenceWithoutReanalysis();
    void togglingVictoreenKeepsTheShownValues();
    void setStdChoosesTheBackgroundModel_data();
    void setStdChoosesTheBackgroundModel();
    void setStdLoadsUsesAndShifts();
    void resultFieldsFormat_data();
    void resultFieldsFormat();
};

void LCFReferenceTest::constructionSetsUpMapsAndShift()
{
    LCFReference row;
    QCOMPARE(row.maps.size(), 2);
    QCOMPARE(row.maps[0]->name, QString("LCF Ref 1"));
    QCOMPARE(row.maps[1]->name, QString("LCF Ref 2"));
    QVERIFY(row.shifted);
    QCOMPARE(row.shift, 0.0);
    QCOMPARE(row.eCorr, 0.0);
    QCOMPARE(row.ratio, 0.0);
    // The row is never shown here, so isVisible() would be false; isVisibleTo() asks whether the
    // box would appear if the row did.
    QVERIFY(row.XFS->Use->isVisibleTo(&row));
    QVERIFY(row.IsVictreen->isChecked());
}

void LCFReferenceTest::newFileAnalysesAndRepaintsThePlot_data()
{
    QTest::addColumn<bool>("victoreen");
    QTest::newRow("straight lines") << false;
    QTest::newRow("Victoreen") << true;
}

void LCFReferenceTest::newFileAnalysesAndRepaintsThePlot()
{
    QFETCH(bool, victoreen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = writeStep(dir, "step.txt", 6000);

    LCFReference row;
    // The model is chosen before the load, so that this one load has to give the expected values
    // with either setting.
    row.IsVictreen->setChecked(victoreen);
    Kurvex plot;
    // The plot keeps a pointer to the row. As the row is declared first, it is destroyed last and
    // the pointer stays good for the plot's whole life.
    plot.others << &row;
    connect(&row, &LCFReference::newFileSelected, &plot, &Kurvex::update);
    QSignalSpy repainted(&plot, &Kurvex::updated);

    row.XFS->load(name); // as the chooser's dialog does
    QCOMPARE(row.points.size(), 201);
    QCOMPARE(row.doubleNormalizedPreBase.size(), 201);
    // The edge lies half a grid step below the first raised point: 6000 - 10 / 2 = 5995.
    QCOMPARE(row.MidE->text(), QString("5995"));
    QCOMPARE(row.DMut->text(), QString("1"));
    // One load must lead to exactly one repaint, passed from newFileSelected through update to
    // updated.
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(plot.others[0]->e0, 5995.0);
}

void LCFReferenceTest::unreadableFileKeepsTheLoadedReference_data()
{
    QTest::addColumn<QString>("content"); // empty: the file does not exist
    QTest::newRow("missing file") << QString();
    QTest::newRow("no number in it") << QString("energy mu\nnot a spectrum\n");
}

void LCFReferenceTest::unreadableFileKeepsTheLoadedReference()
{
    QFETCH(QString, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = writeStep(dir, "good.txt", 6000);
    const QString bad = dir.filePath("bad.txt");
    if (!content.isEmpty())
        QVERIFY(writeBytes(bad, content.toLatin1()));

    LCFReference row;
    row.XFS->load(good);
    // The spy starts after the good load, so its count covers the failing load alone.
    QSignalSpy loaded(&row, &LCFReference::newFileSelected);
    row.XFS->load(bad);
    // Nothing of the loaded reference is lost, and the chooser names the file the row holds.
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(row.points.size(), 201);
    QCOMPARE(row.doubleNormalizedPreBase.size(), 201);
    QCOMPARE(row.e0, 5995.0);
    QCOMPARE(row.MidE->text(), QString("5995"));
    // The bad path must not stay in the chooser, or its text would disagree with the points still
    // held.
    QCOMPARE(row.XFS->Selected->text(), good);
    QVERIFY(row.XFS->fileChosen);

    // A row that never held a reference stays without a chosen file, so no fit counts it.
    LCFReference empty;
    empty.XFS->load(bad);
    QVERIFY(!empty.XFS->fileChosen);
    QVERIFY(empty.XFS->Selected->text().isEmpty());
    QCOMPARE(empty.points.size(), 0);
}

void LCFReferenceTest::useBoxDecidesWhetherThePlotDrawsIt()
{
    LCFReference row;
    QVERIFY(row.use);
    // The box starts checked, so it is cleared first; setting a checked box again would emit no
    // signal and test nothing.
    row.XFS->Use->setChecked(false);
    QVERIFY(!row.use);
    row.XFS->Use->setChecked(true);
    QVERIFY(row.use);
}

void LCFReferenceTest::deltaEMovesTheReferenceWithoutReanalysis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("shift");
    QTest::newRow("number") << "5" << 5.0;
    // Text that is no number counts as a shift of 0 and does not leave the previous shift in
    // force.
    QTest::newRow("no number") << "abc" << 0.0;
}

void LCFReferenceTest::deltaEMovesTheReferenceWithoutReanalysis()
{
    QFETCH(QString, text);
    QFETCH(double, shift);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LCFReference row;
    row.XFS->load(writeStep(dir, "step.txt", 6000));
    row.shift = 99; // shows that the edit writes both
    row.eCorr = 99;
    QSignalSpy edited(&row, &LCFReference::newDeltaE);
    row.DeltaE->setText(text);
    // setText() does not emit editingFinished, so the signal is raised by hand to stand for the
    // user leaving the field.
    QVERIFY(QMetaObject::invokeMethod(row.DeltaE, "editingFinished"));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(row.shift, shift);
    QCOMPARE(row.eCorr, shift);
    QCOMPARE(row.e0, 5995.0); // the derived spectra stay those of the last analysis
}

void LCFReferenceTest::togglingVictoreenKeepsTheShownValues()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LCFReference row;
    row.XFS->load(writeStep(dir, "step.txt", 6000));
    // Marker texts that no analysis would produce: if the toggle rewrote either field, the marker
    // would be gone.
    row.DMut->setText("shown");
    row.MidE->setText("shown");
    QSignalSpy loaded(&row, &LCFReference::newFileSelected);
    // The box is checked in a new row, so clearing it is a real change of state.
    row.IsVictreen->setChecked(false);
    QCOMPARE(row.DMut->text(), QString("shown"));
    QCOMPARE(row.MidE->text(), QString("shown"));
    QCOMPARE(loaded.count(), 0);
}

void LCFReferenceTest::setStdChoosesTheBackgroundModel_data()
{
    QTest::addColumn<QString>("isVic");
    QTest::addColumn<bool>("checked");
    // The argument is text: an empty one, "vic" in either case and the positive numbers select
    // Victoreen, while zero, a negative number and another word select straight lines.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("vic") << "vic" << true;
    QTest::newRow("VIC") << "VIC" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("no") << "no" << false;
}

void LCFReferenceTest::setStdChoosesTheBackgroundModel()
{
    QFETCH(QString, isVic);
    QFETCH(bool, checked);
    LCFReference row;
    // Starts from the opposite state, so the check passes only if setStd really sets the box,
    // including when it has to clear it.
    row.IsVictreen->setChecked(!checked);
    row.setStd(true, 0, QString(), isVic);
    QCOMPARE(row.IsVictreen->isChecked(), checked);
}

void LCFReferenceTest::setStdLoadsUsesAndShifts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = writeStep(dir, "step.txt", 6000);
    LCFReference row;
    row.DeltaE->setText("10");
    // Commits a shift of 10 before the load. It differs from the 2.5 given to setStd, so e0 tells
    // which of the two was in force when the file was read: 5995 - 10 = 5985, against 5992.5 had
    // the new shift been set first.
    QVERIFY(QMetaObject::invokeMethod(row.DeltaE, "editingFinished"));
    QSignalSpy loaded(&row, &LCFReference::newFileSelected);
    QSignalSpy edited(&row, &LCFReference::newDeltaE);

    row.setStd(false, 2.5, name, "0");
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(edited.count(), 0); // no refit follows
    // The file was analysed with the shift set when it was read (10 eV): readers see x - 10.
    QCOMPARE(row.e0, 5985.0);
    // A reference that is not to be used is still loaded and analysed; only the box and the flag
    // behind it are cleared.
    QVERIFY(!row.XFS->Use->isChecked());
    QVERIFY(!row.use);
    QCOMPARE(row.shift, 2.5);
    QCOMPARE(row.eCorr, 2.5);
    QCOMPARE(row.DeltaE->text(), QString("2.5"));
    QCOMPARE(row.XFS->Selected->text(), name);
}

void LCFReferenceTest::resultFieldsFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("t");
    // R shows the value as a percentage with two decimals, padded on the left to five characters,
    // so 0.05 becomes " 5.00". T shows the plain value with up to six significant digits, so
    // 0.123456789 becomes 0.123457.
    QTest::newRow("0.4567") << 0.4567 << "45.67"
                            << "0.4567";
    QTest::newRow("0.05") << 0.05 << " 5.00"
                          << "0.05";
    QTest::newRow("1.5") << 1.5 << "150.00"
                         << "1.5";
    QTest::newRow("0.123456789") << 0.123456789 << "12.35"
                                 << "0.123457";
}

void LCFReferenceTest::resultFieldsFormat()
{
    QFETCH(double, value);
    QFETCH(QString, r);
    QFETCH(QString, t);
    LCFReference row;
    row.setRatio(value);
    row.setMut(value);
    // The stored ratio keeps full precision; rounding touches only the text.
    QCOMPARE(row.ratio, value);
    QCOMPARE(row.R->text(), r);
    QCOMPARE(row.T->text(), t);
}

// Creates the application object that must exist before any widget is built. The .moc include
// below is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LCFReferenceTest)
#include "LCFReferenceTest.moc"
