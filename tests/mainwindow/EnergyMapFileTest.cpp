// The energy-map file's own reading and writing, without a main window: header keys, the value
// section, and a written map read back. The main window's use of it is in BodyCalibTest.
#include "mainwindow/EnergyMapFile.h"
#include "common/Compare.h"
#include "common/MessageCapture.h"
#include "core/Analyzed2DRes.h"
#include "core/ScanIter.h"
#include "mainwindow/Units.h"

#include <QRect>
#include <QTest>
#include <QTextStream>

#include <cmath>

namespace {

// A header with the four required keys around whatever lines a case adds.
QString header(const QString& extra = QString())
{
    return QStringLiteral("###Orvane::ORVN\n"
                          "Std Edge Energy [eV]    : 7112.5\n"
                          "Spacing [nm]            : 3.13553\n"
                          "Width [pix]             : 5\n"
                          "Height [pix]            : 3\n")
        + extra + QStringLiteral("##-----------------\n");
}

EMPHeader parse(QString text)
{
    QTextStream in(&text);
    return readEMapHeader(in);
}

} // namespace

class EnergyMapFileTest : public QObject {
    Q_OBJECT

private slots:
    void headerFields()
    {
        const EMPHeader h = parse(header(QStringLiteral("Bin Half Width [pix]    : 2\n"
                                                        "Bin Half Height [pix]   : 1\n"
                                                        "Area X0                 : 10\n"
                                                        "Area X1                 : 52\n"
                                                        "Area Y0                 : 3\n"
                                                        "Area Y1                 : 33\n"
                                                        "Std File Name           : /data/Cu foil.dat\n"
                                                        "Shift Map Width         : 0 5\n")));
        QVERIFY(h.valid);
        QCOMPARE(h.width, 5);
        QCOMPARE(h.height, 3);
        QCOMPARE(h.binHalfWidth, 2);
        QCOMPARE(h.binHalfHeight, 1);
        QCOMPARE(h.areaX0, 10);
        QCOMPARE(h.areaX1, 52);
        QCOMPARE(h.areaY0, 3);
        QCOMPARE(h.areaY1, 33);
        QCOMPARE(h.stdEdgeEnergy, 7112.5);
        QCOMPARE(h.spacing, 3.13553);
    }

    // Which headers count as valid, and what the fields then hold.
    void headerValidity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("areaX1");

        QTest::newRow("complete") << header() << true << 5 << 0;
        QTest::newRow("short magic") << QString(header()).replace("###Orvane::ORVN", "###ORVN anything") << true << 5 << 0;
        QTest::newRow("other magic") << QString(header()).replace("###Orvane::ORVN", "###Other") << false << 0 << 0;
        QTest::newRow("empty stream") << QString() << false << 0 << 0;
        QTest::newRow("no separator") << QString(header()).remove("##-----------------\n") << false << 5 << 0;
        QTest::newRow("no width") << QString(header()).remove("Width [pix]             : 5\n") << false << 0 << 0;
        QTest::newRow("no height") << QString(header()).remove("Height [pix]            : 3\n") << false << 5 << 0;
        QTest::newRow("no edge energy") << QString(header()).remove("Std Edge Energy [eV]    : 7112.5\n") << false << 5 << 0;
        QTest::newRow("no spacing") << QString(header()).remove("Spacing [nm]            : 3.13553\n") << false << 5 << 0;
        // The value is the first word from column 27 on, runs of blanks made single.
        QTest::newRow("extra blanks before the value") << header("Area X1                 :     42   7\n") << true << 5 << 42;
        QTest::newRow("label padded otherwise") << header("Area X1               : 42\n") << true << 5 << 0;
        // A key whose value is no number still counts as present, with 0.
        QTest::newRow("width no number") << QString(header()).replace("Width [pix]             : 5", "Width [pix]             : five") << true << 0 << 0;
        QTest::newRow("key after the separator") << header() + "Area X1                 : 42\n" << true << 5 << 0;
    }
    void headerValidity()
    {
        QFETCH(QString, text);
        MessageCapture capture;
        const EMPHeader h = parse(text);
        QTEST(h.valid, "valid");
        QTEST(h.width, "width");
        QTEST(h.areaX1, "areaX1");
        const bool magicOk = text.startsWith("###ORVN") || text.startsWith("###Orvane::ORVN");
        QCOMPARE(capture.messages().contains(QStringLiteral("Not a emp file.")), !magicOk);
    }

    void angles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVector<double>>("angles");
        QTest::addColumn<qint64>("missing");
        const int complete = int(EMapValues::Complete);
        const int runOut = int(EMapValues::RunOut);
        const int notANumber = int(EMapValues::NotANumber);

        QTest::newRow("rows as written") << "0 -0.00125 \n1e-05 0 \n" << qint64(4) << complete << QVector<double> { 0, -0.00125, 1e-05, 0 } << qint64(0);
        QTest::newRow("line structure not enforced") << "0\n\n  -0.5\t2 3\n" << qint64(4) << complete << QVector<double> { 0, -0.5, 2, 3 } << qint64(0);
        QTest::newRow("extra numbers ignored") << "1 2 3 4 5" << qint64(2) << complete << QVector<double> { 1, 2 } << qint64(0);
        QTest::newRow("run out") << "1 2 \n3 " << qint64(6) << runOut << QVector<double> { 1, 2, 3 } << qint64(3);
        QTest::newRow("nothing at all") << "" << qint64(2) << runOut << QVector<double>() << qint64(2);
        QTest::newRow("word that is no number") << "1 x 3" << qint64(3) << notANumber << QVector<double> { 1 } << qint64(0);
        QTest::newRow("no values wanted") << "" << qint64(0) << complete << QVector<double>() << qint64(0);
        // A header may claim more pixels than the list can hold; nothing is allocated for them.
        QTest::newRow("beyond the limit") << "1 2" << (emapMaxValues + 1) << runOut << QVector<double>() << (emapMaxValues + 1);
    }
    void angles()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QTextStream in(&text);
        QVector<double> got;
        qint64 missing = -1;
        QTEST(int(readEMapAngles(in, count, got, &missing)), "result");
        QTEST(got, "angles");
        QTEST(missing, "missing");
    }

    // A 5 x 3 map with shifts in three pixels; the rest have none and are written "0 ".
    void writtenText()
    {
        ScanIter scan;
        scan.setup(5, 3, 1, 1, QRectF(0, 0, 5, 3), -1, -1);
        Analyzed2DRes map(QStringLiteral("a2d esm"));
        map.resetArea(scan);
        map.setData(0, 0, 0, 0, 1.0);
        map.setData(4, 2, 0, 0, -2.5);
        map.setData(2, 1, 0, 0, 0.25);
        EMapWriteInfo info;
        info.recorded = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42));
        info.stdEdgeEnergy = 8979.3;
        info.spacing = 3.1355316;
        info.stdFileName = QStringLiteral("/data/Cu foil.dat");
        QString text;
        QTextStream out(&text);
        writeEMap(out, info, scan, map);
        out.flush();
        const QStringList lines = text.split('\n');
        const QStringList head = lines.mid(0, 18);
        QCOMPARE(head,
            QStringList({ "###Orvane::ORVN", "Record Date             : 24/03/05 14:07:09.042", "Std Edge Energy [eV]    : 8979.3",
                "Spacing [nm]            : 3.13553", "Width [pix]             : 5", "Height [pix]            : 3", "Bin Half Width [pix]    : 1",
                "Bin Half Height [pix]   : 1", "Area X0                 : 0", "Area X1                 : 5", "Area Y0                 : 0",
                "Area Y1                 : 3", "Std File Name           : /data/Cu foil.dat", "Shift Map Height        : 3", "Shift Map Width         : 0 5",
                "Shift Map Width         : 1 5", "Shift Map Width         : 2 5", "##-----------------" }));
        QCOMPARE(lines.size(), 18 + 3 + 1);
        QCOMPARE(lines[18].count(' '), 5);
        QVERIFY(lines[18].endsWith(QStringLiteral(" 0 0 0 0 ")));
        QVERIFY(lines[19].startsWith(QStringLiteral("0 0 ")));
        QVERIFY(lines[19].endsWith(QStringLiteral(" 0 0 ")));
        QVERIFY(lines[20].startsWith(QStringLiteral("0 0 0 0 ")));
        QCOMPARE(lines[21], QString());

        // Pixel (0, 0), 1 eV below the edge: asin(12398.424360387684 / 8978.3 / 6.2710632) minus
        // asin(12398.424360387684 / 8979.3 / 6.2710632), in degrees with pi = 3.1415926535, is
        // 0.00144047 (a script); to first order tan(theta) / E * 180 / pi = 0.225722 / 8979.3 * 57.2958
        // = 0.00144030, which agrees to 1e-4.
        const double a00 = lines[18].section(' ', 0, 0).toDouble();
        QCOMPARE_NEAR(a00, 0.00144047, 1e-5, 0);
    }

    // Written with the same edge energy and crystal and read back, every shift returns up to the
    // six digits of the file.
    void roundTrip_data()
    {
        QTest::addColumn<double>("edge");
        QTest::addColumn<double>("d");
        QTest::newRow("Cu K, Si(111)") << 8979.0 << 3.1355316;
        QTest::newRow("Fe K, Si(311)") << 7112.0 << 1.637478;
        QTest::newRow("Au L3, Ge(333)") << 11919.0 << 1.0887941;
    }
    void roundTrip()
    {
        QFETCH(double, edge);
        QFETCH(double, d);
        ScanIter scan;
        scan.setup(4, 2, 0, 0, QRectF(0, 0, 4, 2), -1, -1);
        Analyzed2DRes map(QStringLiteral("a2d esm"));
        map.resetArea(scan);
        const double shifts[] = { 0, 1.5, -3.25, 12.0, -40.0, 0.01, 100.0, -0.5 };
        for (int k = 0; k < 8; ++k)
            map.setData(k % 4, k / 4, 0, 0, shifts[k]);
        EMapWriteInfo info;
        info.stdEdgeEnergy = edge;
        info.spacing = d;
        QString text;
        QTextStream out(&text);
        writeEMap(out, info, scan, map);
        out.flush();

        QTextStream in(&text);
        const EMPHeader h = readEMapHeader(in);
        QVERIFY(h.valid);
        QVector<double> angles;
        qint64 missing = 0;
        QCOMPARE(int(readEMapAngles(in, qint64(h.width) * h.height, angles, &missing)), int(EMapValues::Complete));
        const double theta0 = Units::braggAngle(h.stdEdgeEnergy, h.spacing);
        for (int k = 0; k < 8; ++k)
            QCOMPARE_NEAR(emapShiftOfAngle(angles[k], theta0, h.stdEdgeEnergy, h.spacing), shifts[k], 1e-5, 2e-3);
    }

    // A shift the reader would refuse is not written: the save fails instead of leaving a file that
    // cannot be read back. At 8979 eV on Si(111) the crystal reaches down to 12398.4 / 6.27106 = 1977 eV.
    void writerRefuses_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<bool>("written");
        QTest::newRow("40 eV") << 40.0 << true;
        QTest::newRow("-500 eV") << -500.0 << true;
        QTest::newRow("not a number") << std::nan("") << false;
        QTest::newRow("as large as the edge energy") << -8979.0 << false;
        QTest::newRow("below the crystal's range") << 8979.0 - 1900.0 << false;
    }
    void writerRefuses()
    {
        QFETCH(double, shift);
        ScanIter scan;
        scan.setup(3, 1, 0, 0, QRectF(0, 0, 3, 1), -1, -1);
        Analyzed2DRes map(QStringLiteral("a2d esm"));
        map.resetArea(scan);
        map.setData(1, 0, 0, 0, shift);
        EMapWriteInfo info;
        info.stdEdgeEnergy = 8979;
        info.spacing = 3.1355316;
        QString text;
        QTextStream out(&text);
        MessageCapture capture;
        QFETCH(bool, written);
        QCOMPARE(writeEMap(out, info, scan, map), written);
        QCOMPARE(anyMessage(QStringLiteral("Energy shift without a Bragg angle at")), !written);
    }

    // A selection may reach past the image, and a map saved from it must read back; an area far from
    // its map (a walk of 1e17 blocks) may not.
    void areaFits_data()
    {
        QTest::addColumn<QRect>("area"); // x0, y0 and x1 - x0, y1 - y0 of the file's area on a 9 x 3 map
        QTest::addColumn<bool>("fits");
        QTest::newRow("the whole map") << QRect(0, 0, 9, 3) << true;
        QTest::newRow("none (keys missing)") << QRect(0, 0, 0, 0) << true;
        QTest::newRow("selection past the right edge") << QRect(5, 0, 9, 3) << true;
        QTest::newRow("up to the map's size past each edge") << QRect(-9, -3, 27, 9) << true;
        QTest::newRow("one more to the right") << QRect(0, 0, 19, 3) << false;
        QTest::newRow("one more above") << QRect(0, -4, 9, 7) << false;
        QTest::newRow("X1 2000000000") << QRect(0, 0, 2000000000, 3) << false;
        QTest::newRow("X0 -2000000000") << QRect(-2000000000, 0, 2000000009, 3) << false;
    }
    void areaFits()
    {
        QFETCH(QRect, area);
        EMPHeader h;
        h.width = 9;
        h.height = 3;
        h.areaX0 = area.x();
        h.areaY0 = area.y();
        h.areaX1 = area.x() + area.width();
        h.areaY1 = area.y() + area.height();
        QTEST(emapAreaFits(h), "fits");
    }
};

QTEST_APPLESS_MAIN(EnergyMapFileTest)
#include "EnergyMapFileTest.moc"
