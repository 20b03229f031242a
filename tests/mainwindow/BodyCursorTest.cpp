// The spectrum, profiles, read-outs and overlay at the cursor, on small stacks loaded through
// the real loader threads. Reference values are worked out by hand in the comments.
#include "common/Compare.h"
#include "common/FrameFiles.h"
#include "common/StackLoad.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <random>

using Values = QVector<double>;

class BodyCursorTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    // 8 x 6 flat frames with the given sample values, energies start + delta * position.
    bool load(Body& body, bool i1, const Values& values, double start, double delta)
    {
        useEnergySeries(i1 ? body.SelectI1Files : body.SelectI0Files, start, delta);
        QStringList names;
        for (double v : values) {
            names << dir.filePath(QStringLiteral("f%1.tif").arg(serial++));
            if (!writeFlatFrame(names.last(), 8, 6, static_cast<quint16>(v)))
                return false;
        }
        return readAndWait(body, i1, names);
    }

    static int redPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    n++;
        return n;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    // I1 frames of 100, 101, 102 at 7000, 7010, 7020 eV; a 3 x 3 block inside the image sums
    // 900, 909, 918.
    void spectrumAtTheCursor_data()
    {
        QTest::addColumn<Values>("i0Values");
        QTest::addColumn<double>("i0Start");
        QTest::addColumn<double>("i0Delta");
        QTest::addColumn<bool>("fluo");
        QTest::addColumn<int>("x");
        QTest::addColumn<Values>("expected");
        // I0 sums 1800 at 7000 and 1809 at 7020: 1804.5 at 7010 between them.
        QTest::newRow("mu t, I0 interpolated") << Values { 200, 201 } << 7000.0 << 20.0 << false << 3
                                               << Values { std::log(1800.0 / 900), std::log(1804.5 / 909), std::log(1809.0 / 918) };
        // I0 sums 1800 at 7005 and 1809 at 7015, 0.9 per eV: 1795.5 at 7000 below, 1813.5 at 7020 above.
        QTest::newRow("mu t, I0 extrapolated below and above")
            << Values { 200, 201 } << 7005.0 << 10.0 << false << 3 << Values { std::log(1795.5 / 900), std::log(1804.5 / 909), std::log(1813.5 / 918) };
        QTest::newRow("fluorescence I1 / I0") << Values { 200, 201 } << 7000.0 << 20.0 << true << 3 << Values { 900 / 1800.0, 909 / 1804.5, 918 / 1809.0 };
        // Without I0 every I0 sum is 1.
        QTest::newRow("no I0 frame") << Values() << 0.0 << 0.0 << false << 3 << Values { std::log(1.0 / 900), std::log(1.0 / 909), std::log(1.0 / 918) };
        // A cursor at the image's edge column: the block keeps its 2 x 3 pixels inside, 600 against 1200.
        QTest::newRow("block partly outside") << Values { 200 } << 7000.0 << 10.0 << false << 7
                                              << Values { std::log(1200.0 / 600), std::log(1200.0 / 606), std::log(1200.0 / 612) };
        QTest::newRow("cursor outside the image") << Values { 200 } << 7000.0 << 10.0 << false << 8 << Values();
    }
    void spectrumAtTheCursor()
    {
        QFETCH(Values, i0Values);
        QFETCH(double, i0Start);
        QFETCH(double, i0Delta);
        QFETCH(bool, fluo);
        QFETCH(int, x);
        QFETCH(Values, expected);
        Body body;
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("1"));
        body.FluoType->setChecked(fluo);
        QVERIFY(load(body, true, { 100, 101, 102 }, 7000, 10));
        if (!i0Values.isEmpty())
            QVERIFY(load(body, false, i0Values, i0Start, i0Delta));

        body.showXafsSpectrum(x + 0.7, 2.2);
        const Spectrum& shown = body.spectrumWindow()->mainSpectrum;
        QCOMPARE(shown.points.count(), expected.count());
        for (int k = 0; k < expected.count(); k++) {
            QCOMPARE_NEAR(shown.points[k].x, 7000.0 + 10 * k, 0, 1e-9);
            QCOMPARE_NEAR(shown.points[k].y, expected[k], 1e-12, 1e-12);
        }
        // The raw spectrum is the I1 sums, from the same pass.
        const Spectrum raw = body.rawSpectrumAt(x, 2, 1, 1);
        QCOMPARE(body.spectrumWindow()->raw.points.count(), raw.points.count());
        for (int k = 0; k < raw.points.count(); k++)
            QCOMPARE(body.spectrumWindow()->raw.points[k].y, raw.points[k].y);
        QCOMPARE(body.xafsSpectrumAt(x, 2, 1, 1).points.count(), expected.count());
    }

    // A few frames with small blocks are summed on the calling thread; many frames with large blocks
    // across the thread pool. Both must give the very numbers of the per-frame sums.
    void sumsFollowInterpolationForAnyI0Order_data()
    {
        QTest::addColumn<int>("extraFrames");
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("yw");
        QTest::newRow("4 + 4 frames, 5 x 3 block") << 0 << 2 << -1;
        QTest::newRow("44 + 34 frames, 41 x 41 block across the pool") << 40 << 20 << -20;
    }

    // Frames held in memory with random samples, I0 recorded downwards in energy: the spectrum and
    // both profiles must equal the per-position window sums and interpolateWindowSum.
    void sumsFollowInterpolationForAnyI0Order()
    {
        QFETCH(int, extraFrames);
        QFETCH(int, xw);
        QFETCH(int, yw);
        Body body;
        const int w = 13;
        const int h = 9;
        std::mt19937 gen(5);
        std::uniform_int_distribution<int> dist(1, 4000);
        auto frame = [&](double energy) {
            auto* f = new TiffData;
            f->width = w;
            f->height = h;
            f->pixelType = TiffData::ImU16;
            f->energy = energy;
            for (int y = 0; y < h; y++) {
                auto* row = new quint16[w];
                for (int x = 0; x < w; x++)
                    row[x] = static_cast<quint16>(dist(gen));
                f->rows << row;
            }
            return f;
        };
        for (double e : { 7000.0, 7007.0, 7013.0, 7021.0 })
            body.adoptFrame(true, frame(e));
        for (int k = 0; k < extraFrames; k++)
            body.adoptFrame(true, frame(7001.0 + 0.5 * k));
        for (double e : { 7020.0, 7014.0, 7010.0, 7002.0 })
            body.adoptFrame(false, frame(e));
        for (int k = 0; k < 3 * extraFrames / 4; k++)
            body.adoptFrame(false, frame(7001.5 - 0.25 * k));
        QCOMPARE(body.imageWidth(), w);
        QCOMPARE(body.imageHeight(), h);
        body.i1Stack().frames()[2]->shiftX = 2; // an aligned frame
        body.SelectI1Files->Selected->addItem(QStringLiteral("a"));
        body.SelectI1Files->Selected->addItem(QStringLiteral("b"));
        body.SelectI1Files->Selected->addItem(QStringLiteral("c"));
        body.SelectI1Files->Selected->setCurrentIndex(2);

        const auto muT = [](double i0, double i1) { return i1 * i0 > 0 ? std::log(i0 / i1) : 1.0; };
        const Spectrum s = body.xafsSpectrumAt(6, 4, xw, yw);
        const Spectrum raw = body.rawSpectrumAt(6, 4, xw, yw);
        QCOMPARE(s.points.count(), body.i1Stack().frames().count());
        QCOMPARE(raw.points.count(), body.i1Stack().frames().count());
        for (int k = 0; k < body.i1Stack().frames().count(); k++) {
            const TiffData* f = body.i1Stack().frames()[k];
            // Bit for bit: the tolerances are 0.
            QCOMPARE_NEAR(s.points[k].y, muT(interpolateWindowSum(body.i0Stack().frames(), f->energy, 6, 4, xw, yw), f->windowSum(6, 4, xw, yw)), 0, 0);
            QCOMPARE_NEAR(raw.points[k].y, f->windowSum(6, 4, xw, yw), 0, 0);
        }
        const TiffData* shown = body.i1Stack().frames()[2];
        const Spectrum row = body.hCrossSection(4, 1, 3, true);
        QCOMPARE(row.points.count(), w);
        for (int x = 0; x < w; x++)
            QCOMPARE(row.points[x].y, muT(interpolateWindowSum(body.i0Stack().frames(), shown->energy, x, 4, 1, 3), shown->windowSum(x, 4, 1, 3)));
        const Spectrum column = body.vCrossSection(0, 1, 2, true);
        QCOMPARE(column.points.count(), h);
        for (int y = 0; y < h; y++)
            QCOMPARE(column.points[y].y, muT(interpolateWindowSum(body.i0Stack().frames(), shown->energy, 0, y, 1, 2), shown->windowSum(0, y, 1, 2)));
        const Spectrum i0Row = body.hCrossSection(8, 1, 3, false);
        for (int x = 0; x < w; x++)
            QCOMPARE(i0Row.points[x].y, body.i0Stack().frames()[2]->windowSum(x, 8, 1, 3));
    }

    // Negative half widths act as their magnitude, in the sums and in the drawn block.
    void negativeHalfWidths()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QVERIFY(load(body, true, { 100, 101 }, 7000, 10));
        body.showXafsSpectrum(3, 2);
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("2"));
        body.showXafsSpectrum();
        const QImage positive = body.dispA->grab().toImage();
        const Spectrum positiveRaw = body.spectrumWindow()->raw;
        body.HWidth->setText(QStringLiteral("-1"));
        body.VWidth->setText(QStringLiteral("-2"));
        body.showXafsSpectrum();
        QCOMPARE(body.dispA->grab().toImage(), positive);
        // 3 x 5 pixels of 100.
        QCOMPARE(body.spectrumWindow()->raw.points.first().y, 1500.0);
        QCOMPARE(positiveRaw.points.first().y, 1500.0);
    }

    // Nothing has been pointed at before the first move: no block is drawn in a corner.
    void cursorStartsInvalid()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        body.HWidth->setText(QStringLiteral("2"));
        body.VWidth->setText(QStringLiteral("2"));
        QVERIFY(load(body, true, { 100, 101 }, 7000, 10));
        QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[1]);
        QCOMPARE(redPixels(body.dispA->grab().toImage()), 0);
        body.showXafsSpectrum(3, 2);
        QVERIFY(redPixels(body.dispA->grab().toImage()) > 0);
    }

    void readOuts()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QVERIFY(load(body, true, { 54321 }, 7000, 10));
        // Outside the image (8 x 6) the labels still follow; the map holds nothing, so 0.00.
        body.showXafsSpectrum(12.9, 5.2);
        QCOMPARE(body.Position->text(), QStringLiteral("(  12,    5)"));
        QCOMPARE(body.EShiftOnTbl->text(), QStringLiteral(" 0.00"));
        QCOMPARE(body.spectrumWindow()->mainSpectrum.points.count(), 0);
        body.showXafsSpectrum(-0.7, 3.2);
        QCOMPARE(body.cursorPixel().x(), 0);
        QCOMPARE(body.cursorPixel().y(), 3);

        body.dispA->setRealMousePos(3.5, 2.5);
        QCOMPARE(body.Value->text(), QStringLiteral("54,321"));
        // A frame moved by the alignment shows its stored sample from 3 columns to the left.
        body.i1Stack().frames()[0]->shiftX = 3;
        body.dispA->setRealMousePos(1.5, 2.5);
        QCOMPARE(body.Value->text(), QStringLiteral("0"));
    }

    // The I1 profiles are mu t whatever FluoType says; the column profile sums xw rows (not yw).
    void profiles()
    {
        Body body;
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        body.HWidth->setText(QStringLiteral("2"));
        body.VWidth->setText(QStringLiteral("0"));
        QVERIFY(load(body, true, { 100 }, 7000, 10));
        body.dispA->setRealMousePos(3.5, 2.5);
        // No I0: mu t = -ln(sum); row profile 3 x 1 pixels = 300, column profile 3 x 5 = 1500.
        QCOMPARE(body.HCross->profile.points.count(), 8);
        QCOMPARE(body.VCross->profile.points.count(), 6);
        QCOMPARE_NEAR(body.HCross->profile.points[3].y, -std::log(300.0), 1e-12, 0);
        QCOMPARE_NEAR(body.VCross->profile.points[2].y, -std::log(1500.0), 1e-12, 0);
        QCOMPARE(body.HCross->position, 3);
        QCOMPARE(body.VCross->position, 2);
        const Spectrum before = body.HCross->profile;
        body.FluoType->setChecked(true);
        body.dispA->setRealMousePos(3.5, 2.5);
        QCOMPARE(body.HCross->profile.points[3].y, before.points[3].y);
    }
};

QTEST_MAIN(BodyCursorTest)
#include "BodyCursorTest.moc"
