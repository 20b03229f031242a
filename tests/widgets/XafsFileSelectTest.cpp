/*
 * Drives a file-selection row through its public children and slots, then checks the label text,
 * the fileChosen flag and the payloads of its signals. Each test builds its own row, so no state
 * passes between them and their order does not matter. Where emissions matter, a spy is attached
 * before the calls it must count.
 */
#include "widgets/XafsFileSelect.h"

#include <QFileDialog>
#include <QSignalSpy>
#include <QtTest>

class XafsFileSelectTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void givenNamesAreAnnounced();
    void clearKeepsTheChoice();
    void clearButtonDropsTheChoice();
    void useSignals();
};

void XafsFileSelectTest::startState()
{
    XafsFileSelect row;
    // isVisible() is true only once the parent is shown, so without this the hidden check below
    // would prove nothing.
    row.show();
    QVERIFY(row.Use->isChecked());
    QVERIFY(!row.Use->isVisible());
    QVERIFY(row.Selected->text().isEmpty());
    QVERIFY(!row.fileChosen);
    QCOMPARE(row.dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(row.dialog->nameFilters(), QStringList({ "XAFS Data File (*.dat)", "Any Files (* *.*)" }));
    row.showUse(true);
    QVERIFY(row.Use->isVisible());
}

void XafsFileSelectTest::givenNamesAreAnnounced()
{
    XafsFileSelect row;
    QSignalSpy spy(&row, &XafsFileSelect::newFile);
    row.load(QString());
    // An empty name still counts as a choice and is announced.
    QVERIFY(row.fileChosen);
    QVERIFY(row.Selected->text().isEmpty());
    // Stands in for the user accepting the dialog, without opening it.
    emit row.dialog->fileSelected(QStringLiteral("/d/std.dat"));
    row.load(QStringLiteral("/d/std.dat"));
    QCOMPARE(row.Selected->text(), QStringLiteral("/d/std.dat"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("/d/std.dat"));
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("/d/std.dat"));
}

void XafsFileSelectTest::clearKeepsTheChoice()
{
    XafsFileSelect row;
    row.load(QStringLiteral("/d/std.dat"));
    row.clear();
    QVERIFY(row.Selected->text().isEmpty());
    QVERIFY(row.fileChosen);
}

void XafsFileSelectTest::clearButtonDropsTheChoice()
{
    XafsFileSelect row;
    QSignalSpy spy(&row, &XafsFileSelect::newFile);
    row.load(QStringLiteral("/d/ref.dat"));
    QTest::mouseClick(row.Clear, Qt::LeftButton);
    QVERIFY(row.Selected->text().isEmpty());
    QVERIFY(!row.fileChosen);
    // The one emission is from load(); the click adds none.
    QCOMPARE(spy.count(), 1);
    row.load(QStringLiteral("/d/ref.dat"));
    QVERIFY(row.fileChosen);
}

void XafsFileSelectTest::useSignals()
{
    XafsFileSelect row;
    row.showUse(true);
    row.show(); // lays the row out, so the click lands on the box
    QSignalSpy spy(&row, &XafsFileSelect::changedUse);
    // The box starts checked, so this changes nothing and emits nothing.
    row.setUse(true);
    QCOMPARE(spy.count(), 0);
    row.setUse(false);
    QTest::mouseClick(row.Use, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QCOMPARE(spy.at(1).at(0).toBool(), true);
}

QTEST_MAIN(XafsFileSelectTest)
#include "XafsFileSelectTest.moc"
