// Which result map the analysis panel designates, and the display scales of its maps.
#include "analysis/Analyzer.h"

#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "common/Child.h"
#include "core/AtomicData.h"
#include "core/Globals.h"
#include "widgets/ColorBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Every test function builds its own Analyzer, so no selection, row or scale carries over from one
// to the next; only the globals outlive a test.
class AnalyzerMapsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function, so the globals and the Victoreen
    // table are ready before any panel is built.
    void initTestCase()
    {
        initGlobals();
        loadVictoreenTable();
    }
    void lcfModeDesignatesARowMap();
    void residualModeNeedsAnImage();
    void selectImageChecksByIdAndAlwaysEmits();
    void elementModeFollowsTheShownRow_data();
    void elementModeFollowsTheShownRow();
    void scaleEditsReachTheirKindOfMap();
    void fixedScaleSwitchesEveryMapButTheCorrelations();
    void nonFiniteScaleTextKeepsTheScale_data();
    void nonFiniteScaleTextKeepsTheScale();
};

void AnalyzerMapsTest::lcfModeDesignatesARowMap()
{
    Analyzer a;
    QSignalSpy changed(&a, &Analyzer::changedSelection);
    // A new panel starts in LCF mode on row 0 with image type 0, and the type picks the map within
    // the row.
    QVERIFY(a.currentResultMap() == a.lcfRefs[0]->maps[0]);
    a.setImageType(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(a.imageType(), 1);
    QVERIFY(a.currentResultMap() == a.lcfRefs[0]->maps[1]);
    a.setImageType(1); // already checked
    a.setImageType(2); // no such type
    QCOMPARE(changed.count(), 1);
    QCOMPARE(a.imageType(), 1);
    // The image type stays 1 across a change of row, so row 2 gives its second map.
    a.selectImage(2);
    QVERIFY(a.currentResultMap() == a.lcfRefs[2]->maps[1]);
    // Ids 0 to 3 are the four rows and the three residual radios follow as 4, 5 and 6. Id 5 is
    // therefore no row, and LCF mode has no map for it.
    a.selectImage(5); // ShowRest
    QVERIFY(a.currentResultMap() == nullptr);
}

void AnalyzerMapsTest::residualModeNeedsAnImage()
{
    Analyzer a;
    a.setAnalysisMode(1);
    QVERIFY(a.currentResultMap() == nullptr); // a row's Show radio is checked
    a.selectImage(4);
    QVERIFY(child<QRadioButton>(a, "ShowDMuT")->isChecked());
    QVERIFY(a.currentResultMap() == nullptr); // "a2d DMut" has no image yet
    // Generating the image is enough: the same selection now yields the map without being made
    // again.
    a.raDMutMap.genImg();
    QVERIFY(a.currentResultMap() == &a.raDMutMap);
    a.raRatioMap.genImg();
    a.selectImage(6);
    QVERIFY(a.currentResultMap() == &a.raRatioMap);

    // With a fifth row the three radios move up by one.
    QMetaObject::invokeMethod(&a, "addNewRef");
    a.selectImage(5);
    QVERIFY(child<QRadioButton>(a, "ShowDMuT")->isChecked());
    QVERIFY(a.currentResultMap() == &a.raDMutMap);
    // Id 4 meant ShowDMuT before the row was added and now means the fifth row, which designates
    // nothing in residual mode.
    a.selectImage(4);
    QVERIFY(a.lcfRefs[4]->Show->isChecked());
    QVERIFY(a.currentResultMap() == nullptr);
}

void AnalyzerMapsTest::selectImageChecksByIdAndAlwaysEmits()
{
    Analyzer a;
    QSignalSpy changed(&a, &Analyzer::changedSelection);
    // No button has id 99, so row 0 stays checked, yet the signal still goes out.
    a.selectImage(99);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(a.refSelGroup->checkedId(), 0);
    // A user's click on a row's Show radio tells the main window too.
    a.lcfRefs[1]->Show->click();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(a.refSelGroup->checkedId(), 1);
}

void AnalyzerMapsTest::elementModeFollowsTheShownRow_data()
{
    // The two correlation maps sit at types 2 and 3, so later types are two ahead of their kind:
    // type 4 is kind 2, type 8 is kind 6.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind"); // of the shown row's maps; -1 the correlation map, -2 the thresholded one
    QTest::newRow("dmut") << 0 << 0;
    QTest::newRow("normalised dmut") << 1 << 1;
    QTest::newRow("correlation") << 2 << -1;
    QTest::newRow("thresholded correlation") << 3 << -2;
    QTest::newRow("mu above") << 4 << 2;
    QTest::newRow("mu below") << 5 << 3;
    QTest::newRow("edge shift") << 6 << 4;
    QTest::newRow("ROI") << 7 << 5;
    QTest::newRow("normalised ROI") << 8 << 6;
}

void AnalyzerMapsTest::elementModeFollowsTheShownRow()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    Analyzer a;
    a.setAnalysisMode(2);
    a.selectElemsImage(type);
    // The correlation maps belong to the panel rather than to an element row, so the null check is
    // limited to the kinds that need a row.
    if (kind >= 0)
        QVERIFY(a.currentResultMap() == nullptr); // no element rows yet
    a.setTargetElements("Fe Cu");
    // Choosing the second element shows that the map comes from the shown row and not simply from
    // the first.
    a.selectShowElem("Cu-K");
    Analyzed2DRes* expected = kind == -1 ? &a.elemsCorMap : kind == -2 ? &a.elemsCorThMap : a.elems[1]->map(kind);
    QVERIFY(a.currentResultMap() == expected);
}

void AnalyzerMapsTest::scaleEditsReachTheirKindOfMap()
{
    Analyzer a;
    a.setTargetElements("Fe");
    QSignalSpy changed(&a, &Analyzer::changedSelection);
    // setText does not emit editingFinished, so this text takes effect only when the setter below
    // applies the scales to all the maps.
    child<QLineEdit>(a, "RatioScaleMax")->setText("abc"); // no number: applied as 0
    a.setDMutScaleMax(2.5);
    QCOMPARE(child<QLineEdit>(a, "DMutScaleMax")->text(), QString("2.5"));
    QCOMPARE(changed.count(), 1);
    for (LCFReference* row : a.lcfRefs) {
        QCOMPARE(row->maps[0]->fixedMax, 2.5);
        QCOMPARE(row->maps[1]->fixedMax, 0.0);
        QVERIFY(row->maps[0]->imageValid);
    }
    QCOMPARE(a.raDMutMap.fixedMax, 2.5);
    QCOMPARE(a.raRestMap.fixedMax, 2.5);
    QCOMPARE(a.raRatioMap.fixedMax, 0.0);
    // Element maps take the DMut range for every kind, the normalised ones included; a 0 here
    // would have come from the ratio field.
    for (int k = 0; k < ElemsResult::kinds; ++k)
        QCOMPARE(a.elems[0]->map(k)->fixedMax, 2.5);
    QCOMPARE(a.elemsCorMap.fixedMax, -1e300); // never given a fixed range
}

void AnalyzerMapsTest::fixedScaleSwitchesEveryMapButTheCorrelations()
{
    // Declared before the panel, the bar is destroyed after it.
    ColorBar bar;
    ColorScale* const saved = mainColorBar;
    mainColorBar = &bar;
    Analyzer a;
    a.setTargetElements("Fe Cu");
    child<QLineEdit>(a, "DMutScaleMin")->setText("0.25");
    child<QLineEdit>(a, "RatioScaleMax")->setText("0.75");
    QSignalSpy changed(&a, &Analyzer::changedSelection);
    // The switch picks up both edited texts: 0.75 reaches the rows' second maps as maximum, 0.25
    // the element maps as minimum.
    a.setFixedScale(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(a.lcfRefs[3]->maps[1]->fixedScale);
    QCOMPARE(a.lcfRefs[3]->maps[1]->fixedMax, 0.75);
    QVERIFY(a.raRatioMap.fixedScale);
    QVERIFY(a.elems[1]->nroiMap.fixedScale);
    QCOMPARE(a.elems[1]->nroiMap.fixedMin, 0.25);
    QVERIFY(!a.elemsCorMap.fixedScale);
    QVERIFY(!a.elemsCorThMap.fixedScale);
    // The bar ends on the last map of the walk: the last element row's last map.
    QCOMPARE(bar.bottomValue, 0.25);
    // The DMut maximum was not edited, so the bar's top is that field's initial 1; 0.75 would mean
    // the walk had ended on a ratio map.
    QCOMPARE(bar.topValue, 1.0);
    a.setFixedScale(true); // unchanged: no new walk
    QCOMPARE(changed.count(), 1);
    a.setFixedScale(false);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!a.elems[1]->nroiMap.fixedScale);
    QCOMPARE(bar.bottomValue, 1e300); // its own (empty) data range again
    mainColorBar = saved;
}

// The macro supplies main with the application object that widgets need. The moc include has to be
// here because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(AnalyzerMapsTest)
#include "AnalyzerMapsTest.moc"

void AnalyzerMapsTest::nonFiniteScaleTextKeepsTheScale_data()
{
    // Unlike "abc", which converts to 0 and is applied, these texts convert to an infinity or a
    // NaN.
    QTest::addColumn<QString>("text");
    QTest::newRow("inf") << "inf";
    QTest::newRow("-inf") << "-inf";
    QTest::newRow("nan") << "nan";
    QTest::newRow("overflow") << "1e999";
}

void AnalyzerMapsTest::nonFiniteScaleTextKeepsTheScale()
{
    QFETCH(QString, text);
    Analyzer a;
    // A value other than the initial 1 makes a kept scale distinguishable from a reset one.
    a.setDMutScaleMax(2.5);
    QLineEdit* edit = child<QLineEdit>(a, "DMutScaleMax");
    edit->setText(text);
    // This must be registered before the signal is emitted, and the test also fails if the message
    // never arrives.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("display scale max .* is not a finite number, kept"));
    emit edit->editingFinished();
    QCOMPARE(a.lcfRefs[0]->maps[0]->fixedMax, 2.5);
    QCOMPARE(a.raDMutMap.fixedMax, 2.5);
}
