/*
 * Checks that the save options form stays consistent whether its setters or mouse clicks drive it.
 * Each test builds its own form, so nothing carries over from one to the next, and reads the
 * outcome from the form's public child widgets. The form is never shown, which does not matter for
 * the checked and enabled states.
 */
#include "mainwindow/SaveDataCfg.h"

#include <QtTest>

class SaveDataCfgTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void saveAsSwitchesThePanels();
    void scaleSettersWriteSixDigits_data();
    void scaleSettersWriteSixDigits();
    void textPairsAreIndependent();
};

void SaveDataCfgTest::startState()
{
    SaveDataCfg w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Save Data Configuration"));
    QVERIFY(w.SaveAsTiff->isChecked());
    QVERIFY(!w.SaveAsTextData->isChecked());
    QVERIFY(w.TiffFixedScale->isChecked());
    QCOMPARE(w.TiffScaleMin->text(), QStringLiteral("0"));
    QCOMPARE(w.TiffScaleMax->text(), QStringLiteral("10"));
    QVERIFY(w.TiffAsAnalyzed->isChecked());
    // Both pairs start checked although the four buttons share one parent.
    QVERIFY(w.DataCommaSeparated->isChecked());
    QVERIFY(w.DataXYVal->isChecked());
    QVERIFY(w.TiffCfg->isEnabled());
    QVERIFY(!w.TextCfg->isEnabled());
}

void SaveDataCfgTest::saveAsSwitchesThePanels()
{
    SaveDataCfg w;
    w.setSaveAsText();
    QVERIFY(w.SaveAsTextData->isChecked());
    QVERIFY(!w.SaveAsTiff->isChecked());
    QVERIFY(w.TextCfg->isEnabled());
    QVERIFY(!w.TiffCfg->isEnabled());
    // Back to TIFF first, so that the click further down has a real change of format to make.
    w.setSaveAsTiff();
    QVERIFY(w.TiffCfg->isEnabled());
    QVERIFY(!w.TextCfg->isEnabled());
    // A click works the same way, and the options of the greyed panel keep their values.
    w.setSaveTiffScaleFixed(false);
    QTest::mouseClick(w.SaveAsTextData, Qt::LeftButton);
    QVERIFY(w.TextCfg->isEnabled());
    QVERIFY(!w.TiffFixedScale->isChecked());
}

// Six significant digits, not six decimals: 1234.5678 becomes 1234.57. An exponent below -4 or of
// at least 6 switches to scientific form, so 12345678 (exponent 7) becomes 1.23457e+07.
void SaveDataCfgTest::scaleSettersWriteSixDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 0.0000001 << "1e-07";
    QTest::newRow("rounded") << 1234.5678 << "1234.57";
    QTest::newRow("large") << 12345678.0 << "1.23457e+07";
    QTest::newRow("negative") << -2.5 << "-2.5";
}

void SaveDataCfgTest::scaleSettersWriteSixDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    SaveDataCfg w;
    w.setSaveTiffScaleMin(value);
    w.setSaveTiffScaleMax(value);
    QCOMPARE(w.TiffScaleMin->text(), text);
    QCOMPARE(w.TiffScaleMax->text(), text);
}

void SaveDataCfgTest::textPairsAreIndependent()
{
    SaveDataCfg w;
    // The text panel starts disabled, and a disabled widget drops mouse clicks, so text must be
    // chosen before the separator is clicked.
    w.setSaveAsText();
    // Moves the layout off its initial choice; otherwise a click that reset it would go unnoticed.
    w.setSaveTextAsValValVal();
    QTest::mouseClick(w.DataSpaceSeparated, Qt::LeftButton);
    QVERIFY(w.DataSpaceSeparated->isChecked());
    QVERIFY(!w.DataCommaSeparated->isChecked());
    QVERIFY(w.DataValValVal->isChecked());
    w.setSaveTextAsXYVal();
    QVERIFY(w.DataXYVal->isChecked());
    QVERIFY(w.DataSpaceSeparated->isChecked());
    w.setSaveTextAsCSV();
    QVERIFY(w.DataCommaSeparated->isChecked());
    QVERIFY(w.DataXYVal->isChecked());
    // Text is still the chosen format here: the setter reaches an option of the disabled panel
    // too.
    w.setSaveTiffAsAnalyzed(false);
    QVERIFY(!w.TiffAsAnalyzed->isChecked());
}

QTEST_MAIN(SaveDataCfgTest)
#include "SaveDataCfgTest.moc"
