// Every window's file dialogs: none is made with the windows, each is made by its button, starts
// in its directory and is the same dialog the next time.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "batch/BatchCtrl.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/EOFSetup.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"
#include "widgets/XafsFileSelect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Top-level widgets include hidden windows, so a dialog that was opened and then hidden is still
// found. The test relies on this when it compares the lists from before and after a click.
QList<QFileDialog*> fileDialogs()
{
    QList<QFileDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w))
            found << d;
    return found;
}

} // namespace

class BodyDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir data;
    // Kept apart from the data directory, so a dialog that starts in the wrong one of the two
    // roots fails the directory check.
    QTemporaryDir batch;
    // One window for every row: a row only opens and hides a dialog of its own.
    std::unique_ptr<Body> body;

    // Turns the name in a data row into the widget whose children are searched for the button. An
    // unknown name gives null, which ends the row at its first check.
    QWidget* window(const QString& name) const
    {
        if (name == QLatin1String("body"))
            return body.get();
        if (name == QLatin1String("i1"))
            return body->SelectI1Files;
        if (name == QLatin1String("i0 energies"))
            return body->SelectI0Files->eofSetup;
        if (name == QLatin1String("calib"))
            return body->calibrationPanel();
        if (name == QLatin1String("standard"))
            return body->calibrationPanel()->SelectStd;
        if (name == QLatin1String("plot"))
            return body->spectrumWindow();
        if (name == QLatin1String("analysis plot"))
            return body->analysisPanel()->analysisPlot;
        // With no entry at 0, value() gives null instead of reading out of range, so the row fails
        // cleanly.
        if (name == QLatin1String("reference"))
            return body->analysisPanel()->lcfRefs.value(0) ? body->analysisPanel()->lcfRefs.value(0)->XFS : nullptr;
        if (name == QLatin1String("batch"))
            return body->batchWindow();
        return nullptr;
    }

private slots:
    // The two roots are assigned after initGlobals(), so nothing set there can replace them, and
    // before the windows are built.
    void initTestCase()
    {
        initGlobals();
        QVERIFY(data.isValid() && batch.isValid());
        // Directories that exist, so the dialogs take them; the batch window keeps its own.
        dataRoot = data.path();
        batchDataRoot = batch.path();
        body = std::make_unique<Body>();
        // This can only be checked here: once rows have run, their hidden dialogs are in the list
        // too.
        QVERIFY(fileDialogs().isEmpty());
    }
    void cleanupTestCase() { body.reset(); }

    // The button column holds an object name. "Select" and "Save" occur in several windows, so a
    // row needs both window and button to name one dialog.
    void madeByItsButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("inBatchRoot");
        QTest::addColumn<QString>("firstFilter");
        QTest::newRow("image") << "body"
                               << "SaveImage" << false << "Image File (*.png)";
        QTest::newRow("result map") << "body"
                                    << "SaveData" << false << "Tiff File (*.tif)";
        QTest::newRow("spectra") << "body"
                                 << "SaveEachSpectrum" << false << "XAFS Spectra (*.dat)";
        QTest::newRow("frames") << "i1"
                                << "Select" << false << "KVDA Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)";
        QTest::newRow("energy reference") << "i0 energies"
                                          << "SelRefFile" << false << "XAFS Data File (*.dat)";
        QTest::newRow("load map") << "calib"
                                  << "LoadMap" << false << "Energy Distribution Map File (*.emp)";
        QTest::newRow("save map") << "calib"
                                  << "SaveMap" << false << "Energy Distribution Map File (*.emp)";
        QTest::newRow("standard") << "standard"
                                  << "Select" << false << "XAFS Data File (*.dat)";
        QTest::newRow("plot") << "plot"
                              << "Save" << false << "Data File (*.dat)";
        QTest::newRow("analysis plot") << "analysis plot"
                                       << "Save" << false << "Data File (*.dat)";
        QTest::newRow("reference row") << "reference"
                                       << "Select" << false << "XAFS Data File (*.dat)";
        QTest::newRow("batch save") << "batch"
                                    << "Save" << true << "Batch File (*.bat)";
        QTest::newRow("batch load") << "batch"
                                    << "Load" << true << "Batch File (*.bat)";
    }
    void madeByItsButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(bool, inBatchRoot);
        QFETCH(QString, firstFilter);
        // The fetched string hides the method of the same name, hence the explicit this.
        QWidget* w = this->window(window);
        QVERIFY(w);
        // The search is recursive and goes by object name. Exactly one match is required, or the
        // click below could land on another button.
        const QList<QAbstractButton*> named = w->findChildren<QAbstractButton*>(button);
        QCOMPARE(named.count(), 1);
        QAbstractButton* b = named.first();
        const QList<QFileDialog*> before = fileDialogs();

        b->click();
        QList<QFileDialog*> made = fileDialogs();
        // What remains is what the click made: with two dialogs left by earlier rows, the list
        // holds three and one stays.
        for (QFileDialog* d : before)
            made.removeOne(d);
        QCOMPARE(made.count(), 1);
        QFileDialog* d = made.first();
        // The check is reached only because click() returns while the dialog is open; a handler
        // that blocked until it closed would stall the test here.
        QVERIFY(d->isVisible());
        QCOMPARE(d->directory().absolutePath(), QDir(inBatchRoot ? batch.path() : data.path()).absolutePath());
        QCOMPARE(d->nameFilters().value(0), firstFilter);

        // Hidden, not deleted, so the second click has to bring back this very object.
        d->hide();
        b->click();
        QVERIFY(d->isVisible());
        // A second dialog made by the repeated click would give two more than before, even if the
        // first were shown again.
        QCOMPARE(fileDialogs().count(), before.count() + 1);
        d->hide();
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BodyDialogsTest)
#include "BodyDialogsTest.moc"
