// The main window's energy calibration and energy-map file on a small stack loaded through the real
// loader. The stack: 9 x 3 frames at 7000, 7010, 7020 and 7030 eV, no I0, so mu t = -ln(I1 sum).
// With half widths 1 the blocks are the columns 0-2, 3-5 and 6-8; their samples drop from 1000 to 100
// after frame 0, 1 and 2 respectively, so mu t steps up there and each block's half-level energy is
// the middle of that step: 7005, 7015 and 7025 eV. The standard steps at 7015 eV.
#include "common/AreaWait.h"
#include "common/CalibStack.h"
#include "common/Compare.h"
#include "common/MessageCapture.h"
#include "common/StackLoad.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/SelectDataFiles.h"
#include "mainwindow/Units.h"
#include "widgets/Kurvex.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The map's values and walker, to show that a failed read changed nothing.
struct MapState {
    QVector<double> values;
    int W, H, xw, yw, x0, x1, y0, y1;
    int imgWidth, imgHeight;
    bool operator==(const MapState& o) const
    {
        return values == o.values && W == o.W && H == o.H && xw == o.xw && yw == o.yw && x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1
            && imgWidth == o.imgWidth && imgHeight == o.imgHeight;
    }
};

MapState stateOf(const Body& body)
{
    MapState s;
    for (int y = 0; y < body.energyShiftMap().area.H; ++y)
        for (int x = 0; x < body.energyShiftMap().area.W; ++x)
            s.values << body.energyShiftMap().valueAt(x, y);
    const ScanIter& c = body.calibrationWalk();
    s.W = c.W, s.H = c.H, s.xw = c.xw, s.yw = c.yw, s.x0 = c.x0, s.x1 = c.x1, s.y0 = c.y0, s.y1 = c.y1;
    s.imgWidth = body.imageWidth();
    s.imgHeight = body.imageHeight();
    return s;
}

// A 5 x 3 map file at 7112 eV on Si(111) without bins; angles 0.001 * (x - y) degrees. With
// values false only the header, for sizes too large to write.
QString goodMapText(int width = 5, int height = 3, bool values = true)
{
    QString t = QStringLiteral("###Orvane::ORVN\n"
                               "Std Edge Energy [eV]    : 7112\n"
                               "Spacing [nm]            : 3.13553\n"
                               "Width [pix]             : %1\n"
                               "Height [pix]            : %2\n"
                               "Area X0                 : 0\n"
                               "Area X1                 : %1\n"
                               "Area Y0                 : 0\n"
                               "Area Y1                 : %2\n"
                               "##-----------------\n")
                    .arg(width)
                    .arg(height);
    for (int y = 0; values && y < height; ++y) {
        for (int x = 0; x < width; ++x)
            t += QString::number(0.001 * (x - y), 'g', 6) + ' ';
        t += '\n';
    }
    return t;
}

} // namespace

class BodyCalibTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    QString writeText(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        return writeBytes(path, text) ? path : QString();
    }

    bool loadStack(Body& body)
    {
        useEnergySeries(body.SelectI1Files, 7000, 10);
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("1"));
        const QStringList names = writeCalibFrames(QDir(dir.path()), QStringLiteral("f%1_").arg(serial++));
        if (names.isEmpty() || !readAndWait(body, true, names))
            return false;
        body.showData(0);
        return body.dispA->viewW == QRectF(0, 0, 9, 3);
    }

    void loadStandard(Body& body) { body.calibrationPanel()->loadStd(writeText(QStringLiteral("std.dat"), calibStandard)); }

    static double block(const Body& body, int b) { return body.energyShiftMap().valueAt(3 * b + 1, 1); }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void calibrationOfThreeBlocks()
    {
        Body body;
        QVERIFY(loadStack(body));

        // Without a standard its edge counts as 0: the map holds the blocks' own edges.
        body.execCalibration();
        QVERIFY(waitForArea(body));
        QCOMPARE(body.calibrationPanel()->DEAvr->text(), QStringLiteral("7015"));

        loadStandard(body);
        QCOMPARE(body.calibrationStandard().size(), 4);
        QCOMPARE(body.spectrumWindow()->reference.size(), 4);
        MessageCapture capture;
        body.execCalibration();
        QVERIFY(waitForArea(body));
        QVERIFY(anyMessage(QStringLiteral("Start Calibration")));
        QVERIFY(anyMessage(QStringLiteral("End Calibration   ")));

        // Every pixel of a block holds its value: -10, 0 and 10 eV.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                QCOMPARE_NEAR(body.energyShiftMap().valueAt(x, y), 10.0 * (x / 3 - 1), 1e-12, 1e-9);
        // sigma of -10, 0, 10: sqrt((100 + 0 + 100) / 3) = 8.16497.
        QCOMPARE(body.calibrationPanel()->DEMin->text(), QStringLiteral("-10"));
        QCOMPARE(body.calibrationPanel()->DEMax->text(), QStringLiteral("10"));
        QCOMPARE(body.calibrationPanel()->DEAvr->text(), QStringLiteral("0"));
        QCOMPARE(body.calibrationPanel()->DESigma->text(), QStringLiteral("8.16497"));
        QCOMPARE(body.calibrationWalk().W, 9);
        QCOMPARE(body.calibrationWalk().xstep, 3);
        QCOMPARE(body.energyShiftMap().area.x1, 9);
        QVERIFY(body.energyShiftMap().imageValid);

        // The cursor's spectrum carries its block's value as the energy correction.
        body.showXafsSpectrum(1.0, 1.0);
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral("-10.00"));
        QCOMPARE(body.spectrumWindow()->mainSpectrum.eCorr, -10.0);
        QVERIFY(!body.spectrumWindow()->mainSpectrum.victoreen);
        body.calibrationPanel()->TargetBGVictreen->setChecked(true);
        body.showXafsSpectrum(7.0, 1.0);
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral("10.00"));
        QVERIFY(body.spectrumWindow()->mainSpectrum.victoreen);
    }

    // The selected area when one is marked, else the view window.
    void calibrationArea_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QVector<double>>("blocks"); // value of each column block after the calibration
        QTest::addColumn<QString>("sigma");
        QTest::newRow("middle block") << QRect(3, 0, 3, 3) << QVector<double> { 0, 0, 0 } << "0";
        QTest::newRow("two blocks") << QRect(3, 0, 6, 3) << QVector<double> { 0, 0, 10 } << "5";
        // Smaller than a block: the one block centred at (x0 + 1, y0 + 1) = (7, 1) still counts.
        QTest::newRow("one pixel") << QRect(6, 0, 1, 1) << QVector<double> { 0, 0, 10 } << "0";
    }
    void calibrationArea()
    {
        QFETCH(QRect, selection);
        QFETCH(QVector<double>, blocks);
        Body body;
        QVERIFY(loadStack(body));
        loadStandard(body);
        body.dispA->setSelectedArea(selection.x(), selection.y(), selection.x() + selection.width(), selection.y() + selection.height());
        body.execCalibration();
        QVERIFY(waitForArea(body));
        for (int b = 0; b < 3; ++b)
            QCOMPARE_NEAR(block(body, b), blocks[b], 1e-12, 1e-9);
        QTEST(body.calibrationPanel()->DESigma->text(), "sigma");
    }

    // A selection past the image's right edge: the block centred at column 9 has no spectrum and must
    // not write minus the standard's edge into column 8, nor count.
    void blockCentredOutsideTheImage()
    {
        Body body;
        QVERIFY(loadStack(body));
        loadStandard(body);
        body.dispA->setSelectedArea(5, 0, 14, 3); // centres 6, 9 and 12
        body.execCalibration();
        QVERIFY(waitForArea(body));
        QCOMPARE(body.energyShiftMap().valueAt(8, 1), 0.0);
        QCOMPARE(body.energyShiftMap().valueAt(7, 1), body.energyShiftMap().valueAt(5, 1));
        QCOMPARE(body.calibrationPanel()->DEMin->text(), body.calibrationPanel()->DEMax->text());
        QCOMPARE(body.calibrationPanel()->DESigma->text(), QStringLiteral("0"));
    }

    // Every block centre beyond the right edge: no statistics, four empty fields, not "nan".
    void noBlockCentreInTheImage()
    {
        Body body;
        QVERIFY(loadStack(body));
        body.dispA->setSelectedArea(8, 0, 14, 3); // centres 9 and 12
        body.execCalibration();
        QVERIFY(waitForArea(body));
        for (const QLineEdit* field :
            { body.calibrationPanel()->DEMin, body.calibrationPanel()->DEMax, body.calibrationPanel()->DEAvr, body.calibrationPanel()->DESigma })
            QCOMPARE(field->text(), QString());
    }

    void nothingWithoutFrames()
    {
        Body body;
        MessageCapture capture;
        body.execCalibration();
        QVERIFY(waitForArea(body));
        QVERIFY(!anyMessage(QStringLiteral("Calibration")));
        QCOMPARE(body.energyShiftMap().area.W, 0);
        QCOMPARE(body.calibrationPanel()->DEMin->text(), QStringLiteral("0"));
    }

    void deglitchAndClear()
    {
        Body body;
        QVERIFY(loadStack(body));
        loadStandard(body);
        body.execCalibration();
        QVERIFY(waitForArea(body));
        // A glitch of 100 eV in the middle block. Mean of the blocks below 40 eV: (-10 + 10) / 2 = 0;
        // the glitch takes the mean of its neighbours within 40 eV of it, (-10 + 10) / 2 = 0.
        body.energyShiftMap().setData(4, 1, 1, 1, 100.0);
        body.normalizeEShift();
        QCOMPARE_NEAR(block(body, 0), -10.0, 1e-12, 1e-9);
        QCOMPARE_NEAR(block(body, 1), 0.0, 0, 1e-9);
        QCOMPARE_NEAR(block(body, 2), 10.0, 1e-12, 1e-9);
        QCOMPARE_NEAR(body.energyShiftMap().dataMax, 10.0, 1e-12, 1e-9);

        const ScanIter kept = body.calibrationWalk();
        body.clearShiftMap();
        QCOMPARE(body.energyShiftMap().area.W, 0);
        QVERIFY(!body.energyShiftMap().data);
        QVERIFY(!body.energyShiftMap().imageValid);
        QCOMPARE(body.calibrationWalk().x1, kept.x1);
        QCOMPARE(body.calibrationPanel()->DEMax->text(), QStringLiteral("10"));
        body.showXafsSpectrum(1.0, 1.0);
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral(" 0.00"));
        // NES on the empty map only rebuilds an empty image.
        body.normalizeEShift();
        QVERIFY(body.energyShiftMap().imageValid);
        QVERIFY(!body.energyShiftMap().data);
    }

    void shiftMapMode()
    {
        Body body;
        QVERIFY(loadStack(body));
        body.ShowShiftMap->click();
        QVERIFY(!body.dispA->showOverlayer); // no map image yet
        body.ShowData->click();
        body.execCalibration();
        QVERIFY(waitForArea(body));
        body.ShowShiftMap->click();
        QVERIFY(body.dispA->showOverlayer);
        QCOMPARE(body.dispA->overlayer, &body.energyShiftMap());
        body.ShowData->click();
        QVERIFY(!body.dispA->showOverlayer);
    }

    // Saved, cleared and read back with the same edge and crystal, the map returns up to the file's
    // six digits, with its walker; the statistics stay.
    void mapFileRoundTrip()
    {
        Body body;
        QVERIFY(loadStack(body));
        loadStandard(body);
        body.execCalibration();
        QVERIFY(waitForArea(body));
        const QString base = dir.filePath(QStringLiteral("calibrated"));
        QVERIFY(body.saveEMap(base));
        QVERIFY(QFile::exists(base + QStringLiteral(".emp")));
        // Read into a window of its own, whose walker the file alone sets.
        Body reader;
        QVERIFY(loadStack(reader));
        reader.calibrationPanel()->DEMin->setText(QStringLiteral("-3"));
        QVERIFY(reader.loadEMap(base + QStringLiteral(".emp")));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                QCOMPARE_NEAR(reader.energyShiftMap().valueAt(x, y), 10.0 * (x / 3 - 1), 1e-5, 1e-3);
        QCOMPARE(reader.calibrationWalk().xw, 1);
        QCOMPARE(reader.calibrationWalk().x1, 9);
        QCOMPARE(reader.calibrationWalk().y1, 3);
        QCOMPARE(reader.energyShiftMap().area.xstep, 3);
        QVERIFY(reader.energyShiftMap().imageValid);
        QCOMPARE(reader.calibrationPanel()->DEMin->text(), QStringLiteral("-3"));
    }

    // The panel's edge energy, when set, is where the stored angles are turned back into shifts.
    // To first order an angle offset a (rad) is a shift s = E / tan(theta) * a, so read at E' instead
    // of E the shift scales by (E' / E) * tan(theta) / tan(theta'); with
    // sin(theta) = 12398.424 / (2 * 3.13553 * E): E = 7112: sin 0.277985, tan 0.289428;
    // E' = 9000: sin 0.219671, tan 0.225165.
    void edgeEnergyOfReading()
    {
        Body body;
        const QString file = writeText(QStringLiteral("edge.emp"), goodMapText().toLatin1());
        QVERIFY(body.loadEMap(file));
        const double sFile = body.energyShiftMap().valueAt(4, 0); // angle 0.004 degrees
        body.calibrationPanel()->setEdgeEV(QStringLiteral("9000"));
        QVERIFY(body.loadEMap(file));
        const double sPanel = body.energyShiftMap().valueAt(4, 0);
        // Ratio (9000 / 7112) * (0.289428 / 0.225165) = 1.265467 * 1.285405 = 1.62664.
        QCOMPARE_NEAR(sPanel / sFile, 1.62664, 2e-3, 0);
        // 0.004 degrees = 6.98132e-5 rad; s = 7112 / 0.289428 * 6.98132e-5 = 1.7155 eV below the edge.
        QCOMPARE_NEAR(sFile, 1.7155, 2e-3, 0);
    }

    // Read before any frame: the map's size becomes the image size, a non-square one too.
    void readBeforeFrames()
    {
        Body body;
        QVERIFY(body.loadEMap(writeText(QStringLiteral("wide.emp"), goodMapText(5, 3).toLatin1())));
        QCOMPARE(body.imageWidth(), 5);
        QCOMPARE(body.imageHeight(), 3);
        QCOMPARE(body.energyShiftMap().area.W, 5);
        QCOMPARE(body.energyShiftMap().area.H, 3);
        QCOMPARE_NEAR(body.energyShiftMap().valueAt(1, 1), 0.0, 0, 1e-9); // angle 0 on the diagonal
        QVERIFY(body.energyShiftMap().valueAt(4, 0) > 0 && body.energyShiftMap().valueAt(0, 2) < 0);
    }

    // Broken files: the read returns false with its debug line, and the loaded map, its walker and the
    // image size stay as they were.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("fresh"); // read into a window with nothing loaded yet
        QTest::addColumn<QString>("message");
        const QByteArray good = goodMapText().toLatin1();
        const QByteArray head = good.left(good.indexOf("##---"));
        const QString invalid = QStringLiteral("Invalid Energy Map Data File : ");

        QTest::newRow("empty") << QByteArray() << false << invalid;
        QTest::newRow("other magic") << QByteArray(good).replace("###Orvane::ORVN", "###Something") << false << "Not a emp file.";
        QTest::newRow("binary") << QByteArray("\x00\xff\x10###Orvane::ORVN\n\x01\x02", 22) << false << invalid;
        QTest::newRow("header cut before the separator") << head << false << invalid;
        QTest::newRow("no width key") << QByteArray(good).replace("Width [pix]             : 5\n", "") << false << invalid;
        QTest::newRow("no spacing key") << QByteArray(good).replace("Spacing [nm]            : 3.13553\n", "") << false << invalid;
        QTest::newRow("spacing no number") << QByteArray(good).replace(": 3.13553", ": Si") << false << invalid;
        QTest::newRow("spacing 0") << QByteArray(good).replace(": 3.13553", ": 0") << false << invalid;
        QTest::newRow("no edge energy to read at") << QByteArray(good).replace(": 7112", ": 0") << false << invalid;
        QTest::newRow("edge below the crystal's range") << QByteArray(good).replace(": 7112", ": 1000") << false << invalid;
        QTest::newRow("other size") << goodMapText(4, 3).toLatin1() << false << "is not matched to the current image size : 5 x 3";
        QTest::newRow("values cut short") << good.left(good.size() - 12) << false << "run out!";
        QTest::newRow("no values") << head + "##-----------------\n" << false << "run out!";
        QTest::newRow("value no number") << QByteArray(good).replace("-0.001 ", "x ") << false << invalid;
        QTest::newRow("negative size") << goodMapText(-1, -1).toLatin1() << true << invalid;
        // Nothing to read, yet the image would take the declared size, row by row in every save.
        QTest::newRow("width 0, huge height") << goodMapText(0, 2147483647, false).toLatin1() << true << invalid;
        QTest::newRow("huge width, height 0") << goodMapText(2147483647, 0, false).toLatin1() << true << invalid;
        QTest::newRow("width and height 0") << goodMapText(0, 0, false).toLatin1() << true << invalid;
        QTest::newRow("huge size, few values") << (goodMapText(100000, 100000, false) + "0 0 0\n").toLatin1() << true << "run out!";
        // Every later walk of the map (NES) visits the file's area block by block.
        const QString farArea = QStringLiteral("Energy map area out of the map");
        QTest::newRow("area far right of the map") << QByteArray(good).replace("Area X1                 : 5", "Area X1                 : 2000000000") << false
                                                   << farArea;
        QTest::newRow("area far above the map") << QByteArray(good).replace("Area Y0                 : 0", "Area Y0                 : -2000000000") << false
                                                << farArea;
        // Angles that give no shift, or one larger than the edge energy itself (at 7112 eV an angle
        // 5e-5 degrees above 0 is 2e9 eV).
        const QString noShift = QStringLiteral("Energy map value without a shift at");
        const QByteArray minusTheta0 = QByteArray::number(-Units::braggAngle(7112, 3.13553), 'g', 17) + ' ';
        QTest::newRow("value nan") << QByteArray(good).replace("-0.001 ", "nan ") << false << noShift;
        QTest::newRow("value inf") << QByteArray(good).replace("-0.001 ", "inf ") << false << noShift;
        QTest::newRow("value -inf") << QByteArray(good).replace("-0.001 ", "-inf ") << false << noShift;
        QTest::newRow("value 1e300") << QByteArray(good).replace("-0.001 ", "1e300 ") << false << noShift;
        QTest::newRow("angle minus the edge's angle") << QByteArray(good).replace("-0.001 ", minusTheta0) << false << noShift;
        QTest::newRow("angle just above minus the edge's angle") << QByteArray(good).replace("-0.001 ", "-16.1404 ") << false << noShift;
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, fresh);
        QFETCH(QString, message);
        Body body;
        if (!fresh)
            QVERIFY(body.loadEMap(writeText(QStringLiteral("good.emp"), goodMapText().toLatin1())));
        const MapState before = stateOf(body);
        const QString file = writeText(QStringLiteral("broken.emp"), text);
        MessageCapture capture;
        QVERIFY(!body.loadEMap(file));
        QVERIFY2(anyMessage(message), qPrintable(MessageCapture::messages().join('\n')));
        QVERIFY(stateOf(body) == before);
    }

    void fileErrors()
    {
        Body body;
        MessageCapture capture;
        QVERIFY(!body.loadEMap(dir.filePath(QStringLiteral("none.emp"))));
        QVERIFY(anyMessage(QStringLiteral("Can not open")));
        capture.clear();
        QVERIFY(!body.loadEMap(QStringLiteral("/dev/zero")));
        QVERIFY(anyMessage(QStringLiteral("Not a regular file")));
        capture.clear();
        QVERIFY(!body.saveEMap(dir.filePath(QStringLiteral("no/such/dir/map.emp"))));
        QVERIFY(anyMessage(QStringLiteral("Can not open")));
    }
};

QTEST_MAIN(BodyCalibTest)
#include "BodyCalibTest.moc"
