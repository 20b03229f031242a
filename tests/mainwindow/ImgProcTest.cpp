// The image-alignment panel on frames built in memory: edge and binary images, threshold,
// comparison picture and scalar product, the shift search and the failure lines.
// Reference values are worked out by hand in the comments.
#include "mainwindow/ImgProc.h"
#include "common/MemoryFrame.h"
#include "common/MessageCapture.h"
#include "core/ColorTables.h"
#include "core/Globals.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using Grid = QVector<QVector<double>>;
Q_DECLARE_METATYPE(Grid)

namespace {

std::unique_ptr<TiffData> flatFrame(int w, int h, quint16 c)
{
    return memoryFrame(w, h, [c](int, int) { return c; });
}

// A round blob of height 1000 centred at (cx, cy) on a zero background; whole-pixel moves of
// the centre move the samples exactly.
std::unique_ptr<TiffData> blobFrame(int w, int h, int cx, int cy)
{
    return memoryFrame(w, h, [cx, cy](int x, int y) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return static_cast<quint16>(std::lround(1000 * std::exp(-r2 / 50.0)));
    });
}

Grid gridOf(const ProcImage& img)
{
    Grid g(img.height, QVector<double>(img.width));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            g[y][x] = img.at(x, y);
    return g;
}

void enter(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A panel that takes frames and compares without searching, unless a test turns it on.
void prepare(ImgProc& p, bool compare)
{
    p.AAutoShift->setChecked(false);
    p.Compare->setChecked(compare);
    p.EdgeDetect->setChecked(true);
}

} // namespace

class ImgProcTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initGlobals(); }

    // Constant c = 10: sides see three neighbours of 10 on one side only (3c = 30), corners two
    // (2c = 20), the inside none. Threshold at slider 100: 0 + 0.1 x (30 - 0) = 3.
    void edgesOfAFlatFrame()
    {
        ImgProc p;
        prepare(p, false);
        auto frame = flatFrame(4, 3, 10);
        p.setData(frame.get());

        QVERIFY(p.edgeImage);
        const Grid edges { { 20, 30, 30, 20 }, { 30, 0, 0, 30 }, { 20, 30, 30, 20 } };
        QCOMPARE(gridOf(*p.edgeImage), edges);
        QCOMPARE(p.MinEdgeV->text(), QStringLiteral("0"));
        QCOMPARE(p.MaxEdgeV->text(), QStringLiteral("30"));
        QCOMPARE(p.BinThV->text(), QStringLiteral("3"));
        const Grid bin { { 1, 1, 1, 1 }, { 1, 0, 0, 1 }, { 1, 1, 1, 1 } };
        QCOMPARE(gridOf(*p.binaryImage), bin);
        QCOMPARE(p.displayImage->size(), QSize(4, 3));
    }

    // The shifted frame's edges equal those of the unshifted samples laid into a zero-padded
    // frame, read (dx, dy) back: the content and its border edge move together.
    void shiftedFrameEdges_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("right by 2") << 2 << 0;
        QTest::newRow("up by 1") << 0 << -1;
        QTest::newRow("diagonal") << 1 << 1;
        QTest::newRow("left 3, down 2") << -3 << 2;
        QTest::newRow("out of the frame") << 9 << 0;
    }
    void shiftedFrameEdges()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        const int w = 6;
        const int h = 5;
        const int m = 10; // padding, larger than any shift
        auto sample = [](int x, int y) { return static_cast<quint16>(7 * x + 3 * y * y + 1); };
        auto shifted = memoryFrame(w, h, sample);
        shifted->shiftX = dx;
        shifted->shiftY = dy;
        auto padded = memoryFrame(w + 2 * m, h + 2 * m, [&](int x, int y) {
            const int u = x - m;
            const int v = y - m;
            return (u >= 0 && u < w && v >= 0 && v < h) ? sample(u, v) : quint16(0);
        });
        const ProcImage got = prewittEdges(*shifted, w, h);
        const ProcImage want = prewittEdges(*padded, w + 2 * m, h + 2 * m);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QCOMPARE(got.at(x, y), want.at(x - dx + m, y - dy + m));
    }

    // The slider position for a typed threshold t: trunc((t - Min) / (Max - Min) x 1000) within
    // 0..999; the typed text is what binarises. Edge range of the 4 x 3 flat frame: 0 to 30.
    void typedThreshold_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("ones");
        // 20/30 x 1000 = 666.7; corners (20, equal to the threshold) give 0, the six sides 1.
        QTest::newRow("threshold equal to the corner edges") << 4 << "20" << 666 << 6;
        QTest::newRow("below the range: every pixel") << 4 << "-5" << 0 << 12;
        QTest::newRow("above the range") << 4 << "100" << 999 << 0;
        QTest::newRow("not a number reads 0") << 4 << "abc" << 0 << 10;
        // A 1 x 1 frame has only zero edges: Max equals Min.
        QTest::newRow("flat edge image") << 1 << "5" << 0 << 0;
    }
    void typedThreshold()
    {
        QFETCH(int, side);
        QFETCH(QString, typed);
        QFETCH(int, slider);
        QFETCH(int, ones);
        ImgProc p;
        prepare(p, false);
        auto frame = flatFrame(side, side == 4 ? 3 : 1, 10);
        p.setData(frame.get());
        enter(p.BinThV, typed);
        QCOMPARE(p.BinThVSlider->value(), slider);
        QCOMPARE(p.BinThV->text(), typed);
        double n = 0;
        for (double v : p.binaryImage->values)
            n += v;
        QCOMPARE(n, double(ones));
    }

    // A drag reports each position before the slider's value follows; the threshold must be the
    // position the user sees: 500/1000 x 30 = 15, and 250/1000 x 30 = 7.5.
    void draggedSlider()
    {
        ImgProc p;
        prepare(p, false);
        auto frame = flatFrame(4, 3, 10);
        p.setData(frame.get());
        p.BinThVSlider->setSliderDown(true);
        p.BinThVSlider->setSliderPosition(500);
        QCOMPARE(p.BinThV->text(), QStringLiteral("15"));
        p.BinThVSlider->setSliderPosition(250);
        QCOMPARE(p.BinThV->text(), QStringLiteral("7.5"));
        p.BinThVSlider->setSliderDown(false);
    }

    // Set Ref. right after a hand-over compares the binary image with itself. 3 x 3 flat frame:
    // binary ones on the eight border pixels. At (1, 1) the binary pixels (0,0), (1,0), (0,1),
    // (1,1) = 1, 1, 1, 0 land on the reference's (1,1), (2,1), (1,2), (2,2) = 0, 1, 1, 1:
    // Sbr = 2, Sbb = 3, Srr = 3, product 2/3 = 0.666667, shown as "0.6666".
    void comparison_data()
    {
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Grid>("colours"); // 0 black, 1 red, 2 green, 3 yellow, 4 blue
        QTest::newRow("itself") << 0 << 0 << "1" << Grid { { 3, 3, 3 }, { 3, 0, 3 }, { 3, 3, 3 } };
        QTest::newRow("diagonal by one") << 1 << 1 << "0.6666" << Grid { { 4, 4, 4 }, { 4, 2, 3 }, { 4, 3, 1 } };
        QTest::newRow("no overlap") << 5 << 0 << "0" << Grid { { 4, 4, 4 }, { 4, 4, 4 }, { 4, 4, 4 } };
    }
    void comparison()
    {
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(QString, shown);
        QFETCH(Grid, colours);
        ImgProc p;
        prepare(p, true);
        auto frame = flatFrame(3, 3, 10);
        p.setData(frame.get());
        QTest::mouseClick(p.SetRef, Qt::LeftButton);
        QCOMPARE(p.NormScolarP->text(), QStringLiteral("1"));
        p.ShiftX->setText(QString::number(sx));
        enter(p.ShiftY, QString::number(sy));

        QCOMPARE(p.NormScolarP->text(), shown);
        QCOMPARE(p.lastScalarProduct, p.normScalarProduct());
        const QRgb colourOf[] = { qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255) };
        QCOMPARE(p.DispA->image, p.displayImage);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(p.displayImage->pixel(x, y), colourOf[int(colours[y][x])]);
    }

    // The reference is blob A; blob B is A moved by (mx, my). Aligning B onto A needs
    // (-mx, -my), which gives identical binary images (product 1). The search runs from the
    // shift in the fields and, with A. Set Shift, hands the result over at once: from the Auto
    // Shift button, or, with A. A. Shift on (the default), before every comparison drawing.
    void searchFindsTheMove_data()
    {
        QTest::addColumn<bool>("searchOnDrawing");
        QTest::addColumn<int>("mx");
        QTest::addColumn<int>("my");
        QTest::newRow("Auto Shift button") << false << 2 << 1;
        QTest::newRow("every drawing searches first") << true << -1 << 2;
    }
    void searchFindsTheMove()
    {
        QFETCH(bool, searchOnDrawing);
        QFETCH(int, mx);
        QFETCH(int, my);
        ImgProc p;
        prepare(p, true);
        p.AAutoShift->setChecked(searchOnDrawing);
        QSignalSpy shifts(&p, &ImgProc::imgShift);
        auto a = blobFrame(40, 40, 20, 20);
        auto b = blobFrame(40, 40, 20 + mx, 20 + my);
        p.setData(a.get());
        QTest::mouseClick(p.SetRef, Qt::LeftButton);
        p.setData(b.get());
        if (!searchOnDrawing) {
            QVERIFY(p.NormScolarP->text() != QStringLiteral("1"));
            QCOMPARE(shifts.count(), 0);
            QTest::mouseClick(p.ShiftAuto, Qt::LeftButton);
            QCOMPARE(shifts.count(), 1);
        }
        QCOMPARE(p.ShiftX->text(), QString::number(-mx));
        QCOMPARE(p.ShiftY->text(), QString::number(-my));
        QCOMPARE(p.NormScolarP->text(), QStringLiteral("1"));
        QVERIFY(!shifts.isEmpty());
        QCOMPARE(shifts.last().at(0).toInt(), -mx);
        QCOMPARE(shifts.last().at(1).toInt(), -my);

        // After a 1 has been shown, no product can beat it: the next search stays put.
        p.ShiftX->setText(QStringLiteral("3"));
        QTest::mouseClick(p.ShiftAuto, Qt::LeftButton);
        QCOMPARE(p.ShiftX->text(), QStringLiteral("3"));
    }

    // Ties go to the earlier neighbour of the order (+1, +1), (+1, 0), (+1, -1), (0, -1), (-1, -1),
    // (-1, 0), (-1, +1), (0, +1). 3 x 3 images: a binary one at (1, 1), reference ones at (2, 1) and
    // (1, 2). From (0, 0) (product 0) the shifts (+1, 0) and (0, +1) both put the one on a
    // reference one, each with Sbr = 1, Sbb = 1 and Srr = 2 over its overlap: 1 / sqrt(2); every
    // other neighbour gives 0. (+1, 0) comes first and wins; from there no neighbour beats
    // 0.707107 ((0, +1) only equals it), so the search ends at (1, 0).
    void searchTieGoesToTheEarlierNeighbour()
    {
        ImgProc p;
        p.AAutoShift->setChecked(false);
        QSignalSpy shifts(&p, &ImgProc::imgShift);
        p.procWidth = p.procHeight = 3;
        p.binaryImage = std::make_unique<ProcImage>(3, 3);
        p.binaryImage->values[1 + 3 * 1] = 1;
        p.refImage = std::make_unique<ProcImage>(3, 3);
        p.refImage->values[2 + 3 * 1] = 1;
        p.refImage->values[1 + 3 * 2] = 1;
        QTest::mouseClick(p.ShiftAuto, Qt::LeftButton);
        QCOMPARE(p.ShiftX->text(), QStringLiteral("1"));
        QCOMPARE(p.ShiftY->text(), QStringLiteral("0"));
        QCOMPARE(p.NormScolarP->text(), QStringLiteral("0.7071"));
        QCOMPARE(shifts.count(), 1);
        QCOMPARE(shifts.last().at(0).toInt(), 1);
        QCOMPARE(shifts.last().at(1).toInt(), 0);
    }

    // Each failure writes its line and leaves the picture and the fields as they were.
    void comparisonRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing handed over") << 0 << "no bin image";
        QTest::newRow("no reference") << 1 << "no ref bin image";
        QTest::newRow("reference of another frame size") << 2 << "size mis-match";
    }
    void comparisonRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, line);
        ImgProc p;
        p.EdgeDetect->setChecked(true);
        QSignalSpy shifts(&p, &ImgProc::imgShift);
        auto small = flatFrame(4, 3, 10);
        auto large = flatFrame(6, 5, 10);
        if (kind >= 1)
            p.setData(large.get());
        if (kind == 2) {
            p.setData(small.get());
            QTest::mouseClick(p.SetRef, Qt::LeftButton);
            p.setData(large.get());
        }
        const QImage* before = p.displayImage;
        const QString scalar = p.NormScolarP->text();
        shifts.clear();

        MessageCapture capture;
        QTest::mouseClick(p.ShiftR, Qt::LeftButton);
        QTest::mouseClick(p.ShiftAuto, Qt::LeftButton);
        QVERIFY(capture.messages().contains(line));
        QCOMPARE(p.displayImage, before);
        QCOMPARE(p.NormScolarP->text(), scalar);
        QCOMPARE(p.ShiftX->text(), QStringLiteral("1")); // the button's own step only
        QCOMPARE(shifts.count(), 0);
        if (kind == 2) {
            // A new reference of the current size lifts the block.
            QTest::mouseClick(p.SetRef, Qt::LeftButton);
            QCOMPARE(p.displayImage->size(), QSize(6, 5));
        }
    }

    // A hand-over while Edge Detect is unchecked changes nothing; one of no frame forgets the
    // size but keeps the images, and drawing afterwards reads nothing beyond them.
    void handOvers()
    {
        ImgProc p;
        auto frame = flatFrame(4, 3, 10);
        p.setData(frame.get());
        QVERIFY(!p.sourceFrame);
        QVERIFY(!p.edgeImage);
        QCOMPARE(p.procWidth, 0);

        prepare(p, true);
        p.setData(frame.get());
        QTest::mouseClick(p.SetRef, Qt::LeftButton);
        p.setData(nullptr);
        QCOMPARE(p.procWidth, 0);
        QCOMPARE(p.procHeight, 0);
        QVERIFY(p.edgeImage && p.binaryImage && p.refImage);
        QCOMPARE(p.binaryImage->width, 4);
        QTest::mouseClick(p.ShiftD, Qt::LeftButton);
        QTest::mouseClick(p.SetRef, Qt::LeftButton);
        p.BinThVSlider->setSliderDown(true);
        p.BinThVSlider->setSliderPosition(600);
        p.BinThVSlider->setSliderDown(false);
        QCOMPARE(p.NormScolarP->text(), QStringLiteral("0"));
    }

    // Plain view: each pixel in the panel bar's heat colour of (v - min) / (max - min); a flat
    // image uses fraction 0. Edge view of the 4 x 3 flat frame: corners 20/30, sides 1, inside 0.
    void plainView_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("side");
        QTest::addColumn<Grid>("fractions");
        QTest::newRow("binary image") << true << 4 << Grid { { 1, 1, 1, 1 }, { 1, 0, 0, 1 }, { 1, 1, 1, 1 } };
        QTest::newRow("edge image") << false << 4 << Grid { { 2 / 3.0, 1, 1, 2 / 3.0 }, { 1, 0, 0, 1 }, { 2 / 3.0, 1, 1, 2 / 3.0 } };
        QTest::newRow("flat edge image") << false << 1 << Grid { { 0 } };
    }
    void plainView()
    {
        QFETCH(bool, binary);
        QFETCH(int, side);
        QFETCH(Grid, fractions);
        ImgProc p;
        QCOMPARE(p.CBar->colourMode, colourModeHeat);
        p.BinaryImage->setChecked(binary);
        prepare(p, false);
        auto frame = flatFrame(side, side == 4 ? 3 : 1, 10);
        p.setData(frame.get());
        const ProcImage& shown = binary ? *p.binaryImage : *p.edgeImage;
        QCOMPARE(p.CBar->bottomValue, shown.min);
        QCOMPARE(p.CBar->topValue, shown.max);
        for (int y = 0; y < fractions.size(); ++y)
            for (int x = 0; x < fractions[y].size(); ++x)
                QCOMPARE(QColor(p.displayImage->pixel(x, y)), p.CBar->colorOf(fractions[y][x]));
    }

    // Arrow buttons step the integer fields; Set Shift sends them, text that is no integer as 0.
    void shiftButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::newRow("up") << "ShiftU" << 4 << -8;
        QTest::newRow("down") << "ShiftD" << 4 << -6;
        QTest::newRow("right") << "ShiftR" << 5 << -7;
        QTest::newRow("left") << "ShiftL" << 3 << -7;
    }
    void shiftButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, sx);
        QFETCH(int, sy);
        ImgProc p;
        QSignalSpy shifts(&p, &ImgProc::imgShift);
        p.ShiftX->setText(QStringLiteral("4"));
        p.ShiftY->setText(QStringLiteral("-7"));
        QTest::mouseClick(p.findChild<QToolButton*>(button), Qt::LeftButton);
        QTest::mouseClick(p.SetShift, Qt::LeftButton);
        QCOMPARE(shifts.count(), 1);
        QCOMPARE(shifts.last().at(0).toInt(), sx);
        QCOMPARE(shifts.last().at(1).toInt(), sy);

        p.ShiftX->setText(QStringLiteral("1.5"));
        QTest::mouseClick(p.SetShift, Qt::LeftButton);
        QCOMPARE(shifts.last().at(0).toInt(), 0);
    }
};

QTEST_MAIN(ImgProcTest)
#include "ImgProcTest.moc"
