/*
 * Drives the data file panel through its setters, its buttons and its dialog's signal, then checks
 * the file list, the energy returned for each added file and the signals sent. The panel keeps the
 * list, while the energy settings live in a separate EOFSetup window to which its setters pass
 * their values. ShowLatest decides whether a change of the current entry is announced, not whether
 * it happens. Each test starts from a new panel made by makePanel, and cleanup destroys it
 * together with its windows.
 */
#include "mainwindow/SelectDataFiles.h"

#include "mainwindow/EOFSetup.h"

#include <QFileDialog>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class SelectDataFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this by its name after each test function, and in the data-driven tests after
    // each row.
    void cleanup();
    void startState();
    void firstAddIsGatedByShowLatest_data();
    void firstAddIsGatedByShowLatest();
    void clearFilesEmptiesTheList_data();
    void clearFilesEmptiesTheList();
    void navigation_data();
    void navigation();
    void uncheckedShowLatestKeepsTheShownFrame();
    void addFilePassesThePositionOn();
    void chosenFilesAreAnnounced();
    void exclusiveSettersIgnoreFalse();
    void setDispUnitKeepsTheRange();
    void calcSettersRunTheEditHandlers();
    void patternSetterWritesThePatternOnly();
    void referenceSetter();
    void loadFieldSetters();

private:
    // The returned pointer is only borrowed: the member below owns the panel, and the pointer
    // dangles after cleanup or another makePanel call.
    SelectDataFiles* makePanel(int entries = 0);
    std::unique_ptr<SelectDataFiles> panel;
};

SelectDataFiles* SelectDataFilesTest::makePanel(int entries)
{
    panel = std::make_unique<SelectDataFiles>();
    // File k is added at position k. The first add makes entry 0 current and the later ones leave
    // it there, so a filled panel starts at index 0.
    for (int k = 0; k < entries; ++k)
        panel->addFile(QStringLiteral("/d/f%1.tif").arg(k), k);
    return panel.get();
}

// The dialog and the energy window go with deleteLater; run those deletions before the next test.
void SelectDataFilesTest::cleanup()
{
    panel.reset();
    // Must follow the reset, which is what queues these deletions. The event type is named because
    // deferred deletions otherwise wait for an event loop, and a plain processEvents call would
    // not run them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SelectDataFilesTest::startState()
{
    SelectDataFiles* p = makePanel();
    QVERIFY(p->LoadNewFiles->isChecked());
    QVERIFY(p->ShowLatest->isChecked());
    QCOMPARE(p->Count->text(), QStringLiteral("0"));
    QCOMPARE(p->Skip->text(), QStringLiteral("1"));
    QCOMPARE(p->dialog->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(p->dialog->nameFilters(), QStringList({ "KVDA Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)", "Any Files (* *.*)" }));
    // Neither window is a child of the panel, so Qt's parent ownership does not delete them along
    // with it.
    QVERIFY(p->dialog->parent() == nullptr);
    QVERIFY(p->eofSetup->parent() == nullptr);
}

void SelectDataFilesTest::firstAddIsGatedByShowLatest_data()
{
    QTest::addColumn<bool>("showLatest");
    QTest::addColumn<int>("emitted");
    QTest::newRow("show latest") << true << 1;
    QTest::newRow("not shown") << false << 0;
}

// The first file moves the index from -1 to 0 and the second leaves it, so two adds give at most
// one signal. With ShowLatest off the first file still becomes current, but silently.
void SelectDataFilesTest::firstAddIsGatedByShowLatest()
{
    QFETCH(bool, showLatest);
    QFETCH(int, emitted);
    SelectDataFiles* p = makePanel();
    p->setShowLatest(showLatest);
    QSignalSpy spy(p, &SelectDataFiles::currentIndexChanged);
    p->addFile(QStringLiteral("/d/a.tif"), 0);
    p->addFile(QStringLiteral("/d/b.tif"), 1);
    QCOMPARE(p->Selected->currentIndex(), 0);
    QCOMPARE(p->Count->text(), QStringLiteral("2"));
    QCOMPARE(spy.count(), emitted);
    if (emitted)
        QCOMPARE(spy.first().first().toInt(), 0);
}

// The same rows fit: emptying the list is a single index change, from 0 to -1, announced only
// while ShowLatest is on.
void SelectDataFilesTest::clearFilesEmptiesTheList_data() { firstAddIsGatedByShowLatest_data(); }

void SelectDataFilesTest::clearFilesEmptiesTheList()
{
    QFETCH(bool, showLatest);
    QFETCH(int, emitted);
    SelectDataFiles* p = makePanel(3);
    p->setShowLatest(showLatest);
    // Created after the panel is filled, so the signal for its first file is not counted.
    QSignalSpy spy(p, &SelectDataFiles::currentIndexChanged);
    p->clearFiles();
    QCOMPARE(p->Selected->count(), 0);
    QCOMPARE(p->Count->text(), QStringLiteral("0"));
    QCOMPARE(spy.count(), emitted);
    if (emitted)
        QCOMPARE(spy.first().first().toInt(), -1);
}

// With four entries the valid indexes are 0 to 3. Moves stop at the ends instead of wrapping
// round, and select ignores an index outside the range, such as -1 or 4.
void SelectDataFilesTest::navigation_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("arg");
    QTest::addColumn<int>("expected"); // current index afterwards; a change is emitted when it differs from `from`

    QTest::newRow("prev at the first entry") << 0 << "prev" << 0 << 0;
    QTest::newRow("prev") << 2 << "prev" << 0 << 1;
    QTest::newRow("next at the last entry") << 3 << "next" << 0 << 3;
    QTest::newRow("next") << 1 << "next" << 0 << 2;
    QTest::newRow("select -1") << 1 << "select" << -1 << 1;
    QTest::newRow("select the count") << 1 << "select" << 4 << 1;
    QTest::newRow("select the last") << 1 << "select" << 3 << 3;
    QTest::newRow("select the current") << 1 << "select" << 1 << 1;
}

void SelectDataFilesTest::navigation()
{
    QFETCH(int, from);
    QFETCH(QString, op);
    QFETCH(int, arg);
    QFETCH(int, expected);
    SelectDataFiles* p = makePanel(4);
    // Set on the combo box directly and before the spy exists, so this move does not count as a
    // signal.
    p->Selected->setCurrentIndex(from);
    QSignalSpy spy(p, &SelectDataFiles::currentIndexChanged);
    if (op == QLatin1String("prev"))
        p->prev();
    else if (op == QLatin1String("next"))
        p->next();
    else
        p->select(arg);
    QCOMPARE(p->Selected->currentIndex(), expected);
    if (expected == from) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), expected);
    }
}

void SelectDataFilesTest::uncheckedShowLatestKeepsTheShownFrame()
{
    SelectDataFiles* p = makePanel(4);
    QSignalSpy spy(p, &SelectDataFiles::currentIndexChanged);
    QTest::mouseClick(p->ShowLatest, Qt::LeftButton);
    QVERIFY(!p->ShowLatest->isChecked());
    // The index goes from 0 to 1, 3 and then 2, with no signal on the way.
    p->next();
    p->select(3);
    p->prev();
    QCOMPARE(p->Selected->currentIndex(), 2);
    // Switching it back on does not announce the entry reached meanwhile; the next signal comes
    // with the next move, from 2 to 1.
    p->setShowLatest(true);
    QCOMPARE(spy.count(), 0);
    p->prev();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 1);
}

void SelectDataFilesTest::addFilePassesThePositionOn()
{
    SelectDataFiles* p = makePanel();
    // The energy is start + position x step, with the step still at its initial 1: positions 1 and
    // 3 give 101 and 103. The third file gets 100 although two precede it, because the position
    // passed in counts, not the place in the list.
    p->setEngByCalc(true);
    p->setEvenInEng(true);
    p->setEngCalcStart(100);
    // Two lists added one after the other: positions count from 0 in each.
    QCOMPARE(p->addFile(QStringLiteral("/d/a1.tif"), 1), 101.0);
    QCOMPARE(p->addFile(QStringLiteral("/d/a3.tif"), 3), 103.0);
    QCOMPARE(p->addFile(QStringLiteral("/d/b0.tif"), 0), 100.0);
    QCOMPARE(p->Selected->itemText(2), QStringLiteral("/d/b0.tif"));
    QCOMPARE(p->Count->text(), QStringLiteral("3"));
}

void SelectDataFilesTest::chosenFilesAreAnnounced()
{
    SelectDataFiles* p = makePanel();
    QSignalSpy files(p, &SelectDataFiles::filesSelected);
    QSignalSpy cleared(p, &SelectDataFiles::clear);
    const QStringList chosen { "/d/b.tif", "/d/a.tif" };

    // Emitting the dialog's own signal takes the place of a user's choice, so no dialog has to
    // open.
    emit p->dialog->filesSelected(chosen);
    // The two mode buttons exclude each other, and the mode is read when files are chosen: the
    // same choice is announced with true before this click and with false after it.
    QTest::mouseClick(p->AddFiles, Qt::LeftButton);
    QVERIFY(!p->LoadNewFiles->isChecked());
    emit p->dialog->filesSelected(chosen);

    QCOMPARE(files.count(), 2);
    // The files keep the order of the choice, b before a; the panel does not sort them.
    QCOMPARE(files.at(0).at(0).toStringList(), chosen);
    QCOMPARE(files.at(0).at(1).toBool(), true);
    QCOMPARE(files.at(1).at(1).toBool(), false);

    QTest::mouseClick(p->Clear, Qt::LeftButton);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(p->Selected->count(), 0); // the panel clears nothing itself
}

void SelectDataFilesTest::exclusiveSettersIgnoreFalse()
{
    SelectDataFiles* p = makePanel();
    EOFSetup* e = p->eofSetup;
    // False means "leave the choice alone", not "take the other one": the initial file name mode
    // survives both calls.
    p->setEngByName(false);
    p->setEngByCalc(false);
    QVERIFY(e->FromFileName->isChecked());
    QVERIFY(!e->FromFileNum->isChecked());
    p->setEngByCalc(true);
    QVERIFY(e->FromFileNum->isChecked());
    QVERIFY(!e->FromFileName->isChecked());

    p->setEvenInEng(false);
    QVERIFY(e->EvenInAngle->isChecked());
    // Energy is chosen first, so that a false passed to the angle setter has a choice it could
    // disturb.
    p->setEvenInEng(true);
    p->setEvenInDeg(false);
    QVERIFY(e->EvenInEnergy->isChecked());
    QVERIFY(!e->EvenInAngle->isChecked());
}

void SelectDataFilesTest::setDispUnitKeepsTheRange()
{
    SelectDataFiles* p = makePanel();
    p->setDispUnit(2);
    QCOMPARE(p->eofSetup->DisplayUnit->currentIndex(), 2);
    // 3 is past the last unit and is ignored, so 2 stays selected; -1 is accepted and leaves no
    // unit selected.
    p->setDispUnit(3);
    QCOMPARE(p->eofSetup->DisplayUnit->currentIndex(), 2);
    p->setDispUnit(-1);
    QCOMPARE(p->eofSetup->DisplayUnit->currentIndex(), -1);
}

// The steps build on one another, so their order matters. The panel starts at 8000 with 1000
// points: an end of 9000 gives a step of (9000 - 8000) / 1000 = 1.
void SelectDataFilesTest::calcSettersRunTheEditHandlers()
{
    SelectDataFiles* p = makePanel();
    EOFSetup* e = p->eofSetup;
    p->setEngCalcEnd(9000);
    QCOMPARE(e->Delta->text(), QStringLiteral("1"));
    // A new step keeps start and count and moves the end: 8000 + 2 x 1000 = 10000.
    p->setEngCalcDelta(2);
    QCOMPARE(e->End->text(), QStringLiteral("10000"));
    // A new start also moves the end and keeps the step: 7000.5 + 2 x 1000 = 9000.5.
    p->setEngCalcStart(7000.5);
    QCOMPARE(e->Start->text(), QStringLiteral("7000.5"));
    QCOMPARE(e->End->text(), QStringLiteral("9000.5"));
    // A new count keeps both ends and changes the step, dividing by the count itself, not by one
    // less: (9000.5 - 7000.5) / 4 = 500.
    p->setEngCalcNum(4);
    QCOMPARE(e->NumOfPoints->text(), QStringLiteral("4"));
    QCOMPARE(e->Delta->text(), QStringLiteral("500"));
    // No step can be worked out from a count of 0, so the last one stays.
    p->setEngCalcNum(0);
    QCOMPARE(e->Delta->text(), QStringLiteral("500"));
}

void SelectDataFilesTest::patternSetterWritesThePatternOnly()
{
    SelectDataFiles* p = makePanel();
    EOFSetup* e = p->eofSetup;
    p->setEngByNameFactor(2.5);
    // The underscore in the matched text is read as a decimal point: 8_33KeV gives 8.33, and the
    // factor makes it 20.825.
    p->setEngByNameRegExp(QStringLiteral("\\d_\\d\\dKeV"));
    QCOMPARE(e->Pattern->text(), QStringLiteral("\\d_\\d\\dKeV"));
    QCOMPARE(e->Factor->text(), QStringLiteral("2.5"));
    // Setting a pattern neither adds it to the list nor selects another entry there.
    QCOMPARE(e->PatternList->count(), 9);
    QCOMPARE(e->PatternList->currentIndex(), 0);
    // The pattern is in force at once, with the factor as it stands.
    QCOMPARE(p->addFile(QStringLiteral("/d/s_8_33KeV.tif"), 0), 8.33 * 2.5);
}

void SelectDataFilesTest::referenceSetter()
{
    SelectDataFiles* p = makePanel();
    EOFSetup* e = p->eofSetup;
    const QString ref = QFINDTESTDATA("data/refplain.dat");
    // A path that is not empty selects the reference mode and reads the file at once.
    p->setEngByRef(ref);
    QVERIFY(e->FromRefFile->isChecked());
    QCOMPARE(e->RefFilePath->text(), ref);
    QCOMPARE(e->refEnergies.size(), 2);
    const QVector<double> energies = e->refEnergies;

    // Leaves the reference mode first, to show that an empty path clears the field without
    // selecting that mode again, and that the energies already read are kept.
    p->setEngByCalc(true);
    p->setEngByRef(QString());
    QVERIFY(e->FromFileNum->isChecked());
    QVERIFY(e->RefFilePath->text().isEmpty());
    QCOMPARE(e->refEnergies, energies);
}

void SelectDataFilesTest::loadFieldSetters()
{
    SelectDataFiles* p = makePanel();
    p->setSkip(3);
    // A negative number is written as given, not raised to 0.
    p->setCutF(-2);
    p->setCutL(12);
    p->setShowLatest(false);
    QCOMPARE(p->Skip->text(), QStringLiteral("3"));
    QCOMPARE(p->CutFirst->text(), QStringLiteral("-2"));
    QCOMPARE(p->CutLast->text(), QStringLiteral("12"));
    QVERIFY(!p->ShowLatest->isChecked());
}

QTEST_MAIN(SelectDataFilesTest)
#include "SelectDataFilesTest.moc"
