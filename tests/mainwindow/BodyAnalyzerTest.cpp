// The analysis panel inside the main window: the cursor spectrum reaches it unless a mapping
// runs, and the result-map overlay follows the map it designates.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "common/AreaWait.h"
#include "common/FrameFiles.h"
#include "common/StackLoad.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class BodyAnalyzerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void cursorSpectrumReachesThePanel()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Body body;
        Analyzer* a = body.analysisPanel();
        QVERIFY(a);
        QVERIFY(a->analysisPlot->autoX);
        useEnergySeries(body.SelectI1Files, 7000, 10);
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            names << dir.filePath(QStringLiteral("f%1.tif").arg(i));
            QVERIFY(writeFlatFrame(names.last(), 8, 6, static_cast<quint16>(100 + i)));
        }
        QVERIFY(readAndWait(body, true, names));
        QVERIFY(!a->analysisPlot->autoX); // both plots keep their x range after a load

        QSignalSpy sent(a, &Analyzer::analyzeSpectrum0);
        body.showXafsSpectrum(3, 3);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(a->currentSpectrum.size(), 3);
        QCOMPARE(a->currentSpectrum.x(2), body.spectrumWindow()->mainSpectrum.x(2));
        QCOMPARE(a->currentSpectrum.y(2), body.spectrumWindow()->mainSpectrum.y(2));
        QCOMPARE(a->analysisPlot->mainSpectrum.size(), 3);

        body.startLCF2DAnalysis();
        QVERIFY(body.mappingRuns());
        body.showXafsSpectrum(4, 4);
        QCOMPARE(sent.count(), 1); // the panel goes with its request still in the worker
        QVERIFY(waitForArea(body));
    }

    void overlayFollowsTheDesignatedMap()
    {
        Body body;
        Analyzer* a = body.analysisPanel();
        body.ShowResAnalysis->setChecked(true);
        QVERIFY(body.dispA->showOverlayer);
        QVERIFY(body.dispA->overlayer == a->lcfRefs[0]->maps[0]);
        a->selectImage(1); // the panel tells the main window
        QVERIFY(body.dispA->overlayer == a->lcfRefs[1]->maps[0]);
        a->setImageType(1);
        QVERIFY(body.dispA->overlayer == a->lcfRefs[1]->maps[1]);
        a->setAnalysisMode(1);
        a->selectImage(4); // "a2d DMut" without an image designates nothing
        QVERIFY(body.dispA->overlayer == nullptr);
    }

    void showButtonShowsPanelAndPlot()
    {
        Body body;
        body.ShowAnalyzer->click();
        QVERIFY(body.analysisPanel()->isVisible());
        QVERIFY(body.analysisPanel()->analysisPlot->isVisible());
    }
};

QTEST_MAIN(BodyAnalyzerTest)
#include "BodyAnalyzerTest.moc"
