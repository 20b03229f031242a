/*
 * Checks that a new element row shows in its fields the values its members hold, and that
 * finishing an edit of the standard ratio stores the number at full precision while the field
 * shows a shortened form.
 */
#include "analysis/ElemCtrl.h"

#include <QLineEdit>
#include <QTest>

class ElemCtrlTest : public QObject {
    Q_OBJECT
private slots:
    void newRowShowsItsMembers();
    void standardRatioFollowsItsField_data();
    void standardRatioFollowsItsField();
};

void ElemCtrlTest::newRowShowsItsMembers()
{
    ElemCtrl row;
    // Fields are found by object name; findChild gives null for an unknown one, so these names
    // must match the row's.
    auto text = [&](const char* name) { return row.findChild<QLineEdit*>(name)->text(); };
    QCOMPARE(row.Name->text(), QString("H"));
    QCOMPARE(text("No"), QString("1"));
    QCOMPARE(text("Eng"), QString("0.0"));
    QCOMPARE(text("DMuT"), QString("0.0"));
    QCOMPARE(text("Ratio"), QString("1.0"));
    QCOMPARE(text("StdRatio"), QString("1.0"));
    QCOMPARE(row.dmut, 0.0);
    QCOMPARE(row.ratio, 1.0);
    QCOMPARE(row.stdRatio, 1.0);
    const QStringList names { "Elem Ctrl 0", "Elem Ctrl N", "Elem Ctrl MP", "Elem Ctrl MM", "Elem Ctrl DE", "Elem Ctrl ROI", "Elem Ctrl NROI" };
    for (int k = 0; k < ElemsResult::kinds; ++k)
        QCOMPARE(row.map(k)->name, names[k]);
    QVERIFY(row.map(-1) == nullptr);
    QVERIFY(row.map(ElemsResult::kinds) == nullptr);
}

void ElemCtrlTest::standardRatioFollowsItsField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::newRow("trailing zero") << "1.50"
                                   << "1.5" << 1.5;
    QTest::newRow("six digits") << "0.1234567"
                                << "0.123457" << 0.1234567;
    QTest::newRow("no number") << "abc"
                               << "0" << 0.0;
}

void ElemCtrlTest::standardRatioFollowsItsField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, value);
    ElemCtrl row;
    QLineEdit* field = row.findChild<QLineEdit*>("StdRatio");
    field->setText(typed);
    // setText does not emit editingFinished, so the signal is raised by name, as leaving the field
    // would.
    QVERIFY(QMetaObject::invokeMethod(field, "editingFinished"));
    QCOMPARE(field->text(), shown);
    // QCOMPARE lets doubles differ by about one part in 10^12, so a member read back from the
    // shown 0.123457 instead of the typed 0.1234567 fails.
    QCOMPARE(row.stdRatio, value); // unrounded
}

QTEST_MAIN(ElemCtrlTest)
#include "ElemCtrlTest.moc"
