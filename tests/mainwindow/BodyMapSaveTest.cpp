// The main window's saves of the analysis panel's result maps, through the real panel: "Save Data"
// of the shown reference row's map as TIFF and as text with the save options read at saving, and
// "save all images" over the rows in use. Expected contents are worked out by hand in the comments.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/ReferenceFiles.h"
#include "common/TextFiles.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SaveDataCfg.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A width x 6 grid walked in 3 x 3 blocks from (0, 0); values[k] goes to the k-th block of the walk.
// At width 6 the centres are (1, 1) (4, 1) / (1, 4) (4, 4).
void fillSixHigh(Analyzed2DRes* m, int width, const QVector<double>& values)
{
    walkWholeGrid(*m, width, 6, 1);
    fillBlocksInOrder(*m, values);
}

// The samples of a 16-bit TIFF, row after row; empty when it cannot be read or is not w x h.
QVector<int> tiffSamples(const QString& name, int w, int h)
{
    TiffData f;
    if (!f.load(name) || int(f.width) != w || int(f.height) != h)
        return {};
    QVector<int> v;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            v << int(f.sampleAt(x, y));
    return v;
}

// Per-block samples spread over the 6 x 6 grid of 3 x 3 blocks.
QVector<int> perPixel(const QVector<int>& blocks)
{
    QVector<int> v;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            v << blocks.value(x / 3 + 2 * (y / 3));
    return v;
}

} // namespace

class BodyMapSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QDir freshDir(const QString& name) const
    {
        QDir d(dir.filePath(name));
        d.mkpath(QStringLiteral("."));
        return d;
    }

    // Row 2 shown, its amount map holding 0.5, 1, 1.5, 2.5 and its fraction map 1, 0.5, 0.25, 0 by
    // block; row 0's amount map holds 9 everywhere, so a save of the wrong row shows.
    static void showRow2(Body& body)
    {
        QVector<LCFReference*>& rows = body.analysisPanel()->lcfRefs;
        fillSixHigh(rows[0]->maps[0], 6, { 9, 9, 9, 9 });
        fillSixHigh(rows[2]->maps[0], 6, { 0.5, 1, 1.5, 2.5 });
        fillSixHigh(rows[2]->maps[1], 6, { 1, 0.5, 0.25, 0 });
        body.analysisPanel()->selectImage(2);
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    // Samples are (v - lo) / (hi - lo) * 65535 truncated. Own range of the amount map 0.5 .. 2.5:
    // 0, 0.25 -> 16383(.75), 0.5 -> 32767(.5), 65535. Fixed 0 .. 2: 0.25 -> 16383, 0.5 -> 32767,
    // 0.75 -> 49151(.25), 2.5 clipped to 65535. Fraction map 1, 0.5, 0.25, 0 over its own range 0 .. 1:
    // 65535, 32767, 16383, 0.
    void tiffData_data()
    {
        QTest::addColumn<int>("imageType");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("asAnalyzed");
        QTest::addColumn<QVector<int>>("blocks");
        QTest::newRow("amount, own range, per pixel") << 0 << false << false << QVector<int>({ 0, 16383, 32767, 65535 });
        QTest::newRow("amount, own range, per block") << 0 << false << true << QVector<int>({ 0, 16383, 32767, 65535 });
        QTest::newRow("amount, fixed 0 .. 2, per block") << 0 << true << true << QVector<int>({ 16383, 32767, 49151, 65535 });
        QTest::newRow("fraction, own range, per pixel") << 1 << false << false << QVector<int>({ 65535, 32767, 16383, 0 });
    }
    void tiffData()
    {
        QFETCH(int, imageType);
        QFETCH(bool, fixed);
        QFETCH(bool, asAnalyzed);
        QFETCH(QVector<int>, blocks);

        Body body;
        showRow2(body);
        body.analysisPanel()->setImageType(imageType);
        body.saveOptions()->setSaveAsTiff();
        body.saveOptions()->setSaveTiffScaleFixed(fixed);
        body.saveOptions()->setSaveTiffScaleMin(0);
        body.saveOptions()->setSaveTiffScaleMax(2);
        body.saveOptions()->setSaveTiffAsAnalyzed(asAnalyzed);

        const QDir out = freshDir(QStringLiteral("tiff%1").arg(QTest::currentDataTag()));
        QVERIFY(body.saveData(out.filePath("res.png")));
        // The data file always takes ".tif", the colour bar the chosen suffix.
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), QStringList({ "res-2--cBar.png", "res-2.tif" }));
        if (asAnalyzed)
            QCOMPARE(tiffSamples(out.filePath("res-2.tif"), 2, 2), blocks);
        else
            QCOMPARE(tiffSamples(out.filePath("res-2.tif"), 6, 6), perPixel(blocks));
        QCOMPARE(QImage(out.filePath("res-2--cBar.png")).size(), QSize(20, 600));
    }

    // One value per block whatever the TIFF options say; "%1" of the values.
    void textData_data()
    {
        QTest::addColumn<int>("imageType");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("xy");
        QTest::addColumn<bool>("tiffOptions");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank, block rows") << 0 << false << false << false << "0.5 1\n1.5 2.5\n";
        QTest::newRow("comma, block rows, TIFF options on") << 0 << true << false << true << "0.5,1\n1.5,2.5\n";
        QTest::newRow("comma, x y value") << 0 << true << true << false << "1,1,0.5\n4,1,1\n1,4,1.5\n4,4,2.5\n";
        QTest::newRow("fraction, blank, x y value") << 1 << false << true << false << "1 1 1\n4 1 0.5\n1 4 0.25\n4 4 0\n";
    }
    void textData()
    {
        QFETCH(int, imageType);
        QFETCH(bool, comma);
        QFETCH(bool, xy);
        QFETCH(bool, tiffOptions);
        QFETCH(QString, expected);

        Body body;
        showRow2(body);
        body.analysisPanel()->setImageType(imageType);
        SaveDataCfg* c = body.saveOptions();
        c->setSaveAsText();
        comma ? c->setSaveTextAsCSV() : c->setSaveTextAsSSV();
        xy ? c->setSaveTextAsXYVal() : c->setSaveTextAsValValVal();
        c->setSaveTiffAsAnalyzed(!tiffOptions);
        c->setSaveTiffScaleFixed(tiffOptions);

        const QDir out = freshDir(QStringLiteral("text%1").arg(QTest::currentDataTag()));
        QVERIFY(body.saveData(out.filePath("res.txt")));
        QCOMPARE(out.entryList(QDir::Files), QStringList { "res-2.dat" });
        QCOMPARE(readAll(out.filePath("res-2.dat")), expected);
    }

    // With no reference row shown (the residual-absorption "DMut" map designated) the number is 0.
    // A ".tif" name makes the colour bar a ".tif" image too, which needs the toolkit's TIFF image
    // plugin: without it the bar is not written and "Save Data" says so, the data file being
    // written all the same.
    void noRowShownTiffName()
    {
        Body body;
        Analyzer* a = body.analysisPanel();
        a->setAnalysisMode(1);
        fillSixHigh(&a->raDMutMap, 6, { 4, 3, 2, 0 });
        a->raDMutMap.genImg();
        a->selectImage(a->lcfRefs.count()); // ShowDMuT
        QCOMPARE(a->currentResultMap(), &a->raDMutMap);
        body.saveOptions()->setSaveAsTiff();
        body.saveOptions()->setSaveTiffAsAnalyzed(true);

        const QDir out = freshDir(QStringLiteral("noRow"));
        bool ok = false;
        {
            MessageCapture capture;
            ok = body.saveData(out.filePath("res.tif"));
        }
        // 4, 3, 2, 0 through the options' own fixed scale 0 .. 10: 0.4 -> 26214, 0.3 -> 19660(.5),
        // 0.2 -> 13107, 0.
        QCOMPARE(tiffSamples(out.filePath("res-0.tif"), 2, 2), QVector<int>({ 26214, 19660, 13107, 0 }));
        const QString bar = out.filePath("res-0--cBar.tif");
        if (QImageWriter::supportedImageFormats().contains("tif")) {
            QVERIFY(ok);
            QCOMPARE(QImage(bar).size(), QSize(20, 600));
        } else {
            QVERIFY(!ok);
            QVERIFY(!QFile::exists(bar));
            QVERIFY(MessageCapture::messages().contains(QStringLiteral("Can't open \"%1\"").arg(bar)));
        }

        body.saveOptions()->setSaveAsText();
        QVERIFY(body.saveData(out.filePath("res.dat")));
        // The options' own text form: comma separated, x y value.
        QCOMPARE(readAll(out.filePath("res-0.dat")), QStringLiteral("1,1,4\n4,1,3\n1,4,2\n4,4,0\n"));
    }

    // Rows are set through the panel: row 0 in use; row 1 has its file but Use off; row 2 has Use
    // on but its file could not be read, so no file is chosen; row 3 in use with only its first map
    // built. Map widths tell the images apart: row 0 6 and 4 pixels, row 3 5.
    void allImages()
    {
        const QString ref = dir.filePath("ref.dat");
        QVERIFY(writeBytes(ref, fourPointReference));
        Body body;
        Analyzer* a = body.analysisPanel();
        QCOMPARE(a->lcfRefs.count(), 4);
        a->setLCFStd(0, true, 0, ref, QString());
        a->setLCFStd(1, false, 0, ref, QString());
        a->setLCFStd(2, true, 0, dir.filePath("none.dat"), QString());
        a->setLCFStd(3, true, 0, ref, QString());
        const int widths[4][2] = { { 6, 4 }, { 6, 6 }, { 6, 6 }, { 5, 6 } };
        for (int i = 0; i < 4; i++)
            for (int m = 0; m < 2; m++) {
                fillSixHigh(a->lcfRefs[i]->maps[m], widths[i][m], { 0, 1, 2, 3 });
                if (i != 3 || m == 0)
                    a->lcfRefs[i]->maps[m]->genImg();
            }

        const QDir out = freshDir(QStringLiteral("all"));
        QVERIFY(body.saveAllImages(out.filePath("m.png")));
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "m-0-1.png", "m-3-0.png" }));
        const struct {
            const char* file;
            Analyzed2DRes* map;
        } saved[] = { { "m-0-0.png", a->lcfRefs[0]->maps[0] }, { "m-0-1.png", a->lcfRefs[0]->maps[1] }, { "m-3-0.png", a->lcfRefs[3]->maps[0] } };
        for (const auto& s : saved) {
            const QImage img(out.filePath(s.file));
            QCOMPARE(img.size(), s.map->image->size());
            QCOMPARE(img.pixel(1, 4), s.map->image->pixel(1, 4)); // a lower block, inside every width
        }

        // The number of maps per row is the panel's.
        a->mapsPerRef = 1;
        const QDir one = freshDir(QStringLiteral("allOne"));
        QVERIFY(body.saveAllImages(one.filePath("m.png")));
        QCOMPARE(one.entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "m-3-0.png" }));
    }
};

QTEST_MAIN(BodyMapSaveTest)
#include "BodyMapSaveTest.moc"
