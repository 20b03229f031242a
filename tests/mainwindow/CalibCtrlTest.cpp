// The calibration panel on its own: crystals, the edge-energy field, the standard chooser with its
// fit, and the signals its buttons and dialogs raise.
#include "mainwindow/CalibCtrl.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives a CalibCtrl panel through its public widgets and slots and watches its signals with
// QSignalSpy, without a main window. Each test builds its own panel, so a choice or a loaded
// standard never carries over to the next one. The central path is loadStd, which reads a file,
// fits it, fills the edge-energy field and raises newStdFileLoaded; switching the background model
// takes the fitted standard through the same signal again. The temporary directory is the one
// thing the tests share.
class CalibCtrlTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A standard rising from 0 to 1 between 7010 and 7020 eV: half-level energy 7015 eV.
    QString writeStandard(const QString& name)
    {
        const QString path = dir.filePath(name);
        return writeBytes(path, "6900 0\n7000 0\n7010 0\n7020 1\n7030 1\n7100 1\n") ? path : QString();
    }

private slots:
    // Qt Test runs this before the other tests and skips them if a check here fails, so
    // writeStandard can count on a valid directory.
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void crystals_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("crystal");
        QTest::addColumn<double>("d");
        QTest::newRow("Si(111)") << 0 << "Si(111)" << 3.1355316;
        QTest::newRow("Si(311)") << 1 << "Si(311)" << 1.637478;
        // The (333) spacings are a third of the (111) ones: 3.1355316 / 3 = 1.0451772, and
        // 3.2663822 / 3 = 1.08879407, rounded to 1.0887941. The comparison of doubles is far
        // tighter than that rounding, so the panel must hold the rounded figure.
        QTest::newRow("Si(333)") << 2 << "Si(333)" << 1.0451772;
        QTest::newRow("Ge(111)") << 3 << "Ge(111)" << 3.2663822;
        QTest::newRow("Ge(333)") << 4 << "Ge(333)" << 1.0887941;
    }
    void crystals()
    {
        QFETCH(int, index);
        CalibCtrl panel;
        QCOMPARE(panel.SelCrystal->count(), 5);
        QCOMPARE(panel.SelCrystal->currentIndex(), 0);
        // The Si(111) row sets the index the panel already has, so it checks the values that hold
        // before any crystal is chosen.
        panel.SelCrystal->setCurrentIndex(index);
        QTEST(panel.getCrystal(), "crystal");
        QTEST(panel.getD(), "d");
    }

    void edgeEnergy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("eV");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("number") << "7112.5" << 7112.5;
        QTest::newRow("not a number") << "Fe K" << 0.0;
        QTest::newRow("infinity is no energy") << "inf" << 0.0;
        QTest::newRow("nan is no energy") << "nan" << 0.0;
    }
    void edgeEnergy()
    {
        QFETCH(QString, text);
        CalibCtrl panel;
        panel.setEdgeEV(text);
        QCOMPARE(panel.EdgeEeV->text(), text);
        QTEST(panel.getEdgeEV(), "eV");
    }

    void loadingTheStandard()
    {
        CalibCtrl panel;
        QSignalSpy loaded(&panel, &CalibCtrl::newStdFileLoaded);
        panel.StdBGVictreen->setChecked(true);
        QCOMPARE(loaded.count(), 0); // no standard yet: nothing to re-fit

        const QString good = writeStandard(QStringLiteral("std.dat"));
        // The model was chosen before the load, so the first fit must already use it.
        panel.loadStd(good);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(panel.stdSpectrum);
        QCOMPARE(panel.stdSpectrum->size(), 6);
        QVERIFY(panel.stdSpectrum->victoreen);
        QCOMPARE(panel.SelectStd->Selected->text(), good);
        // The field shows six significant digits: 7015.1234 would appear as 7015.12, and a plain
        // 7015 stays 7015.
        QCOMPARE(panel.EdgeEeV->text(), QString::number(panel.stdSpectrum->e0, 'g', 6));

        // Switching the model re-fits the same standard and reports it.
        const XafsSpectrum* before = panel.stdSpectrum;
        panel.StdBGSimple->setChecked(true);
        QCOMPARE(loaded.count(), 2);
        // The fit is redone in the same object, so a pointer taken before the switch still points
        // at the current standard.
        QCOMPARE(panel.stdSpectrum, before);
        QVERIFY(!panel.stdSpectrum->victoreen);

        // A file that cannot be read: the name is emptied, nothing is reported, and the panel keeps the
        // good standard, so a later re-fit does not hand the main window an empty one.
        const QString edge = panel.EdgeEeV->text();
        panel.loadStd(dir.filePath(QStringLiteral("missing.dat")));
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(panel.SelectStd->Selected->text(), QString());
        QCOMPARE(panel.EdgeEeV->text(), edge);
        panel.StdBGVictreen->setChecked(true);
        QCOMPARE(loaded.count(), 3);
        QCOMPARE(panel.stdSpectrum->size(), 6);
    }

    void signalsOfTheButtons()
    {
        CalibCtrl panel;
        // A spy counts from its construction on, so all four must exist before the first click.
        QSignalSpy exec(&panel, &CalibCtrl::execCalibration);
        QSignalSpy clear(&panel, &CalibCtrl::clearMap);
        QSignalSpy save(&panel, &CalibCtrl::saveEMap);
        QSignalSpy load(&panel, &CalibCtrl::loadEMap);
        QTest::mouseClick(panel.ExecCalib, Qt::LeftButton);
        QTest::mouseClick(panel.ClearMap, Qt::LeftButton);
        QCOMPARE(exec.count(), 1);
        QCOMPARE(clear.count(), 1);

        panel.show();
        QTest::mouseClick(panel.LoadMap, Qt::LeftButton);
        QVERIFY(panel.loadDialog->isVisible());
        QCOMPARE(panel.loadDialog->fileMode(), QFileDialog::ExistingFile);
        // Emitting fileSelected stands in for the user's choice. The panel only passes the name
        // on, so the file need not exist.
        emit panel.loadDialog->fileSelected(QStringLiteral("/tmp/a.emp"));
        QTest::mouseClick(panel.SaveMap, Qt::LeftButton);
        QVERIFY(panel.saveDialog->isVisible());
        QCOMPARE(panel.saveDialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(panel.saveDialog->nameFilters(), QStringList({ "Energy Distribution Map File (*.emp)", "Any Files (* *.*)" }));
        emit panel.saveDialog->fileSelected(QStringLiteral("/tmp/b.emp"));
        // Called directly, this raises the same loadEMap as the dialog does, which makes it the
        // second entry of that spy.
        panel.loadEShiftMap(QStringLiteral("/tmp/c.emp"));
        QCOMPARE(load.count(), 2);
        QCOMPARE(load.at(0).at(0).toString(), QStringLiteral("/tmp/a.emp"));
        QCOMPARE(load.at(1).at(0).toString(), QStringLiteral("/tmp/c.emp"));
        QCOMPARE(save.count(), 1);
        QCOMPARE(save.at(0).at(0).toString(), QStringLiteral("/tmp/b.emp"));
        panel.loadDialog->hide();
        panel.saveDialog->hide();
    }

    // Each pair of background buttons is exclusive by itself.
    void backgroundPairs()
    {
        CalibCtrl panel;
        QVERIFY(panel.StdBGSimple->isChecked());
        QVERIFY(panel.TargetBGSimple->isChecked());
        // Were the four buttons one exclusive set, this would also switch StdBGSimple off.
        panel.TargetBGVictreen->setChecked(true);
        QVERIFY(panel.StdBGSimple->isChecked());
        QVERIFY(!panel.TargetBGSimple->isChecked());
        for (QLineEdit* field : { panel.DEMin, panel.DEMax, panel.DEAvr, panel.DESigma }) {
            QCOMPARE(field->text(), QStringLiteral("0"));
            QVERIFY(field->isReadOnly());
        }
    }
};

QTEST_MAIN(CalibCtrlTest)
#include "CalibCtrlTest.moc"
