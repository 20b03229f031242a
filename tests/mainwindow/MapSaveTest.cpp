// Result maps written as 16-bit TIFF and text, and the reference rows' map images. Expected samples
// and texts are worked out by hand in the comments; TIFF files are read back through the frame reader.
#include "mainwindow/MapSave.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/TextFiles.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Samples = QVector<int>;

namespace {

// A 9 x 6 map walked in 3 x 3 blocks: centres (1,1) (4,1) (7,1) / (1,4) (4,4) (7,4) holding
// 0, 2.5, 5 / 7.5, 10, 12; its data range is 0 .. 12.
void fillSixBlocks(Analyzed2DRes& map)
{
    walkWholeGrid(map, 9, 6, 1);
    fillBlocksInOrder(map, { 0, 2.5, 5, 7.5, 10, 12 });
}

} // namespace

class MapSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ColorBar> bar;

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
        bar = std::make_unique<ColorBar>();
        bar->colourMode = 24;
        mainColorBar = bar.get();
    }
    void cleanupTestCase() { mainColorBar = nullptr; }

    // The counts the TIFF size and the spectra header give must be the blocks the walker visits.
    void blockCounts_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("across");

        QTest::newRow("five blocks, last one short") << QRectF(0, 0, 100, 1) << 10 << -1 << 5; // (100 - 10 - 1) / 21 + 1
        QTest::newRow("exactly one block") << QRectF(0, 0, 21, 1) << 10 << -1 << 1;
        QTest::newRow("second centre just inside") << QRectF(0, 0, 32, 1) << 10 << -1 << 2; // centres 10, 31 < 32
        QTest::newRow("offset area") << QRectF(5, 0, 30, 1) << 2 << -1 << 6; // centres 7, 12 .. 32 < 35
        // Narrower than a half width with a short step: the formula alone gives (0 - 10 - 1) / 5 + 1 = -1.
        QTest::newRow("empty area, short step") << QRectF(0, 0, 0, 1) << 10 << 5 << 1;
    }
    void blockCounts()
    {
        QFETCH(QRectF, area);
        QFETCH(int, xw);
        QFETCH(int, step);
        QFETCH(int, across);

        ScanIter s;
        s.setup(200, 200, xw, 0, area, step, -1);
        QCOMPARE(blocksAcross(s), across);
        QCOMPARE(blocksDown(s), 1);
        int visited = 1;
        bool newRow = false;
        while (s.next(&newRow) && !newRow)
            visited++;
        QCOMPARE(visited, across);
    }

    // Samples are (clamp(v) - min) / (max - min) x 65535, truncated.
    void tiffSamples_data()
    {
        QTest::addColumn<bool>("fixedScale");
        QTest::addColumn<bool>("asAnalyzed");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Samples>("probes"); // x, y, sample triples

        // Scale 0 .. 10: 2.5 -> 16383.75, 5 -> 32767.5, 7.5 -> 49151.25, 12 held at 10 -> 65535.
        QTest::newRow("fixed scale, one sample a block")
            << true << true << 3 << 2 << Samples { 0, 0, 0, 1, 0, 16383, 2, 0, 32767, 0, 1, 49151, 1, 1, 65535, 2, 1, 65535 };
        // Own range 0 .. 12: 5 -> 27306.25, 2.5 -> 13653.125 (pixel (5, 2) lies in the block of (4, 1)),
        // 12 -> 65535, 7.5 -> 40959.375.
        QTest::newRow("own range, one sample a pixel") << false << false << 9 << 6 << Samples { 7, 1, 27306, 5, 2, 13653, 8, 5, 65535, 0, 3, 40959 };
    }
    void tiffSamples()
    {
        QFETCH(bool, fixedScale);
        QFETCH(bool, asAnalyzed);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(Samples, probes);

        Analyzed2DRes map("m");
        fillSixBlocks(map);
        const QString name = dir.filePath(QStringLiteral("map-%1-%2.tif").arg(fixedScale).arg(asAnalyzed));
        QVERIFY(saveMapAsTiff(map, name, fixedScale, 0, 10, asAnalyzed));
        TiffData f;
        QVERIFY(f.load(name));
        QCOMPARE(int(f.width), width);
        QCOMPARE(int(f.height), height);
        for (int i = 0; i + 2 < probes.size(); i += 3)
            QCOMPARE(int(f.sampleAt(probes[i], probes[i + 1])), probes[i + 2]);
    }

    void text_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("xyList");
        QTest::addColumn<QString>("expected");

        QTest::newRow("x y value, commas") << true << true << "1,1,0\n4,1,2.5\n7,1,5\n1,4,7.5\n4,4,10\n7,4,12\n";
        QTest::newRow("rows of values, blanks") << false << false << "0 2.5 5\n7.5 10 12\n";
    }
    // An existing longer file is replaced, not merely overwritten from its start.
    void text()
    {
        QFETCH(bool, comma);
        QFETCH(bool, xyList);
        QFETCH(QString, expected);

        Analyzed2DRes map("m");
        fillSixBlocks(map);
        const QString name = dir.filePath(QStringLiteral("map-%1-%2.dat").arg(comma).arg(xyList));
        QVERIFY(writeBytes(name, QByteArray(400, 'x')));
        QVERIFY(saveMapAsText(map, name, comma, xyList));
        QCOMPARE(readAll(name), expected);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("tiff");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("logsName");

        QTest::newRow("tiff, map without values") << true << false << "empty.tif" << false;
        QTest::newRow("text, map without values") << false << false << "empty.dat" << false;
        QTest::newRow("tiff, no such directory") << true << true << "missing/m.tif" << true;
        QTest::newRow("text, no such directory") << false << true << "missing/m.dat" << true;
    }
    void failures()
    {
        QFETCH(bool, tiff);
        QFETCH(bool, filled);
        QFETCH(QString, name);
        QFETCH(bool, logsName);

        Analyzed2DRes map("m");
        if (filled)
            fillSixBlocks(map);
        const QString path = dir.filePath(name);
        MessageCapture capture;
        const bool ok = tiff ? saveMapAsTiff(map, path, true, 0, 10, true) : saveMapAsText(map, path, true, true);
        QVERIFY(!ok);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(anyMessage("Can't open", path), logsName);
    }

    // Rows in use with built images only; a one-map row gives its first map for the second index.
    void referenceImages()
    {
        auto built = [](const QString& name, double v) {
            auto m = std::make_unique<Analyzed2DRes>(name);
            ScanIter s;
            s.setup(2, 2, 0, 0, QRectF(0, 0, 2, 2), 1, 1);
            m->resetArea(s);
            m->setData(0, 0, 0, 0, 0);
            m->setData(1, 1, 0, 0, v);
            m->fixedScale = true;
            m->fixedMin = 0;
            m->fixedMax = 10;
            m->genImg();
            return m;
        };
        auto r0a = built("r0a", 2);
        auto r0b = built("r0b", 4);
        auto r1a = built("r1a", 6);
        auto off = built("off", 8);
        Analyzed2DRes unbuilt("unbuilt");
        QVector<RefRowMaps> rows(4);
        rows[0] = { true, { r0a.get(), r0b.get() } };
        rows[1] = { true, { r1a.get() } };
        rows[2] = { false, { off.get(), off.get() } };
        rows[3] = { true, { &unbuilt, &unbuilt } };

        QDir out(dir.filePath("refs"));
        QVERIFY(out.mkpath("."));
        QVERIFY(saveRefMapImages(out.filePath("m.png"), rows, 2));
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "m-0-1.png", "m-1-0.png", "m-1-1.png" }));
        // Grey level of pixel (1, 1): v / 10 of the ramp, so each file shows which map it holds.
        auto grey = [&](const QString& f) { return qGray(QImage(out.filePath(f)).pixel(1, 1)); };
        QCOMPARE(grey("m-0-0.png"), qGray(r0a->image->pixel(1, 1)));
        QCOMPARE(grey("m-0-1.png"), qGray(r0b->image->pixel(1, 1)));
        QCOMPARE(grey("m-1-0.png"), qGray(r1a->image->pixel(1, 1)));
        QCOMPARE(grey("m-1-1.png"), qGray(r1a->image->pixel(1, 1)));
        QVERIFY(grey("m-0-0.png") != grey("m-0-1.png"));

        MessageCapture capture;
        const QString lost = dir.filePath("missing/m.png");
        QVERIFY(!saveRefMapImages(lost, rows, 2));
        QVERIFY(anyMessage("Can't open", dir.filePath("missing/m-0-0.png")));
    }
};

QTEST_MAIN(MapSaveTest)
#include "MapSaveTest.moc"
