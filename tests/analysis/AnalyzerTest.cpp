// The analysis panel's LCF side: its rows, its requests to the real fitting worker and what the
// answers write.
#include "analysis/Analyzer.h"

#include "analysis/LCFReference.h"
#include "common/Child.h"
#include "common/Compare.h"
#include "common/Curves.h"
#include "common/ReferenceFiles.h"
#include "widgets/Kurvex.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Steps from 0 to 1 on a 5 eV grid from 5000 to 7000 eV. Mixing two such references linearly
// gives a sample whose normalised curve is the same mix of theirs, because every background is
// flat (0 below both steps, 1 above): the LCF fractions are the mixing weights exactly.
double step(int e, int at) { return e >= at ? 1.0 : 0.0; }

QString writeStep(const QTemporaryDir& dir, const QString& name, int at) { return writeStepSpectrum(dir.filePath(name), at, 5); }

XafsSpectrum mix(double a, double b)
{
    QVector<double> xs;
    QVector<double> ys;
    for (int e = 5000; e <= 7000; e += 5) {
        xs << e;
        ys << a * step(e, 6000) + b * step(e, 6020);
    }
    return XafsSpectrum(curveOf(xs, ys), false, 0);
}

} // namespace

class AnalyzerTest : public QObject {
    Q_OBJECT
private slots:
    void constructionBuildsFourRows();
    void addRefAppendsARowAndMovesTheMapIds();
    void cursorSpectraAreFittedInOrder();
    void mappingAnswersLeaveTheRowsAndPlot();
    void answerWithoutFitOnlyCounts();
    void residualModeSendsNothing();
    void editedDeltaERefitsExceptDuringAMapping();
    void setters();
    void setLCFStdConfiguresOneRow();
    void fitsMatchAnIndependentLeastSquares_data();
    void fitsMatchAnIndependentLeastSquares();

private:
    QTemporaryDir dir;
    // Loads the two step references into rows 0 and 1 with straight-line backgrounds.
    void loadReferences(Analyzer& a)
    {
        a.setLCFStd(0, true, 0, writeStep(dir, "a.txt", 6000), "0");
        a.setLCFStd(1, true, 0, writeStep(dir, "b.txt", 6020), "0");
    }
};

void AnalyzerTest::constructionBuildsFourRows()
{
    Analyzer a;
    QCOMPARE(a.windowTitle(), QString("Analyzer"));
    QCOMPARE(a.analysisPlot->windowTitle(), QString("Analyzing Spectrum"));
    QCOMPARE(a.lcfRefs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(a.lcfRefs[i]->XFS->Select->text(), QString("Select Ref%1").arg(i + 1));
        QCOMPARE(a.lcfRefs[i]->XFS->Use->isChecked(), i < 2);
        QCOMPARE(a.lcfRefs[i]->use, i < 2);
        QCOMPARE(a.refSelGroup->id(a.lcfRefs[i]->Show), i);
    }
    QVERIFY(a.lcfRefs[0]->Show->isChecked());
    QVERIFY(child<QRadioButton>(a, "DoMLCFA")->isChecked());
    QCOMPARE(a.refSelGroup->id(child<QRadioButton>(a, "ShowDMuT")), 4);
    QCOMPARE(a.refSelGroup->id(child<QRadioButton>(a, "ShowRatio")), 6);
    // The fitted curve is the plot's first further spectrum and has the only pen.
    QCOMPARE(a.analysisPlot->others.size(), 5);
    QVERIFY(a.analysisPlot->others[0] == &a.fittedSpectrum);
    for (int i = 0; i < 4; ++i)
        QVERIFY(a.analysisPlot->others[i + 1] == a.lcfRefs[i]);
    QCOMPARE(a.analysisPlot->pens.size(), 1);
    QCOMPARE(a.analysisPlot->pens[0].color(), QColor(255, 128, 192));
    QCOMPARE(a.analysisPlot->pens[0].width(), 2);
    QCOMPARE(a.mapsPerRef, 2);
    QCOMPARE(a.raDMutMap.name, QString("a2d DMut"));
    QCOMPARE(a.raRestMap.name, QString("a2d Rest"));
    QCOMPARE(a.raRatioMap.name, QString("a2d Rati"));
    QCOMPARE(a.elemsCorMap.name, QString("a2d ElemsCor"));
    QCOMPARE(a.elemsCorThMap.name, QString("a2d ElemsCorTh"));
    QVERIFY(!a.contAccess);
}

void AnalyzerTest::addRefAppendsARowAndMovesTheMapIds()
{
    Analyzer a;
    const int h = a.height();
    QTest::mouseClick(child<QPushButton>(a, "AddRef"), Qt::LeftButton);
    QCOMPARE(a.lcfRefs.size(), 5);
    LCFReference* row = a.lcfRefs[4];
    QCOMPARE(row->XFS->Select->text(), QString("Select Ref5"));
    QVERIFY(!row->XFS->Use->isChecked());
    QCOMPARE(a.refSelGroup->id(row->Show), 4);
    QCOMPARE(a.refSelGroup->id(child<QRadioButton>(a, "ShowDMuT")), 5);
    QCOMPARE(a.refSelGroup->id(child<QRadioButton>(a, "ShowRest")), 6);
    QCOMPARE(a.refSelGroup->id(child<QRadioButton>(a, "ShowRatio")), 7);
    QCOMPARE(a.height(), h + 22);
    QVERIFY(a.analysisPlot->others.last() == row);
    // Loading its file repaints the plot.
    QSignalSpy repainted(a.analysisPlot, &Kurvex::updated);
    row->XFS->load(writeStep(dir, "c.txt", 6010));
    QCOMPARE(repainted.count(), 1);
}

void AnalyzerTest::cursorSpectraAreFittedInOrder()
{
    Analyzer a;
    loadReferences(a);
    QSignalSpy done(&a, &Analyzer::finished);
    QSignalSpy sent(&a, &Analyzer::analyzeSpectrum0);
    // Three spectra in quick succession: every one is answered, in order, and the last wins.
    a.analyzeAndShowSpectrum(mix(0.5, 0.5));
    a.analyzeAndShowSpectrum(mix(0.1, 0.9));
    a.analyzeAndShowSpectrum(mix(0.3, 0.7));
    QCOMPARE(sent.count(), 3);
    while (done.count() < 3)
        QVERIFY(done.wait(5000));
    QCOMPARE(a.currentSpectrum.size(), 401);

    const LCFRequest req = sent.last().at(0).value<LCFRequest>();
    QCOMPARE(req.refs.size(), 4);
    QVERIFY(req.refs[0].inUse && req.refs[1].inUse);
    QVERIFY(!req.refs[2].inUse && !req.refs[3].inUse); // no file chosen in them
    QVERIFY(!req.isMLCF);

    const LCFResult& r = a.lastLcfResult;
    QVERIFY(r.fitted);
    QCOMPARE(r.rows, (QVector<int> { 0, 1 }));
    QCOMPARE_NEAR(r.lcfFractions[0], 0.3, 1e-9, 1e-9);
    QCOMPARE_NEAR(r.lcfFractions[1], 0.7, 1e-9, 1e-9);
    QCOMPARE(a.lcfRefs[0]->R->text(), QString("30.00"));
    QCOMPARE(a.lcfRefs[1]->R->text(), QString("70.00"));
    QCOMPARE(a.lcfRefs[0]->T->text(), QString("0.3")); // sample jump 1
    QCOMPARE(a.lcfRefs[2]->R->text(), QString()); // took no part
    QVERIFY(a.fittedSpectrum.size() > 0);
    QCOMPARE_NEAR(a.fittedSpectrum.valueAt(6010), 0.3, 1e-9, 1e-9);
}

void AnalyzerTest::mappingAnswersLeaveTheRowsAndPlot()
{
    Analyzer a;
    loadReferences(a);
    a.setContAccess(true);
    QSignalSpy done(&a, &Analyzer::finished);
    QSignalSpy repainted(a.analysisPlot, &Kurvex::updated);
    a.requestLCF(mix(0.3, 0.7));
    QVERIFY(done.wait(5000));
    QVERIFY(a.lastLcfResult.contAccess);
    QCOMPARE_NEAR(a.lastLcfResult.lcfFractions[0], 0.3, 1e-9, 1e-9);
    QVERIFY(a.fittedSpectrum.size() > 0);
    QCOMPARE(a.lcfRefs[0]->R->text(), QString());
    QCOMPARE(a.lcfRefs[0]->T->text(), QString());
    QCOMPARE(repainted.count(), 0);
    QCOMPARE(a.currentSpectrum.size(), 0); // a mapping's request leaves the panel's spectrum
}

void AnalyzerTest::answerWithoutFitOnlyCounts()
{
    Analyzer a;
    loadReferences(a);
    a.analyzeAndShowSpectrum(mix(0.3, 0.7));
    QSignalSpy done(&a, &Analyzer::finished);
    QVERIFY(done.wait(5000));
    const int fitted = a.fittedSpectrum.size();
    a.analyzeAndShowSpectrum(XafsSpectrum()); // no points: answered without a fit
    QVERIFY(done.wait(5000));
    QVERIFY(!a.lastLcfResult.fitted);
    QCOMPARE(a.fittedSpectrum.size(), fitted);
    QCOMPARE(a.lcfRefs[0]->R->text(), QString("30.00"));
}

void AnalyzerTest::residualModeSendsNothing()
{
    Analyzer a;
    a.setAnalysisMode(1);
    QVERIFY(child<QRadioButton>(a, "DoRAA")->isChecked());
    QSignalSpy lcf(&a, &Analyzer::analyzeSpectrum0);
    QSignalSpy elems(&a, &Analyzer::analyzeSpectrumElems0);
    a.analyzeAndShowSpectrum(mix(0.3, 0.7));
    QCOMPARE(a.currentSpectrum.size(), 401);
    QCOMPARE(a.analysisPlot->mainSpectrum.size(), 401);
    QCOMPARE(lcf.count() + elems.count(), 0);
    // The mapping's own requests go out whatever the mode.
    a.requestLCF(mix(0.3, 0.7));
    QCOMPARE(lcf.count(), 1);
    QSignalSpy done(&a, &Analyzer::finished);
    QVERIFY(done.wait(5000));
}

void AnalyzerTest::editedDeltaERefitsExceptDuringAMapping()
{
    Analyzer a;
    loadReferences(a);
    a.analyzeAndShowSpectrum(mix(0.3, 0.7));
    QSignalSpy done(&a, &Analyzer::finished);
    QVERIFY(done.wait(5000));
    QSignalSpy sent(&a, &Analyzer::analyzeSpectrum0);
    QLineEdit* dE = a.lcfRefs[1]->DeltaE;
    dE->setText("5");
    QVERIFY(QMetaObject::invokeMethod(dE, "editingFinished"));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.last().at(0).value<LCFRequest>().refs[1].spectrum.shift, 5.0);
    QVERIFY(done.wait(5000));
    a.setContAccess(true);
    QVERIFY(QMetaObject::invokeMethod(dE, "editingFinished"));
    QCOMPARE(sent.count(), 1);
}

void AnalyzerTest::setters()
{
    Analyzer a;
    QCheckBox* mlcf = child<QCheckBox>(a, "MLCF");
    a.setLCFMode(1);
    QVERIFY(mlcf->isChecked());
    a.setLCFMode(2);
    QVERIFY(!mlcf->isChecked());

    a.setAnalysisMode(2);
    QVERIFY(child<QRadioButton>(a, "DoElemA")->isChecked());
    a.setAnalysisMode(3);
    QVERIFY(child<QRadioButton>(a, "DoElemA")->isChecked());
    a.setAnalysisMode(0);
    QVERIFY(child<QRadioButton>(a, "DoMLCFA")->isChecked());

    QLabel* progress = child<QLabel>(a, "Progress");
    QCOMPARE(progress->text(), QString("0%"));
    a.setProgress(5);
    QCOMPARE(progress->text(), QString(" 5.00"));
    a.setProgress(100);
    QCOMPARE(progress->text(), QString("100.00"));

    a.setRaEnergy(8333.1234567);
    QCOMPARE(child<QLineEdit>(a, "RAAtEV")->text(), QString("8333.12"));
    a.setRaFactor(0.5);
    QCOMPARE(child<QLineEdit>(a, "RAFactor")->text(), QString("0.5"));

    a.setNormalize(false);
    QVERIFY(!a.analysisPlot->Normalized->isChecked());
    a.setNormalize(true);
    QVERIFY(a.analysisPlot->Normalized->isChecked());
}

void AnalyzerTest::setLCFStdConfiguresOneRow()
{
    Analyzer a;
    const QString name = writeStep(dir, "a.txt", 6000);
    a.setLCFStd(4, true, 1, name, QString()); // four rows: no row 4
    for (LCFReference* row : a.lcfRefs)
        QVERIFY(!row->XFS->fileChosen);
    a.setLCFStd(2, true, 1.5, name, "vic");
    LCFReference* row = a.lcfRefs[2];
    QVERIFY(row->XFS->fileChosen);
    QVERIFY(row->XFS->Use->isChecked());
    QVERIFY(row->use);
    QVERIFY(row->IsVictreen->isChecked());
    QCOMPARE(row->shift, 1.5);
    QCOMPARE(row->DeltaE->text(), QString("1.5"));
}

namespace {

// The expected fractions (and MLCF amounts) of one method from the fixture script's output.
QVector<double> expectedOf(const QString& method)
{
    QFile f(QFINDTESTDATA("data/lcf_expected.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList items = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (items.value(0) != method)
            continue;
        QVector<double> v;
        for (int i = 1; i < items.size(); ++i)
            v << items[i].toDouble();
        return v;
    }
    return {};
}

} // namespace

void AnalyzerTest::fitsMatchAnIndependentLeastSquares_data()
{
    // How row 1 comes to hold reference B with its 4 eV shift. However it got there, the same
    // shift must line B up with the sample in the same way: the fit may not depend on whether the
    // row analysed its file before or after the shift was set.
    QTest::addColumn<bool>("isMLCF");
    QTest::addColumn<QString>("setup");
    for (const bool mlcf : { false, true }) {
        const char* m = mlcf ? "MLCF" : "LCF";
        QTest::addRow("%s, shift set with the file", m) << mlcf << "once";
        QTest::addRow("%s, same set-up run again", m) << mlcf << "twice";
        QTest::addRow("%s, shift typed before the file", m) << mlcf << "typed first";
        QTest::addRow("%s, background model toggled after the shift", m) << mlcf << "toggled";
    }
}

void AnalyzerTest::fitsMatchAnIndependentLeastSquares()
{
    // Sloped backgrounds, a reference shift of 4 eV and a sample energy correction of 3 eV; the
    // sample holds a third component that no reference has. Expected values: the exact
    // least-squares solutions worked out by data/make_lcf_fixture.py (see data/README.md).
    QFETCH(bool, isMLCF);
    QFETCH(QString, setup);
    const QString fileA = QFINDTESTDATA("data/lcf_refA.dat");
    const QString fileB = QFINDTESTDATA("data/lcf_refB.dat");
    const QVector<double> expected = expectedOf(isMLCF ? "MLCF" : "LCF");
    QCOMPARE(expected.size(), isMLCF ? 4 : 2);

    Analyzer a;
    QSignalSpy done(&a, &Analyzer::finished);
    a.setLCFStd(0, true, 0, fileA, "0");
    if (setup == "typed first") {
        a.lcfRefs[1]->DeltaE->setText("4");
        QVERIFY(QMetaObject::invokeMethod(a.lcfRefs[1]->DeltaE, "editingFinished"));
        QVERIFY(done.wait(5000)); // the refit of the (empty) current spectrum
        done.clear();
    }
    a.setLCFStd(1, true, 4, fileB, "0");
    if (setup == "twice")
        a.setLCFStd(1, true, 4, fileB, "0");
    if (setup == "toggled") {
        a.lcfRefs[1]->IsVictreen->setChecked(true);
        a.lcfRefs[1]->IsVictreen->setChecked(false);
    }
    a.setLCFMode(isMLCF ? 1 : 0);

    Spectrum raw;
    QVERIFY(raw.readTwoColumn(QFINDTESTDATA("data/lcf_sample.dat")));
    const XafsSpectrum sample(raw, false, 3.0);
    a.analyzeAndShowSpectrum(sample);
    QVERIFY(done.wait(5000));

    const LCFResult& r = a.lastLcfResult;
    QVERIFY(r.fitted);
    QCOMPARE(r.rows, (QVector<int> { 0, 1 }));
    QCOMPARE_NEAR(r.lcfFractions[0], expected[0], 1e-7, 1e-9);
    QCOMPARE_NEAR(r.lcfFractions[1], expected[1], 1e-7, 1e-9);
    if (isMLCF) {
        QCOMPARE_NEAR(r.lcfAmounts[0], expected[2], 1e-7, 1e-9);
        QCOMPARE_NEAR(r.lcfAmounts[1], expected[3], 1e-7, 1e-9);
    } else {
        QVERIFY(sample.jump > 0);
        QCOMPARE_NEAR(r.lcfAmounts[0], expected[0] * sample.jump, 1e-7, 1e-9);
        QCOMPARE_NEAR(r.lcfAmounts[1], expected[1] * sample.jump, 1e-7, 1e-9);
    }
    QCOMPARE(a.lcfRefs[0]->R->text(), QString::asprintf("%5.2f", expected[0] * 100));
}

QTEST_MAIN(AnalyzerTest)
#include "AnalyzerTest.moc"
