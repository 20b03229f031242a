// The main window's savers on small stacks loaded through the real loader threads: the per-block
// spectra files, the flat and dark images, the screenshot with its colour bar, the result-map saves
// without a current map, and the buttons and dialogs that reach them. Expected contents are worked
// out by hand in the comments.
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "common/AreaWait.h"
#include "common/Compare.h"
#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/StackLoad.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/ColorBar.h"
#include "widgets/ImgDispA.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using Sample = std::function<quint16(int frame, int x, int y)>;

class BodySaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    // count frames of w x h samples at energies start + delta * k.
    bool load(Body& body, bool i1, int count, int w, int h, double start, double delta, const Sample& sample)
    {
        useEnergySeries(i1 ? body.SelectI1Files : body.SelectI0Files, start, delta);
        QStringList names;
        for (int k = 0; k < count; k++) {
            QVector<quint16> samples;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    samples.append(sample(k, x, y));
            names << dir.filePath(QStringLiteral("f%1.tif").arg(serial++));
            if (!TiffWriter().write16(names.last(), w, h, samples.constData()))
                return false;
        }
        return readAndWait(body, i1, names);
    }

    // Three 6 x 6 I1 frames at 7000, 7010, 7020 eV with sample (k + 1) (10 + x + 10 y), and one flat
    // I0 frame of 1000.
    bool loadPattern(Body& body)
    {
        return load(body, true, 3, 6, 6, 7000, 10, [](int k, int x, int y) { return quint16((k + 1) * (10 + x + 10 * y)); })
            && load(body, false, 1, 6, 6, 7000, 10, [](int, int, int) { return quint16(1000); });
    }

    static bool constantFrame(const QString& name, int w, int h, double v)
    {
        TiffData f;
        if (!f.load(name) || int(f.width) != w || int(f.height) != h)
            return false;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (f.sampleAt(x, y) != v)
                    return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    // Blocks of 3 x 5 pixels (xw 1, yw 2) over a selection that reaches below the 6-high image:
    // centres (1, 2) (4, 2) / (1, 7) (4, 7). The second row's centres lie outside, so their lines
    // hold the centre (and dE) only. Rows 0 .. 4 of the block at (1, 2) sum
    // (k + 1) (15 x 10 + 5 (0 + 1 + 2) + 3 x 10 (0 + .. + 4)) = 465 (k + 1), at (4, 2) 510 (k + 1); its
    // I0 sums 15000. The shift map holds -1.25 at the block of (4, 2), which is written as dE and
    // never applied to the energies.
    void rawFiles_data()
    {
        QTest::addColumn<bool>("rawI1");
        QTest::addColumn<QString>("expected");

        const QString geometry = QStringLiteral("# X-Range (x0, x1), steps : 0 6 2\n" // (6 - 0 - 1 - 1) / 3 + 1
                                                "# Y-Range (y0, y1), steps : 0 8 2\n" // (8 - 0 - 2 - 1) / 5 + 1
                                                "# Full Width, Height      : 6 6\n"
                                                "# Bin Half Width, Height  : 1 2\n"
                                                "# Step dX, dY             : 3 5\n"
                                                "# End of Header\n");
        QTest::newRow("raw I1") << true
                                << QStringLiteral("# Orvane Save Raw Spectra 1.0\n") + geometry
                + "1 2 7000 465 7010 930 7020 1395\n"
                  "4 2 7000 510 7010 1020 7020 1530\n"
                  "1 7\n"
                  "4 7\n";
        // mu t = ln(15000 / sum): ln(32.2581) = 3.47377, ln(16.129) = 2.78062, ln(10.7527) = 2.37516;
        // ln(29.4118) = 3.38139, ln(14.7059) = 2.68825, ln(9.80392) = 2.28278.
        QTest::newRow("raw XAFS") << false
                                  << QStringLiteral("# Orvane Save Raw Xafs Spectra 1.0\n") + geometry
                + "1 2 0 7000 3.47377 7010 2.78062 7020 2.37516\n"
                  "4 2 -1.25 7000 3.38139 7010 2.68825 7020 2.28278\n"
                  "1 7 0\n"
                  "4 7 0\n";
    }
    void rawFiles()
    {
        QFETCH(bool, rawI1);
        QFETCH(QString, expected);

        Body body;
        QVERIFY(loadPattern(body));
        body.HWidth->setText("1");
        body.VWidth->setText("2");
        body.dispA->setSelectedArea(0, 0, 6, 8);
        ScanIter whole;
        whole.setup(6, 6, 1, 2, QRectF(0, 0, 6, 6), -1, -1);
        body.energyShiftMap().resetArea(whole);
        body.energyShiftMap().setData(4, 2, 1, 2, -1.25);

        const QString name = dir.filePath(rawI1 ? "rawI1" : "rawXafs");
        QVERIFY(rawI1 ? body.saveEachRawSpectrum(name) : body.saveEachRawXafsSpectrum(name));
        QVERIFY(waitForArea(body));
        QCOMPARE(readAll(name + ".dat"), expected);
    }

    // Fluorescence ratios of flat 4 x 4 frames over a flat I0 of 1000 at 6800 .. 7400 eV: 1, 1, 1,
    // 1.5, 2.2, 2.3, 2.4. The half level 1.7 lies at 7128.57 eV, so straight lines fit 6800 .. 7000
    // (pre = 1) and 7200 .. 7400 (post = 2 + 0.001 (E - 7000)) exactly, and
    // (mu - post) / (post - pre) is -1 before the edge, (1.5 - 2.1) / 1.1 at 7100 and 0 after it.
    // With no selection the walk covers the view window, the whole 4 x 4 image: one block at (1, 1).
    void normalizedFile()
    {
        Body body;
        const double ratio[] = { 1, 1, 1, 1.5, 2.2, 2.3, 2.4 };
        QVERIFY(load(body, true, 7, 4, 4, 6800, 100, [&](int k, int, int) { return quint16(ratio[k] * 1000 + 0.5); }));
        QVERIFY(load(body, false, 1, 4, 4, 6800, 100, [](int, int, int) { return quint16(1000); }));
        body.FluoType->setChecked(true);
        body.HWidth->setText("1");
        body.VWidth->setText("1");
        QVERIFY(!body.dispA->areaSelected);

        const QString name = dir.filePath("norm.txt");
        QVERIFY(body.saveEachSpectrum(name)); // "Normalized XAFS" is checked at start
        QVERIFY(waitForArea(body));
        const QStringList lines = readAll(name).split('\n');
        QCOMPARE(lines.mid(0, 8),
            QStringList({ "# Orvane Save Normalized Xafs Spectra 1.0", "# X-Range (x0, x1), steps : 0 4 1", "# Y-Range (y0, y1), steps : 0 4 1",
                "# Full Width, Height      : 4 4", "# Bin Half Width, Height  : 1 1", "# Step dX, dY             : 3 3", "# End of Header", lines.value(7) }));
        QCOMPARE(lines.size(), 9); // one block line and the empty rest after its line feed
        const QStringList f = lines[7].split(' ');
        QCOMPARE(f.size(), 3 + 2 * 7);
        QCOMPARE(f.mid(0, 3), QStringList({ "1", "1", "0" }));
        const double expected[] = { -1, -1, -1, -0.6 / 1.1, 0, 0, 0 };
        for (int i = 0; i < 7; i++) {
            QCOMPARE(f[3 + 2 * i].toDouble(), 6800.0 + 100 * i);
            QCOMPARE_NEAR(f[4 + 2 * i].toDouble(), expected[i], 1e-5, 1e-9);
        }
    }

    // saveEachSpectrum follows the kind buttons; a name without suffix gets ".dat", another suffix stays.
    void kindAndName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("title");

        QTest::newRow("normalized, no suffix") << 0 << "blocks"
                                               << "blocks.dat"
                                               << "# Orvane Save Normalized Xafs Spectra 1.0";
        QTest::newRow("raw XAFS, own suffix") << 1 << "blocks.txt"
                                              << "blocks.txt"
                                              << "# Orvane Save Raw Xafs Spectra 1.0";
        QTest::newRow("raw, two dots") << 2 << "a.b.csv"
                                       << "a.b.csv"
                                       << "# Orvane Save Raw Spectra 1.0";
    }
    void kindAndName()
    {
        QFETCH(int, kind);
        QFETCH(QString, given);
        QFETCH(QString, written);
        QFETCH(QString, title);

        Body body;
        QVERIFY(loadPattern(body));
        QRadioButton* buttons[] = { body.SaveAsNormalizedXAFS, body.SaveAsRawXAFS, body.SaveAsRaw };
        buttons[kind]->setChecked(true);
        QDir out(dir.filePath(QStringLiteral("kind%1").arg(kind)));
        QVERIFY(out.mkpath("."));
        QVERIFY(body.saveEachSpectrum(out.filePath(given)));
        QVERIFY(waitForArea(body));
        QCOMPARE(out.entryList(QDir::Files), QStringList { written });
        QCOMPARE(readAll(out.filePath(written)).section('\n', 0, 0), title);
    }

    void spectraFailures()
    {
        MessageCapture capture;
        Body empty;
        const QString none = dir.filePath("none.dat");
        QVERIFY(!empty.saveEachSpectrum(none));
        QVERIFY(!QFile::exists(none));

        Body body;
        QVERIFY(loadPattern(body));
        const QString lost = dir.filePath("missing/s.dat");
        capture.clear();
        QVERIFY(!body.saveEachRawSpectrum(lost));
        QVERIFY(anyMessage("Can't open", lost));
    }

    // Both images go to the working directory whatever it is, replacing what is there.
    void flatDark()
    {
        const QString before = QDir::currentPath();
        QDir wd(dir.filePath("wd"));
        QVERIFY(wd.mkpath("."));
        QVERIFY(QDir::setCurrent(wd.path()));
        QVERIFY(writeBytes(wd.filePath("flat.dat"), QByteArray(10000, 'x')));
        Body empty;
        const bool withoutFrames = empty.saveFlatDark();
        const bool darkBefore = QFile::exists(wd.filePath("dark.dat"));
        Body body;
        const bool loaded = loadPattern(body);
        body.SaveFlatDark->click();
        QVERIFY(QDir::setCurrent(before));

        QVERIFY(!withoutFrames);
        QVERIFY(!darkBefore);
        QVERIFY(loaded);
        QVERIFY(constantFrame(wd.filePath("flat.dat"), 6, 6, 1));
        QVERIFY(constantFrame(wd.filePath("dark.dat"), 6, 6, 0));
    }

    void screenshot()
    {
        Body body;
        QVERIFY(loadPattern(body));
        body.showData(0); // a new I0 stack clears the display
        QDir out(dir.filePath("shots"));
        QVERIFY(out.mkpath("a"));
        QVERIFY(body.saveImage(out.filePath("shot.png")));
        const QImage shown = body.dispA->visibleImage();
        const QImage saved(out.filePath("shot.png"));
        QVERIFY(!shown.isNull());
        QCOMPARE(saved.size(), shown.size());
        QCOMPARE(saved.pixel(2, 3), shown.pixel(2, 3));
        QCOMPARE(QImage(out.filePath("shot-cBar.png")).size(), QSize(20, 600));

        QVERIFY(body.saveImageWNum(out.filePath("a/b.png"), "7"));
        QCOMPARE(QDir(out.filePath("a")).entryList(QDir::Files, QDir::Name), QStringList({ "b-7-cBar.png", "b-7.png" }));

        // An image format the toolkit cannot write, and nothing shown: false, the colour bar still written.
        MessageCapture capture;
        QVERIFY(!body.saveImage(out.filePath("shot.nosuchformat")));
        QVERIFY(anyMessage("Can't open", out.filePath("shot.nosuchformat")));
        Body empty;
        QVERIFY(!empty.saveImage(out.filePath("blank.png")));
        QVERIFY(!QFile::exists(out.filePath("blank.png")));
        QVERIFY(QFile::exists(out.filePath("blank-cBar.png")));
    }

    // The colour bar saved beside an image is the legend of that image, also when the display switched
    // to it and has not painted since: for a screenshot the frame shown (frame k spans
    // (k + 1) * 10 to (k + 1) * 65), for a TIFF map the current map (row i's maps span 1 to 10 + i).
    void legendOfTheImageSaved_data()
    {
        QTest::addColumn<bool>("map");
        QTest::newRow("screenshot after another frame") << false;
        QTest::newRow("tiff map after another row") << true;
    }
    void legendOfTheImageSaved()
    {
        QFETCH(bool, map);
        Body body;
        QVERIFY(loadPattern(body));
        for (int i = 0; i < 2; i++) {
            body.analysisPanel()->lcfRefs[i]->XFS->fileChosen = true;
            Analyzed2DRes* m = body.analysisPanel()->lcfRefs[i]->maps[0];
            walkWholeGrid(*m, 2, 2, 0);
            fillBlocks(*m, [i](int x, int y) { return x + 2 * y == 1 ? 10.0 + i : 1.0; });
            m->genImg();
        }
        body.showData(0);
        body.analysisPanel()->lcfRefs[0]->Show->click();
        body.dispA->grab(); // paints frame 0's scale
        if (map)
            body.analysisPanel()->lcfRefs[1]->Show->click();
        else
            body.showData(1);
        QDir out(dir.filePath(QStringLiteral("legend%1").arg(serial++)));
        QVERIFY(out.mkpath(QStringLiteral(".")));
        if (map) {
            body.saveOptions()->setSaveAsTiff();
            QVERIFY(body.saveData(out.filePath(QStringLiteral("res.png"))));
        } else {
            QVERIFY(body.saveImage(out.filePath(QStringLiteral("shot.png"))));
        }
        const QImage saved(out.filePath(map ? QStringLiteral("res-1--cBar.png") : QStringLiteral("shot-cBar.png")));
        QVERIFY(!saved.isNull());

        ColorBar* bar = body.CBar;
        auto legend = [bar](double bottom, double top) {
            bar->bottomValue = bottom;
            bar->topValue = top;
            bar->paintCBar();
            return bar->bar.toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage wanted = map ? legend(1, 11) : legend(20, 130);
        const QImage before = legend(10, 65); // as last painted
        QVERIFY(wanted != before);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), wanted);
    }

    // Without a current result map no data file is written; in TIFF mode the colour bar still is,
    // named with the row number and a doubled dash.
    void dataWithoutMap()
    {
        Body body;
        QDir out(dir.filePath("data"));
        QVERIFY(out.mkpath("."));
        QVERIFY(!body.saveData(out.filePath("res.png")));
        body.saveOptions()->setSaveAsText();
        QVERIFY(!body.saveData(out.filePath("res.dat")));
        QCOMPARE(out.entryList(QDir::Files), QStringList { "res-0--cBar.png" });
    }

    // The savers see the analysis panel's own reference rows. Rows 0 and 1 take part (Use is checked
    // for the first two rows at start, and a file counts as chosen); row 2 has a file but Use off,
    // row 3 Use on but no file. Row 1's second map has no image. Each map covers a 2 x 2 grid and is
    // 1 except at pixel (i % 2, i / 2) of its row i.
    void referenceRows()
    {
        Body body;
        for (int i = 0; i < 4; i++) {
            LCFReference* row = body.analysisPanel()->lcfRefs[i];
            row->XFS->fileChosen = i != 3;
            row->XFS->Use->setChecked(i != 2);
            for (int a = 0; a < 2; a++) {
                Analyzed2DRes* m = row->maps[a];
                walkWholeGrid(*m, 2, 2, 0);
                fillBlocks(*m, [i, a](int x, int y) { return x + 2 * y == i ? 10.0 + a : 1.0; });
                if (i != 1 || a != 1)
                    m->genImg();
            }
        }
        QDir out(dir.filePath("rows"));
        QVERIFY(out.mkpath("."));
        QVERIFY(body.saveAllImages(out.filePath("m.png")));
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), QStringList({ "m-0-0.png", "m-0-1.png", "m-1-0.png" }));

        // The row whose Show button is checked names the data files, and its map is the one written.
        body.analysisPanel()->lcfRefs[1]->Show->click();
        QCOMPARE(body.analysisPanel()->currentResultMap(), body.analysisPanel()->lcfRefs[1]->maps[0]);
        body.saveOptions()->setSaveAsTiff();
        QVERIFY(body.saveData(out.filePath("res.png")));
        body.saveOptions()->setSaveAsText();
        QVERIFY(body.saveData(out.filePath("res.png")));
        QCOMPARE(out.entryList({ "res*" }, QDir::Files, QDir::Name), QStringList({ "res-1--cBar.png", "res-1.dat", "res-1.tif" }));
        TiffData written;
        QVERIFY(written.load(out.filePath("res-1.tif")));
        QCOMPARE(int(written.width), 2);
        QCOMPARE(int(written.height), 2);
        // Row 1's first map: 10 at (1, 0), 1 elsewhere, scaled over its own range.
        QVERIFY(written.sampleAt(1, 0) > written.sampleAt(0, 0));
        QCOMPARE(written.sampleAt(0, 0), written.sampleAt(1, 1));
    }

    void buttonsAndDialogs()
    {
        Body body;
        QVERIFY(loadPattern(body));
        for (QFileDialog* d : { body.imageDialog().get(), body.dataDialog().get(), body.spectraDialog().get() }) {
            QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(d->parent() == nullptr);
        }
        QCOMPARE(body.imageDialog()->nameFilters(), QStringList({ "Image File (*.png)", "Any Files (* *.*)" }));
        QCOMPARE(body.spectraDialog()->nameFilters(), QStringList({ "XAFS Spectra (*.dat)", "Any Files (* *.*)" }));

        body.showData(0);
        body.SaveImage->click();
        QVERIFY(body.imageDialog()->isVisible());
        QDir out(dir.filePath("buttons"));
        QVERIFY(out.mkpath("."));
        emit body.imageDialog()->fileSelected(out.filePath("s.png"));
        QVERIFY(QFile::exists(out.filePath("s.png")));

        body.SaveData->click();
        QVERIFY(body.dataDialog()->isVisible());
        QCOMPARE(body.dataDialog()->nameFilters(), QStringList({ "Tiff File (*.tif)", "Any Files (* *.*)" }));
        body.saveOptions()->setSaveAsText();
        body.SaveData->click();
        QCOMPARE(body.dataDialog()->nameFilters(), QStringList({ "Data File (*.dat)", "Any Files (* *.*)" }));
        body.saveOptions()->setSaveAsTiff();
        emit body.dataDialog()->fileSelected(out.filePath("r.png"));
        QVERIFY(QFile::exists(out.filePath("r-0--cBar.png")));

        body.SaveEachSpectrum->click();
        QVERIFY(body.spectraDialog()->isVisible());
        emit body.spectraDialog()->fileSelected(out.filePath("each"));
        QVERIFY(waitForArea(body));
        QVERIFY(readAll(out.filePath("each.dat")).startsWith("# Orvane Save Normalized Xafs Spectra 1.0\n"));
    }
};

QTEST_MAIN(BodySaveTest)
#include "BodySaveTest.moc"
