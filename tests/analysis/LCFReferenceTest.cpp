#include "analysis/LCFReference.h"

#include "widgets/Kurvex.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class LCFReferenceTest : public QObject {
    Q_OBJECT
private slots:
    void newFileAnalysesAndRepaintsThePlot_data();
    void newFileAnalysesAndRepaintsThePlot();
    void useBoxDecidesWhetherThePlotDrawsIt();
};

void LCFReferenceTest::newFileAnalysesAndRepaintsThePlot_data()
{
    QTest::addColumn<bool>("victoreen");
    QTest::newRow("straight lines") << false;
    QTest::newRow("Victoreen") << true;
}

void LCFReferenceTest::newFileAnalysesAndRepaintsThePlot()
{
    QFETCH(bool, victoreen);
    // A step at 5990/6000 eV: the half-level energy and e0 are 5995, both backgrounds flat
    // (0 below, 1 above), so the jump is 1 with either background model.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath("step.txt");
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&f);
    out << "# energy mu\n";
    for (int e = 5000; e <= 7000; e += 10)
        out << e << ' ' << (e >= 6000 ? 1 : 0) << '\n';
    f.close();

    LCFReference row;
    QVERIFY(row.shifted); // the row's energy offset always applies
    row.IsVictreen->setChecked(victoreen);
    Kurvex plot;
    plot.others << &row;
    connect(&row, &LCFReference::newFileSelected, &plot, &Kurvex::update);
    QSignalSpy repainted(&plot, &Kurvex::updated);

    QVERIFY(QMetaObject::invokeMethod(&row, "newFile", Q_ARG(QString, name)));
    QCOMPARE(row.points.size(), 201);
    QCOMPARE(row.doubleNormalizedPreBase.size(), 201);
    QCOMPARE(row.MidE->text(), QString("5995"));
    QCOMPARE(row.DMut->text(), QString("1"));
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(plot.others[0]->e0, 5995.0);
}

void LCFReferenceTest::useBoxDecidesWhetherThePlotDrawsIt()
{
    LCFReference row;
    QVERIFY(row.use);
    QVERIFY(QMetaObject::invokeMethod(&row, "changedUse", Q_ARG(bool, false)));
    QVERIFY(!row.use);
    QVERIFY(QMetaObject::invokeMethod(&row, "changedUse", Q_ARG(bool, true)));
    QVERIFY(row.use);
}

QTEST_MAIN(LCFReferenceTest)
#include "LCFReferenceTest.moc"
