// The main window's saves where they can fail: every save on a full disk reports the failure and
// leaves the good file of the same name byte for byte; every save writes through a link to its
// target and refuses a file the user may not write and a name that names a directory; and the
// energy-map save records the edge energy its shifts belong to, or refuses. The stack is the
// calibration's 9 x 3 one (CalibStack.h), calibrated against its standard: shifts -10, 0 and 10 eV,
// standard edge 7015 eV.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "batch/BatchCtrl.h"
#include "common/AreaWait.h"
#include "common/CalibStack.h"
#include "common/FullDisk.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/StackLoad.h"
#include "common/TextFiles.h"
#include "common/Unprivileged.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/MapSave.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"
#include "widgets/XafsFileSelect.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

enum class Save { EnergyMap, Screenshot, FlatDark, BlockSpectra, PlotSpectra, BatchScript, QInfo, MapText, MapTiff, DataText, DataTiff, AllImages };

const QByteArray oldBytes = "a good file of that name, written before\n";

// Every file and folder under dir, with what each file holds.
QStringList contentsUnder(const QDir& dir)
{
    QStringList all;
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        all << dir.relativeFilePath(name) + QLatin1Char(' ') + (it.fileInfo().isFile() ? readAll(name) : QStringLiteral("<folder>"));
    }
    all.sort();
    return all;
}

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

    // The name each save is given in a folder; flat, dark and qinfo.dat have fixed names.
    static QString saveName(Save save)
    {
        switch (save) {
        case Save::EnergyMap:
            return QStringLiteral("map");
        case Save::Screenshot:
            return QStringLiteral("shot.png");
        case Save::BlockSpectra:
            return QStringLiteral("blocks");
        case Save::PlotSpectra:
            return QStringLiteral("plot");
        case Save::BatchScript:
            return QStringLiteral("run.bat");
        case Save::MapText:
        case Save::DataText:
            return QStringLiteral("m.dat");
        case Save::MapTiff:
            return QStringLiteral("m.tif");
        case Save::DataTiff:
        case Save::AllImages:
            return QStringLiteral("m.png");
        case Save::FlatDark:
        case Save::QInfo:
            break;
        }
        return QString();
    }

    // Runs one save with name in folder (the working directory meanwhile); its result, false for the
    // Q-info table, which reports on the debug output only.
    bool runSave(Body& body, Save save, const QDir& folder, const QString& name)
    {
        const QString here = QDir::currentPath();
        if (!QDir::setCurrent(folder.path()))
            return false;
        const QString path = folder.filePath(name);
        bool ok = false;
        switch (save) {
        case Save::EnergyMap:
            ok = body.saveEMap(path);
            break;
        case Save::Screenshot:
            ok = body.saveImage(path);
            break;
        case Save::FlatDark:
            ok = body.saveFlatDark();
            break;
        case Save::BlockSpectra: {
            // The file is replaced, or not, when the save's run ends.
            QSignalSpy saved(&body, &Body::blockSpectraSaved);
            ok = body.saveEachSpectrum(path) && saved.wait(20000) && saved[0][0].toBool();
            break;
        }
        case Save::PlotSpectra:
            ok = body.spectrumWindow()->saveData(path);
            break;
        case Save::BatchScript:
            ok = body.batchWindow()->save(path);
            break;
        case Save::QInfo:
            body.startCollectQInfo();
            waitForArea(body);
            break;
        case Save::MapText:
            ok = saveMapAsText(body.energyShiftMap(), path, false, false);
            break;
        case Save::MapTiff:
            ok = saveMapAsTiff(body.energyShiftMap(), path, false, 0, 0, false);
            break;
        case Save::DataText:
            body.saveOptions()->setSaveAsText();
            ok = body.saveData(path);
            break;
        case Save::DataTiff:
            body.saveOptions()->setSaveAsTiff();
            ok = body.saveData(path);
            break;
        case Save::AllImages:
            ok = body.saveAllImages(path);
            break;
        }
        return QDir::setCurrent(here) && ok;
    }

    // One window for the target tests: the calibrated stack with a standard, the batch script, and
    // the first two reference rows' maps filled (row 1 shown, so its maps are the current ones).
    std::unique_ptr<Body> shared;
    Body* sharedBody()
    {
        if (shared)
            return shared.get();
        const QDir folder = newFolder();
        auto body = std::make_unique<Body>();
        if (!loadStack(*body, folder, true))
            return nullptr;
        body->execCalibration();
        if (!waitForArea(*body))
            return nullptr;
        body->batchWindow()->BatchCmds->setPlainText(QStringLiteral("calib_exec\ncalib_save_map map\n"));
        for (int i = 0; i < 2; i++) {
            body->analysisPanel()->lcfRefs[i]->XFS->fileChosen = true;
            for (Analyzed2DRes* m : body->analysisPanel()->lcfRefs[i]->maps) {
                walkWholeGrid(*m, 2, 2, 0);
                fillBlocks(*m, [i](int x, int y) { return x + 2 * y == i ? 10.0 : 1.0; });
                m->genImg();
            }
        }
        body->analysisPanel()->lcfRefs[1]->Show->click();
        shared = std::move(body);
        return shared.get();
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { shared.reset(); }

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

        bool ok = true;
        {
            FullDisk full(4); // fewer bytes than any of these files holds
            QVERIFY(full.active());
            ok = runSave(body, Save(save), folder, saveName(Save(save)));
        }

        QVERIFY(!ok);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        for (const QString& f : files)
            QVERIFY2(readAll(folder.filePath(f)).toLatin1() == oldBytes, qPrintable(f));
    }

    // One rule for every save's target: a link is written through (it stays a link, its target gets
    // the new file), a file the user may not write is refused and kept, and a name that names a
    // directory is refused without a file written in or beside it.
    void targets_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<QString>("target"); // link, read-only or directory
        QTest::addColumn<QStringList>("files"); // the files the save writes
        QTest::addColumn<QString>("folderName"); // for directory: the name given, or the files made folders
        const struct {
            Save save;
            const char* label;
            QStringList files;
            QString folderName;
        } saves[] = {
            { Save::EnergyMap, "energy map", { "map.emp" }, "sub/" },
            { Save::Screenshot, "screenshot and colour bar", { "shot.png", "shot-cBar.png" }, "." },
            { Save::FlatDark, "flat and dark", { "flat.dat", "dark.dat" }, QString() },
            { Save::BlockSpectra, "per-block spectra", { "blocks.dat" }, "sub/" },
            { Save::PlotSpectra, "spectrum plot files", { "plot-T.dat", "plot-std.dat" }, "sub" },
            { Save::BatchScript, "batch script", { "run.bat" }, "sub/" },
            { Save::QInfo, "Q-info table", { "qinfo.dat" }, QString() },
            { Save::DataText, "map as text", { "m-1.dat" }, "sub/" },
            { Save::DataTiff, "map as tiff and colour bar", { "m-1.tif", "m-1--cBar.png" }, "." },
            { Save::AllImages, "reference map images", { "m-0-0.png", "m-1-0.png", "m-0-1.png", "m-1-1.png" }, "/" },
        };
        for (const auto& c : saves)
            for (const char* target : { "link", "read-only", "directory" })
                QTest::addRow("%s, %s", c.label, target) << int(c.save) << target << c.files << c.folderName;
    }
    void targets()
    {
        QFETCH(int, save);
        QFETCH(QString, target);
        QFETCH(QStringList, files);
        QFETCH(QString, folderName);
        Body* body = sharedBody();
        QVERIFY(body != nullptr);
        const QDir folder = newFolder();
        QVERIFY(folder.mkpath(QStringLiteral("sub")) && folder.mkpath(QStringLiteral("targets")));
        QString name = saveName(Save(save));
        for (const QString& f : files) {
            if (target == QLatin1String("link")) {
                QVERIFY(writeBytes(folder.filePath(QStringLiteral("targets/") + f), oldBytes));
                QVERIFY(QFile::link(QStringLiteral("targets/") + f, folder.filePath(f)));
            } else if (target == QLatin1String("read-only")) {
                QVERIFY(writeBytes(folder.filePath(f), oldBytes));
                QVERIFY(QFile::setPermissions(folder.filePath(f), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            } else if (folderName.isEmpty()) {
                QVERIFY(folder.mkpath(f));
            }
        }
        if (target == QLatin1String("directory") && !folderName.isEmpty())
            name = folderName == QLatin1String("/") ? folder.path() + QLatin1Char('/') : folderName;
        const QStringList before = contentsUnder(folder);

        MessageCapture capture;
        bool ok = false;
        if (target == QLatin1String("read-only")) {
            // Anyone may write the folder, so only the files' own permissions stop a save.
            const QFileDevice::Permissions all = QFileDevice::Permissions(0x7777);
            QVERIFY(QFile::setPermissions(dir.path(), all) && QFile::setPermissions(folder.path(), all));
            Unprivileged user;
            QVERIFY(user.active());
            ok = runSave(*body, Save(save), folder, name);
        } else {
            ok = runSave(*body, Save(save), folder, name);
        }

        if (target != QLatin1String("link")) {
            QVERIFY(!ok);
            QCOMPARE(contentsUnder(folder), before);
            // The save's own error line, except for the Q-info table's, which names no user's choice.
            QVERIFY2(Save(save) == Save::QInfo || anyMessage(QStringLiteral("open")), qPrintable(MessageCapture::messages().join('\n')));
            return;
        }
        QVERIFY(ok || Save(save) == Save::QInfo);
        for (const QString& f : files) {
            QVERIFY2(QFileInfo(folder.filePath(f)).isSymLink(), qPrintable(f));
            QVERIFY2(readAll(folder.filePath(QStringLiteral("targets/") + f)).toLatin1() != oldBytes, qPrintable(f));
        }
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).size(), files.size());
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
