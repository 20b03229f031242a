// The main window's saves where they can fail: every save on a full disk reports the failure and
// leaves the good file of the same name byte for byte, and the energy-map save records the edge
// energy its shifts belong to, or refuses. The stack is the calibration's 9 x 3 one (CalibStack.h),
// calibrated against its standard: shifts -10, 0 and 10 eV, standard edge 7015 eV.
#include "batch/BatchCtrl.h"
#include "common/AreaWait.h"
#include "common/CalibStack.h"
#include "common/FullDisk.h"
#include "common/MessageCapture.h"
#include "common/StackLoad.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/MapSave.h"
#include "mainwindow/SelectDataFiles.h"
#include "mainwindow/XafsFileSelect.h"
#include "widgets/Kurvex.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

enum class Save { EnergyMap, Screenshot, FlatDark, BlockSpectra, PlotSpectra, BatchScript, QInfo, MapText, MapTiff };

const QByteArray oldBytes = "a good file of that name, written before\n";

} // namespace

class BodyFailedSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    QDir newFolder()
    {
        QDir d(dir.filePath(QString::number(serial++)));
        return d.mkpath(QStringLiteral(".")) ? d : QDir();
    }

    bool loadStack(Body& body, const QDir& folder, bool standard)
    {
        useEnergySeries(body.SelectI1Files, 7000, 10);
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("1"));
        const QStringList names = writeCalibFrames(folder, QStringLiteral("f"));
        if (names.isEmpty() || !readAndWait(body, true, names))
            return false;
        body.showData(0);
        if (standard) {
            const QString std = folder.filePath(QStringLiteral("std.dat"));
            if (!writeBytes(std, calibStandard))
                return false;
            body.calibrationPanel()->loadStd(std);
        }
        return true;
    }

    // The file's "Std Edge Energy" value; NaN without one.
    static double recordedEdge(const QString& file)
    {
        const QString key = QStringLiteral("Std Edge Energy [eV]    : ");
        for (const QString& line : readAll(file).split('\n'))
            if (line.startsWith(key))
                return line.mid(key.size()).toDouble();
        return std::nan("");
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<QStringList>("files"); // the good files the save would replace
        QTest::newRow("energy map") << int(Save::EnergyMap) << QStringList { "map.emp" };
        QTest::newRow("screenshot and colour bar") << int(Save::Screenshot) << QStringList { "shot.png", "shot-cBar.png" };
        QTest::newRow("flat and dark") << int(Save::FlatDark) << QStringList { "flat.dat", "dark.dat" };
        QTest::newRow("per-block spectra") << int(Save::BlockSpectra) << QStringList { "blocks.dat" };
        QTest::newRow("spectrum plot files") << int(Save::PlotSpectra) << QStringList { "plot-T.dat", "plot-std.dat" };
        QTest::newRow("batch script") << int(Save::BatchScript) << QStringList { "run.bat" };
        QTest::newRow("Q-info table") << int(Save::QInfo) << QStringList { "qinfo.dat" };
        QTest::newRow("map as text") << int(Save::MapText) << QStringList { "m.dat" };
        QTest::newRow("map as tiff") << int(Save::MapTiff) << QStringList { "m.tif" };
    }
    void fullDisk()
    {
        QFETCH(int, save);
        QFETCH(QStringList, files);
        const QDir folder = newFolder();
        QVERIFY(folder.exists());
        Body body;
        QVERIFY(loadStack(body, folder, true));
        body.execCalibration();
        QVERIFY(waitForArea(body));
        body.batchWindow()->BatchCmds->setPlainText(QStringLiteral("calib_exec\ncalib_save_map map\n"));
        for (const QString& f : files)
            QVERIFY(writeBytes(folder.filePath(f), oldBytes));
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path())); // flat, dark and qinfo.dat go to the working directory

        bool ok = true;
        {
            FullDisk full(4); // fewer bytes than any of these files holds
            QVERIFY(full.active());
            switch (Save(save)) {
            case Save::EnergyMap:
                ok = body.saveEMap(folder.filePath(QStringLiteral("map")));
                break;
            case Save::Screenshot:
                ok = body.saveImage(folder.filePath(QStringLiteral("shot.png")));
                break;
            case Save::FlatDark:
                ok = body.saveFlatDark();
                break;
            case Save::BlockSpectra: {
                // The file is replaced, or not, when the save's run ends.
                QSignalSpy saved(&body, &Body::blockSpectraSaved);
                QVERIFY(body.saveEachSpectrum(folder.filePath(QStringLiteral("blocks"))));
                QVERIFY(saved.wait(20000));
                ok = saved[0][0].toBool();
                break;
            }
            case Save::PlotSpectra:
                ok = body.spectrumWindow()->saveData(folder.filePath(QStringLiteral("plot")));
                break;
            case Save::BatchScript:
                ok = body.batchWindow()->save(folder.filePath(QStringLiteral("run.bat")));
                break;
            case Save::QInfo:
                ok = false; // reports on the debug output only
                body.startCollectQInfo();
                QVERIFY(waitForArea(body));
                break;
            case Save::MapText:
                ok = saveMapAsText(body.energyShiftMap(), folder.filePath(QStringLiteral("m.dat")), false, false);
                break;
            case Save::MapTiff:
                ok = saveMapAsTiff(body.energyShiftMap(), folder.filePath(QStringLiteral("m.tif")), false, 0, 0, false);
                break;
            }
        }
        QVERIFY(QDir::setCurrent(here));

        QVERIFY(!ok);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        for (const QString& f : files)
            QVERIFY2(readAll(folder.filePath(f)).toLatin1() == oldBytes, qPrintable(f));
    }

    // The edge energy written with the map: the standard's, else the one the map was read at while
    // it holds the values read; with neither the save is refused and an old file stays.
    void mapEdge_data()
    {
        QTest::addColumn<bool>("standard"); // a standard is loaded first
        QTest::addColumn<QString>("steps"); // in order: c calibrate, r read a map at 7112 eV, x clear the map
        QTest::addColumn<double>("edge"); // recorded, 0 for a refused save
        QTest::newRow("calibrated against a standard") << true << "c" << 7015.0;
        QTest::newRow("read, no standard") << false << "r" << 7112.0;
        QTest::newRow("read, then calibrated without a standard") << false << "rc" << 0.0;
        QTest::newRow("read, then cleared") << false << "rx" << 0.0;
        QTest::newRow("calibrated without a standard") << false << "c" << 0.0;
        QTest::newRow("nothing calibrated or read") << false << "" << 0.0;
    }
    void mapEdge()
    {
        QFETCH(bool, standard);
        QFETCH(QString, steps);
        QFETCH(double, edge);
        const QDir folder = newFolder();
        Body body;
        QVERIFY(loadStack(body, folder, standard));
        // The calibrated grid's size, angle 0.002 degrees (a shift of about 0.85 eV) everywhere.
        QString text = QStringLiteral("###Orvane::ORVN\nStd Edge Energy [eV]    : 7112\nSpacing [nm]            : 3.13553\n"
                                      "Width [pix]             : 9\nHeight [pix]            : 3\n##-----------------\n");
        for (int k = 0; k < 27; ++k)
            text += QStringLiteral("0.002 ");
        QVERIFY(writeBytes(folder.filePath(QStringLiteral("in.emp")), text.toLatin1()));
        for (const QChar step : steps) {
            if (step == QLatin1Char('c')) {
                body.execCalibration();
                QVERIFY(waitForArea(body));
            } else if (step == QLatin1Char('r'))
                QVERIFY(body.loadEMap(folder.filePath(QStringLiteral("in.emp"))));
            else
                body.clearShiftMap();
        }
        const QString out = folder.filePath(QStringLiteral("out.emp"));
        QVERIFY(writeBytes(out, oldBytes));
        const double shift = body.energyShiftMap().valueAt(1, 1);

        MessageCapture capture;
        const bool saved = body.saveEMap(out);
        QCOMPARE(saved, edge > 0);
        if (!saved) {
            QVERIFY(anyMessage(QStringLiteral("No edge energy to record the energy map at")));
            QCOMPARE(readAll(out).toLatin1(), oldBytes);
            return;
        }
        QCOMPARE(recordedEdge(out), edge);
        body.clearShiftMap();
        QVERIFY(body.loadEMap(out));
        QVERIFY(qAbs(body.energyShiftMap().valueAt(1, 1) - shift) < 1e-3);
    }

    // A line feed in the standard's name would start a header line of its own: it is written as a
    // blank, and the file reads back.
    void controlCharactersInStandardName()
    {
        const QDir folder = newFolder();
        Body body;
        QVERIFY(loadStack(body, folder, true));
        body.execCalibration();
        QVERIFY(waitForArea(body));
        body.calibrationPanel()->SelectStd->Selected->setText(QStringLiteral("/data/Cu\nfoil\r\t.dat"));
        QVERIFY(body.calibrationPanel()->SelectStd->Selected->text().contains(QLatin1Char('\n')));
        const QString out = folder.filePath(QStringLiteral("named.emp"));
        QVERIFY(body.saveEMap(out));
        QVERIFY(readAll(out).contains(QStringLiteral("\nStd File Name           : /data/Cu foil  .dat\nShift Map Height        : 3\n")));
        body.clearShiftMap();
        QVERIFY(body.loadEMap(out));
        QVERIFY(qAbs(body.energyShiftMap().valueAt(7, 1) - 10.0) < 1e-3);
    }
};

QTEST_MAIN(BodyFailedSaveTest)
#include "BodyFailedSaveTest.moc"
