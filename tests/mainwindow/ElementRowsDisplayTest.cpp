// An element map on show in the main display while the element rows are rebuilt: the display
// must take the new current map before the old rows (and their maps) are deleted, or its next
// paint reads a freed map (caught by AddressSanitizer in the drawing).
#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "batch/BatchCtrl.h"
#include "batch/CmdTables.h"
#include "common/Child.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "widgets/ImgDispA.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class ElementRowsDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobals();
        initCmdTables();
    }

    void rebuildWhileShown_data()
    {
        QTest::addColumn<bool>("typed"); // the names typed into the panel, else batch lines
        QTest::newRow("batch lines") << false;
        QTest::newRow("names typed with Res. Analysis on") << true;
    }
    void rebuildWhileShown()
    {
        QFETCH(bool, typed);
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        Analyzer* a = body.analysisPanel();
        a->setAnalysisMode(2);
        a->setTargetElements(QStringLiteral("Fe-K"));
        body.ShowResAnalysis->setChecked(true);
        QPointer<ElemCtrl> oldRow = a->elems.value(0);
        QVERIFY(oldRow);
        QCOMPARE(body.dispA->overlayer, &oldRow->dmutMap);
        oldRow->dmutMap.genImg(); // drawn, so a paint reads the map and its image

        if (typed) {
            auto* names = child<QLineEdit>(*a, "AElemNames");
            names->setText(QStringLiteral("Cu-K"));
            QTest::keyClick(names, Qt::Key_Return);
        } else {
            QSignalSpy done(&body, &Body::finishBatchExec);
            body.batchWindow()->BatchCmds->setPlainText(QStringLiteral("analyzer_target_elements Cu-K\nmove_position 10 10"));
            body.batchWindow()->Exec->click();
            while (done.count() < 2)
                QVERIFY(done.wait(20000));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(oldRow.isNull());
        body.dispA->grab(); // paints with whatever map the display holds
        QCOMPARE(a->elems.count(), 1);
        QCOMPARE(body.dispA->overlayer, a->currentResultMap());
        QCOMPARE(body.dispA->overlayer, &a->elems[0]->dmutMap);
    }
};

QTEST_MAIN(ElementRowsDisplayTest)
#include "ElementRowsDisplayTest.moc"
