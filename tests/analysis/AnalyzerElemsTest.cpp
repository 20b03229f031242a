// The element side of the analysis panel: rows from typed names, requests and results through
// the real worker, the correlation and the correlation maps, the setters the batch language uses.
#include "analysis/Analyzer.h"

#include "analysis/AElemsConds.h"
#include "analysis/ElemCtrl.h"
#include "common/Child.h"
#include "common/Compare.h"
#include "common/Curves.h"
#include "core/AtomicData.h"
#include "core/Globals.h"
#include "core/ScanIter.h"
#include "widgets/Kurvex.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

QStringList rowNames(const Analyzer& a)
{
    QStringList names;
    for (const ElemCtrl* row : a.elems)
        names << row->Name->text();
    return names;
}

ElemsResult resultOf(const QVector<double>& ratios, double roi = 0)
{
    ElemsResult r;
    for (double v : ratios) {
        r.elemDmut << v;
        r.elemRatio << v;
        r.elemMuAbove << v;
        r.elemMuBelow << 0;
        r.elemEdgeShift << 0;
        r.elemROI << roi;
        r.elemNROI << roi;
    }
    return r;
}

} // namespace

class AnalyzerElemsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        loadVictoreenTable();
    }
    void namesBecomeRows_data();
    void namesBecomeRows();
    void rowsAreNamedAndTabulated();
    void plotMarksTheRows();
    void requestCarriesRowsAndBackgrounds();
    void workerAnswerFillsTheRows();
    void roiShowsFiveCharacters_data();
    void roiShowsFiveCharacters();
    void edgeShiftShowsItsLeadingDigits();
    void answerForRowsRebuiltMeanwhileIsNotWritten();
    void correlationAgainstTheStandard();
    void correlationMapsFromTheRatioMaps();
    void settersFindRowsByNameOrPosition();
    void rowsStayWhileAMappingRuns();
};

void AnalyzerElemsTest::namesBecomeRows_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("sorted") << "Cu Fe,Pb-LIII" << true << QStringList { "Fe-K", "Cu-K", "Pb-LIII" };
    QTest::newRow("as typed") << "Cu Fe,Pb-LIII" << false << QStringList { "Cu-K", "Fe-K", "Pb-LIII" };
    // Equal atomic numbers may swap: the selection sort is not stable.
    QTest::newRow("equal numbers") << "Fe-K Fe-LIII C" << true << QStringList { "C-K", "Fe-LIII", "Fe-K" };
    QTest::newRow("unknown and odd tokens") << "fe Xx -Fe Fe- Fe-l3 Fe-M5" << false << QStringList { "Fe-", "Fe-l3", "Fe-M5" };
    QTest::newRow("nothing known") << " , " << true << QStringList {};
}

void AnalyzerElemsTest::namesBecomeRows()
{
    QFETCH(QString, names);
    QFETCH(bool, sorted);
    QFETCH(QStringList, rows);
    Analyzer a;
    a.setSortByANo(sorted);
    a.setTargetElements(names);
    QCOMPARE(rowNames(a), rows);
    for (int i = 0; i < a.elems.size(); ++i) {
        QCOMPARE(a.targetGroup->id(child<QRadioButton>(*a.elems[i], "MainTarget")), i);
        QCOMPARE(a.showGroup->id(child<QRadioButton>(*a.elems[i], "Show")), i);
    }
    if (!rows.isEmpty()) {
        QCOMPARE(a.targetGroup->checkedId(), 0);
        QCOMPARE(a.showGroup->checkedId(), 0);
    }
}

void AnalyzerElemsTest::rowsAreNamedAndTabulated()
{
    Analyzer a;
    a.setTargetElements("Fe-l3 Fe-M5 U");
    QCOMPARE(a.elems[0]->edge, 3); // l3 is LIII
    QCOMPARE(a.elems[1]->edge, 0); // an unknown edge name is K
    for (ElemCtrl* row : a.elems) {
        QCOMPARE(child<QLineEdit>(*row, "No")->text(), QString::number(row->z));
        QCOMPARE(child<QLineEdit>(*row, "Eng")->text(), QString::number(1000 * edgeEnergyOf(row->z, row->edge), 'g', 6));
        QCOMPARE(row->roiMap.name, row->Name->text() + " Elem Ctrl ROI");
    }
    QCOMPARE(a.elems[0]->z, 26);
    QCOMPARE(a.elems[2]->z, 92);
    QVERIFY(edgeEnergyOf(92, 0) > 100); // the table is loaded: 115.6 keV
    QCOMPARE(a.elems[1]->dmutMap.name, QString("Fe-M5 Elem Ctrl 0"));
    QCOMPARE(a.elems[1]->nroiMap.name, QString("Fe-M5 Elem Ctrl NROI"));

    // Finishing an edit rebuilds every row, even with the text unchanged: standard ratios go.
    a.elems[0]->stdRatio = 3;
    ElemCtrl* old = a.elems[0];
    QVERIFY(QMetaObject::invokeMethod(child<QLineEdit>(a, "AElemNames"), "editingFinished"));
    QVERIFY(a.elems[0] != old);
    QCOMPARE(a.elems[0]->stdRatio, 1.0);
}

void AnalyzerElemsTest::plotMarksTheRows()
{
    Analyzer a;
    QVERIFY(a.analysisPlot->edgeMarkers.isEmpty());
    a.setTargetElements("Fe Cu-K");
    const QVector<EdgeMarker>& marks = a.analysisPlot->edgeMarkers;
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks[1].name, QString("Cu-K"));
    QCOMPARE(marks[1].energy, 1000.0 * edgeEnergyOf(29, 0));
    QCOMPARE(marks[0].name, QString("Fe-K"));
    QVERIFY(marks[0].energy > 7000); // 7.112 keV
    a.setTargetElements("");
    QVERIFY(a.analysisPlot->edgeMarkers.isEmpty());
}

void AnalyzerElemsTest::requestCarriesRowsAndBackgrounds()
{
    Analyzer a;
    QSignalSpy sent(&a, &Analyzer::analyzeSpectrumElems0);
    a.requestElems(XafsSpectrum());
    QCOMPARE(sent.last().at(0).value<ElemsRequest>().target, 0); // no rows, no groups yet
    QCOMPARE(sent.last().at(0).value<ElemsRequest>().elems.size(), 0);

    a.setSortByANo(true);
    a.setTargetElements("Cu Fe Zn");
    a.selectTargetElem("2"); // Zn, a position in the sorted list
    a.setElemThreshold("Cu-K", 0.5);
    a.setElemROI("Cu-K", 8990, 9010);
    a.setElemNoNeg("Cu-K", false);
    a.setElemsDE(15);
    child<QLineEdit>(*a.elems[0], "PrePostDE")->setText("xyz"); // no number: 0
    AElemsConds* cds = child<AElemsConds>(a, "AElemsCds");
    cds->BGVDMut->setText("0.5");
    cds->BGVDMutR->setText("0.25");
    cds->BGVDE->setText("2");
    cds->BGVNROI->setText("-3");
    a.setContAccess(true);
    a.requestElems(XafsSpectrum());
    const ElemsRequest req = sent.last().at(0).value<ElemsRequest>();
    QCOMPARE(req.elems.size(), 3);
    QCOMPARE(req.target, 2);
    QCOMPARE(req.elems[1].z, 29);
    QCOMPARE(req.elems[1].thDMut, 0.5);
    QCOMPARE(req.elems[1].roiStart, 8990.0);
    QCOMPARE(req.elems[1].roiEnd, 9010.0);
    QVERIFY(!req.elems[1].noNeg);
    QVERIFY(req.elems[0].noNeg);
    QCOMPARE(req.elems[0].prePostDE, 0.0);
    QCOMPARE(req.elems[2].prePostDE, 15.0);
    QCOMPARE(req.elems[2].thDMut, 0.1);
    QCOMPARE(req.bgDMut, 0.5);
    QCOMPARE(req.bgDMutR, 0.25);
    QCOMPARE(req.bgDE, 2.0);
    QCOMPARE(req.bgROI, -1.0);
    QCOMPARE(req.bgNROI, -3.0);
    QVERIFY(req.contAccess);
}

void AnalyzerElemsTest::workerAnswerFillsTheRows()
{
    Analyzer a;
    a.setAnalysisMode(2);
    a.setTargetElements("Fe Cu");
    // A unit step at the tabulated Fe K edge on a 1 eV grid; Cu's edge lies beyond the points,
    // where the flat top extrapolates to no jump, so Cu takes the background values.
    const double e0 = 1000 * edgeEnergyOf(26, 0);
    QVector<double> xs;
    QVector<double> ys;
    for (int i = -200; i <= 200; ++i) {
        xs << e0 + i + 0.5;
        ys << (i >= 0 ? 1.0 : 0.0);
    }
    QSignalSpy done(&a, &Analyzer::analyzeElemsFinished);
    a.analyzeAndShowSpectrum(XafsSpectrum(curveOf(xs, ys), false, 0));
    QVERIFY(done.wait(5000));
    QCOMPARE(a.lastElemsResult.elemDmut.size(), 2);
    ElemCtrl* fe = a.elems[0];
    ElemCtrl* cu = a.elems[1];
    QCOMPARE(fe->dmut, 1.0);
    QCOMPARE(child<QLineEdit>(*fe, "DMuT")->text(), QString("1"));
    QCOMPARE(child<QLineEdit>(*fe, "Ratio")->text(), QString("1"));
    QCOMPARE(fe->muAbove, 1.0);
    QCOMPARE(fe->muBelow, 0.0);
    QCOMPARE(cu->dmut, 0.0);
    QCOMPARE(cu->ratio, 0.0);
    QCOMPARE(child<QLineEdit>(*cu, "ROI")->text(), QString("-1"));
    QCOMPARE(child<QLineEdit>(*cu, "NROI")->text(), QString("-1"));
}

void AnalyzerElemsTest::roiShowsFiveCharacters_data()
{
    QTest::addColumn<double>("roi");
    QTest::addColumn<QString>("shown");
    QTest::newRow("small") << 0.0123456 << "0.012";
    QTest::newRow("exponent") << 1.23457e-05 << "1.234";
    QTest::newRow("short") << 0.5 << "0.5";
}

void AnalyzerElemsTest::roiShowsFiveCharacters()
{
    QFETCH(double, roi);
    QFETCH(QString, shown);
    Analyzer a;
    a.setTargetElements("Fe");
    a.analyzeSpectrumElemsFinished(resultOf({ 1 }, roi));
    QCOMPARE(child<QLineEdit>(*a.elems[0], "ROI")->text(), shown);
    QCOMPARE(child<QLineEdit>(*a.elems[0], "NROI")->text(), shown);
}

void AnalyzerElemsTest::edgeShiftShowsItsLeadingDigits()
{
    // The edge-shift field is narrower than six digits; with the cursor left at the end it
    // showed only the tail, which reads as another number.
    Analyzer a;
    a.setTargetElements("Fe");
    ElemsResult r = resultOf({ 1 });
    r.elemEdgeShift[0] = 5.48712;
    a.analyzeSpectrumElemsFinished(r);
    const QLineEdit* de = child<QLineEdit>(*a.elems[0], "DE");
    QCOMPARE(de->text(), QString("5.48712"));
    QCOMPARE(de->cursorPosition(), 0);
}

void AnalyzerElemsTest::answerForRowsRebuiltMeanwhileIsNotWritten()
{
    Analyzer a;
    a.setTargetElements("Fe Cu Zn");
    QSignalSpy done(&a, &Analyzer::analyzeElemsFinished);
    a.analyzeSpectrumElemsFinished(resultOf({ 0.5, 0.25 })); // made for two rows
    QCOMPARE(done.count(), 1); // still answered: a mapping waits for it
    QCOMPARE(a.lastElemsResult.elemDmut.size(), 2);
    for (ElemCtrl* row : a.elems) {
        QCOMPARE(row->dmut, 0.0);
        QCOMPARE(child<QLineEdit>(*row, "DMuT")->text(), QString("0.0"));
    }
}

void AnalyzerElemsTest::correlationAgainstTheStandard()
{
    Analyzer a;
    QLineEdit* shown = child<QLineEdit>(a, "ElemsCorrelation");
    a.setTargetElements("Fe Cu");
    a.elems[0]->stdRatio = 0;
    a.elems[1]->stdRatio = 0;
    a.analyzeSpectrumElemsFinished(resultOf({ 1, 0.5 }));
    QCOMPARE(shown->text(), QString("1.0")); // no standard pattern: nothing emitted

    // One used row of ratio 2 against a standard of 1: the same direction, correlation 1.
    a.setElemUse("Cu-K", false);
    a.elems[0]->stdRatio = 1;
    a.analyzeSpectrumElemsFinished(resultOf({ 2, 0.5 }));
    QCOMPARE(a.correlation, 1.0);
    QCOMPARE(shown->text(), QString("1"));
    QVERIFY(a.corAbove);
    QCOMPARE(shown->styleSheet(), QString("background-color: rgb(211, 255, 241);"));

    // A correlation equal to the threshold is not above it.
    a.setCorrelation(a.corTh);
    QVERIFY(!a.corAbove);
    QCOMPARE(shown->styleSheet(), QString("background-color: rgb(176, 192, 192);"));

    // Set STD takes the current ratios as the standard; the threshold edit is rewritten.
    a.setElemsStd();
    QCOMPARE(a.elems[0]->stdRatio, 2.0);
    QCOMPARE(child<QLineEdit>(*a.elems[1], "StdRatio")->text(), QString("0.5"));
    QLineEdit* th = child<QLineEdit>(a, "CorTh");
    QCOMPARE(th->text(), QString("0.999"));
    th->setText("0.95000");
    QVERIFY(QMetaObject::invokeMethod(th, "editingFinished"));
    QCOMPARE(th->text(), QString("0.95"));
    QCOMPARE(a.corTh, 0.95);
}

void AnalyzerElemsTest::correlationMapsFromTheRatioMaps()
{
    Analyzer a;
    QLabel* progress = child<QLabel>(a, "ElemsProgress");
    QCOMPARE(progress->text(), QString("100.00")); // the construction's rebuild, with no rows
    a.setTargetElements("Fe Cu");
    // A 3 x 1 area of single-pixel blocks, as an element mapping leaves it.
    ScanIter s;
    s.setup(3, 1, 0, 0, QRectF(0, 0, 3, 1), 1, 1);
    for (Analyzed2DRes* m : { &a.elemsCorMap, &a.elemsCorThMap, &a.elems[0]->ratioMap, &a.elems[1]->ratioMap })
        m->resetArea(s);
    // Ratio patterns (Fe, Cu) per block: (1, 1), (1, 0), (0, 0); the standard is (1, 1).
    a.elems[0]->ratioMap.setData(0, 0, 0, 0, 1);
    a.elems[1]->ratioMap.setData(0, 0, 0, 0, 1);
    a.elems[0]->ratioMap.setData(1, 0, 0, 0, 1);
    QSignalSpy changed(&a, &Analyzer::changedSelection);
    QTest::mouseClick(child<QPushButton>(a, "ReCalcCor"), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(a.elemsCorMap.valueAt(0, 0), 1.0);
    QCOMPARE_NEAR(a.elemsCorMap.valueAt(1, 0), 1 / std::sqrt(2.0), 1e-15, 0); // cosine of 45 degrees
    QCOMPARE(a.elemsCorMap.valueAt(2, 0), 0.0);
    QCOMPARE(a.elemsCorThMap.valueAt(0, 0), 1.0);
    QCOMPARE(a.elemsCorThMap.valueAt(1, 0), 0.0);
    QVERIFY(a.elemsCorMap.imageValid && a.elemsCorThMap.imageValid);
    QCOMPARE(progress->text(), QString("100.00"));
}

void AnalyzerElemsTest::settersFindRowsByNameOrPosition()
{
    Analyzer a;
    a.setTargetElements("Fe Cu Zn");
    QSignalSpy changed(&a, &Analyzer::changedSelection);

    a.selectShowElem("Zn-K");
    QCOMPARE(a.showGroup->checkedId(), 2);
    a.selectShowElem("7"); // no such row: nothing checked, still emitted
    QCOMPARE(a.showGroup->checkedId(), 2);
    QCOMPARE(changed.count(), 2);

    a.selectTargetElem("7"); // nothing at all
    QCOMPARE(changed.count(), 2);
    QCOMPARE(a.targetGroup->checkedId(), 0);
    a.selectTargetElem("Cu-K");
    QCOMPARE(a.targetGroup->checkedId(), 1);
    QCOMPARE(changed.count(), 3);

    a.setElemUse("zn-k", false); // names match exactly; the text reads as position 0
    QVERIFY(!child<QCheckBox>(*a.elems[0], "Use")->isChecked());
    a.setElemUse("-1", false);
    QVERIFY(child<QCheckBox>(*a.elems[2], "Use")->isChecked());

    a.selectElemsImage(9);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(a.elemsImgGroup->checkedId(), 0);
    a.selectElemsImage(7);
    QCOMPARE(a.elemsImgGroup->checkedId(), 7);
}

void AnalyzerElemsTest::rowsStayWhileAMappingRuns()
{
    Analyzer a;
    a.setTargetElements("Fe");
    ElemCtrl* row = a.elems[0];
    a.setContAccess(true);
    a.setTargetElements("Cu Zn");
    QCOMPARE(a.elems.size(), 1);
    QVERIFY(a.elems[0] == row);
    a.setContAccess(false);
    a.setTargetElements("Cu Zn");
    QCOMPARE(rowNames(a), (QStringList { "Cu-K", "Zn-K" }));
}

QTEST_MAIN(AnalyzerElemsTest)
#include "AnalyzerElemsTest.moc"
