#include "core/Analyzed2DRes.h"

#include "common/MapFill.h"
#include "common/MessageCapture.h"
#include "common/StandInScale.h"
#include "common/TextFiles.h"
#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/SafeConvert.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// A W x H map walked in blocks of half widths hw over its whole grid (or over rect when given).
std::unique_ptr<Analyzed2DRes> mapOf(int W, int H, int hw, QRectF rect = QRectF())
{
    auto m = std::make_unique<Analyzed2DRes>("a2d test");
    ScanIter s;
    s.setup(W, H, hw, hw, rect.isNull() ? QRectF(0, 0, W, H) : rect, -1, -1);
    m->resetArea(s);
    return m;
}

// The display image's bytes, padding included.
QByteArray imageBytes(const Analyzed2DRes& m)
{
    if (m.image == nullptr)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(m.image->constBits()), int(m.image->sizeInBytes()));
}

// Refreshes m's image two rows at a time until it is up to date; false when it never is.
bool refreshWhole(Analyzed2DRes& m)
{
    for (int i = 0; i <= m.area.H; ++i)
        if (m.refreshImg(2))
            return true;
    return false;
}

} // namespace

class Analyzed2DResTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void setDataClipsAndWidens();
    void export16_data();
    void export16();
    void exportAsAnalyzed_data();
    void exportAsAnalyzed();
    void exportUsesShownArray();
    void deglitchSpike_data();
    void deglitchSpike();
    void deglitchSingleBlock();
    void deglitch2_data();
    void deglitch2();
    void textExport_data();
    void textExport();
    void textExportCannotOpen();
    void imageFollowsBarMode_data();
    void imageFollowsBarMode();
    void clearedMapImage();
    void scaleReachesColourBar();
    void refreshMatchesWholeRebuild_data();
    void refreshMatchesWholeRebuild();

private:
    QTemporaryDir dir;
    StandInScale* bar = nullptr;
};

void Analyzed2DResTest::initTestCase()
{
    QVERIFY(dir.isValid());
    initColorTables();
    bar = new StandInScale;
    mainColorBar = bar;
}

void Analyzed2DResTest::cleanupTestCase()
{
    mainColorBar = nullptr;
    delete bar;
}

void Analyzed2DResTest::setDataClipsAndWidens()
{
    auto m = mapOf(10, 10, 0);
    m->setData(0, 0, 1, 1, 3.0);
    QCOMPARE(m->valueAt(0, 0), 3.0);
    QCOMPARE(m->valueAt(1, 1), 3.0);
    QCOMPARE(m->valueAt(2, 1), 0.0);
    QCOMPARE(m->valueAt(-1, 0), 0.0);
    QCOMPARE(m->dataMin, 3.0);
    QCOMPARE(m->dataMax, 3.0);
    m->setData(20, 20, 1, 1, 7.0); // wholly outside: no pixel, but the range widens
    QCOMPARE(m->dataMax, 7.0);
    m->setData(9, 5, 2, 0, 4.0); // reaches past the right edge: no wrap into row 6
    QCOMPARE(m->valueAt(7, 5), 4.0);
    QCOMPARE(m->valueAt(9, 5), 4.0);
    QCOMPARE(m->valueAt(0, 6), 0.0);
    m->setData(5, 5, 0, 0, qQNaN());
    QCOMPARE(m->dataMin, 3.0);
    QCOMPARE(m->dataMax, 7.0);

    Analyzed2DRes empty("a2d empty");
    empty.setData(0, 0, 1, 1, -2.0);
    QCOMPARE(empty.dataMin, -2.0);
    QCOMPARE(empty.valueAt(0, 0), 0.0);
    QVERIFY(empty.tiffDataForSave(false, 0, 0, false) == nullptr);
}

void Analyzed2DResTest::export16_data()
{
    QTest::addColumn<QVector<double>>("values"); // written into pixels 0, 1, 2 of a 3 x 1 map
    QTest::addColumn<bool>("given");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QVector<int>>("expected");
    const double inf = qInf();
    // (v - lo) / (hi - lo) * 65535 truncated: 5 of 0..10 is 32767.5 -> 32767.
    QTest::newRow("own range") << QVector<double> { 0, 5, 10 } << false << 0.0 << 0.0 << QVector<int> { 0, 32767, 65535 };
    QTest::newRow("given scale clamps") << QVector<double> { 1, 3, 6 } << true << 2.0 << 4.0 << QVector<int> { 0, 32767, 65535 };
    QTest::newRow("NaN gives 0") << QVector<double> { 0, qQNaN(), 10 } << false << 0.0 << 0.0 << QVector<int> { 0, 0, 65535 };
    // A NaN or infinite value (a fit without a sound sum) saves as the bottom, never as the top.
    QTest::newRow("infinite values give 0") << QVector<double> { -inf, 5, inf } << true << 0.0 << 10.0 << QVector<int> { 0, 32767, 0 };
    QTest::newRow("infinities stay out of the own range") << QVector<double> { inf, 5, 10, -inf } << false << 0.0 << 0.0 << QVector<int> { 0, 0, 65535 };
    QTest::newRow("zero-width scale") << QVector<double> { 1, 2, 3 } << true << 2.0 << 2.0 << QVector<int> { 0, 0, 0 };
    QTest::newRow("all values equal") << QVector<double> { 7, 7, 7 } << false << 0.0 << 0.0 << QVector<int> { 0, 0, 0 };
    QTest::newRow("infinite scale end") << QVector<double> { 1, 2, 3 } << true << -inf << 4.0 << QVector<int> { 0, 0, 0 };
    QTest::newRow("NaN scale end") << QVector<double> { 1, 2, 3 } << true << 0.0 << qQNaN() << QVector<int> { 0, 0, 0 };
    QTest::newRow("range beyond double") << QVector<double> { -1e308, 0, 1e308 } << false << 0.0 << 0.0 << QVector<int> { 0, 0, 0 };
    QTest::newRow("never written") << QVector<double>() << false << 0.0 << 0.0 << QVector<int> { 0, 0, 0 };
}

void Analyzed2DResTest::export16()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, given);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QVector<int>, expected);
    auto m = mapOf(3, 1, 0);
    for (int i = 0; i < values.size(); ++i)
        m->setData(i, 0, 0, 0, values[i]);
    std::unique_ptr<quint16[]> out(m->tiffDataForSave(given, lo, hi, false));
    QVERIFY(out != nullptr);
    QCOMPARE(m->savedCount, 3);
    QVector<int> got;
    for (int i = 0; i < 3; ++i)
        got << out[i];
    QCOMPARE(got, expected);
}

void Analyzed2DResTest::exportAsAnalyzed_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("blocks");
    QTest::newRow("20 x 10 blocks of a larger map") << 300 << 200 << QRectF(0, 0, 100, 50) << 200;
    // More blocks than pixels: the walk reaches far past a 2 x 2 map.
    QTest::newRow("blocks beyond the map") << 2 << 2 << QRectF(0, 0, 200, 150) << 200 * 150 / 25;
}

// One sample per block in walk order, however large the map; the block count comes from the
// walker's formula (the main window sizes the image by it).
void Analyzed2DResTest::exportAsAnalyzed()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QRectF, rect);
    QFETCH(int, blocks);
    auto m = mapOf(W, H, 2, rect);
    int k = 0;
    fillBlocks(*m, [&](int, int) { return double(k++); });
    std::unique_ptr<quint16[]> out(m->tiffDataForSave(true, 0, blocks - 1, true));
    QVERIFY(out != nullptr);
    QCOMPARE(m->savedCount, blocks);
    // The export walks every block of the rectangle, inside the map or not.
    ScanIter s = m->area;
    s.clipToGrid = false;
    s.restart();
    bool newRow = false;
    int i = 0;
    do {
        const double v = m->valueAt(s.cx, s.cy);
        QCOMPARE(int(out[i]), truncClamp(v / (blocks - 1) * 65535, 0, 65535));
        ++i;
    } while (s.next(&newRow));
    QCOMPARE(i, blocks);
}

void Analyzed2DResTest::exportUsesShownArray()
{
    auto m = mapOf(2, 1, 0);
    m->setData(0, 0, 0, 0, 0.0);
    m->setData(1, 0, 0, 0, 10.0);
    m->proc[0] = 4;
    m->proc[1] = 6;
    m->procMin = 4;
    m->procMax = 8;
    m->showProc = true;
    std::unique_ptr<quint16[]> out(m->tiffDataForSave(false, 0, 0, false));
    QCOMPARE(int(out[0]), 0);
    QCOMPARE(int(out[1]), 32767); // (6 - 4) / (8 - 4)
    const QString path = dir.filePath("shown.txt");
    writeAnalyzed2DResText(m.get(), QFileInfo(path), false, false);
    QCOMPARE(readAll(path), QString("0 10\n"));
}

void Analyzed2DResTest::deglitchSpike_data()
{
    QTest::addColumn<int>("size"); // map side
    QTest::addColumn<int>("hw");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("spike"); // centre of the spike block, both coordinates
    QTest::addColumn<bool>("neighboursReplaced");
    // Spike roughness 2S, its four neighbours' S/2, threshold 2 x 4S / n.
    QTest::newRow("16 blocks: only the spike") << 10 << 0 << QRectF(2, 2, 4, 4) << 4 << false;
    QTest::newRow("25 blocks: spike and neighbours") << 10 << 0 << QRectF(2, 2, 5, 5) << 4 << true;
    QTest::newRow("100 blocks of 3 x 3") << 30 << 1 << QRectF(0, 0, 30, 30) << 13 << true;
}

void Analyzed2DResTest::deglitchSpike()
{
    QFETCH(int, size);
    QFETCH(int, hw);
    QFETCH(QRectF, rect);
    QFETCH(int, spike);
    QFETCH(bool, neighboursReplaced);
    const double S = 8.0;
    auto m = mapOf(size, size, hw, rect);
    fillBlocks(*m, [&](int cx, int cy) { return cx == spike && cy == spike ? S : 0.0; });
    {
        MessageCapture quiet;
        m->deglitch();
    }
    const int step = 2 * hw + 1;
    auto procAt = [&](int x, int y) { return m->procValueAt(x, y); };
    // Every pixel of the spike block is replaced by the mean of its neighbours in the data: 0.
    for (int dy = -hw; dy <= hw; ++dy)
        for (int dx = -hw; dx <= hw; ++dx)
            QCOMPARE(procAt(spike + dx, spike + dy), 0.0);
    const double neighbour = neighboursReplaced ? S / 4 : 0.0;
    QCOMPARE(procAt(spike + step, spike), neighbour);
    QCOMPARE(procAt(spike - step, spike + hw), neighbour);
    QCOMPARE(procAt(spike, spike - step), neighbour);
    QCOMPARE(procAt(spike, spike + step), neighbour);
    QCOMPARE(procAt(spike + step, spike + step), 0.0);
    QCOMPARE(m->procMin, 0.0);
    QCOMPARE(m->procMax, neighbour);
    QCOMPARE(m->valueAt(spike, spike), S); // the data stay
}

void Analyzed2DResTest::deglitchSingleBlock()
{
    auto m = mapOf(3, 3, 1);
    m->setData(1, 1, 1, 1, 5.0);
    m->deglitch();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(m->procValueAt(x, y), 5.0);
}

void Analyzed2DResTest::deglitch2_data()
{
    QTest::addColumn<QVector<double>>("values"); // at the 5 x 5 block centres, row after row
    QTest::addColumn<QVector<double>>("expected");
    QVector<double> calm(25, 10.0);
    calm[7] = 30; // within 40 of the mean
    QTest::newRow("all within the limit") << calm << calm;
    QVector<double> spike(25, 10.0);
    spike[12] = 500;
    spike[6] = 20; // a sound neighbour: the spike takes the mean of its eight neighbours
    QVector<double> spikeFixed = spike;
    spikeFixed[12] = (7 * 10.0 + 20) / 8;
    QTest::newRow("outlier with sound neighbours") << spike << spikeFixed;
    QVector<double> island(25, 0.0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            island[y * 5 + x] = 500;
    // The centre's eight neighbours are outliers too: it becomes 0; the others take their sound 0s.
    QTest::newRow("outlier among outliers") << island << QVector<double>(25, 0.0);
}

void Analyzed2DResTest::deglitch2()
{
    QFETCH(QVector<double>, values);
    QFETCH(QVector<double>, expected);
    // Half width 0 with step 2 walks the 5 x 5 block centres 0, 2, .., 8 of a 10 x 10 map.
    auto m = std::make_unique<Analyzed2DRes>("a2d esm");
    ScanIter s;
    s.setup(10, 10, 0, 0, QRectF(0, 0, 10, 10), 2, 2);
    m->resetArea(s);
    for (int k = 0; k < 25; ++k)
        m->setData(2 * (k % 5), 2 * (k / 5), 0, 0, values[k]);
    {
        MessageCapture quiet;
        m->deglitch2(40);
    }
    double lo = 1e300;
    double hi = -1e300;
    for (int k = 0; k < 25; ++k) {
        QCOMPARE(m->procValueAt(2 * (k % 5), 2 * (k / 5)), expected[k]);
        lo = qMin(lo, expected[k]);
        hi = qMax(hi, expected[k]);
    }
    QCOMPARE(m->procMin, lo);
    QCOMPARE(m->procMax, hi);
    m->copyProc2Data();
    QCOMPARE(m->valueAt(4, 4), expected[12]);
    QCOMPARE(m->dataMin, lo);
    QCOMPARE(m->dataMax, hi);
}

void Analyzed2DResTest::textExport_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<bool>("xyList");
    QTest::addColumn<QString>("expected");
    // Six significant digits in the general form, a two-digit exponent.
    QTest::newRow("rows, blank") << false << false << "0.5 -1.5 2.5\n10.5 1.23457e+06 1e-05\n";
    QTest::newRow("rows, comma") << true << false << "0.5,-1.5,2.5\n10.5,1.23457e+06,1e-05\n";
    QTest::newRow("xy, comma") << true << true << "0,0,0.5\n1,0,-1.5\n2,0,2.5\n0,1,10.5\n1,1,1.23457e+06\n2,1,1e-05\n";
    QTest::newRow("xy, blank") << false << true << "0 0 0.5\n1 0 -1.5\n2 0 2.5\n0 1 10.5\n1 1 1.23457e+06\n2 1 1e-05\n";
}

void Analyzed2DResTest::textExport()
{
    QFETCH(bool, comma);
    QFETCH(bool, xyList);
    QFETCH(QString, expected);
    auto m = mapOf(3, 2, 0);
    const double values[6] = { 0.5, -1.5, 2.5, 10.5, 1234567.0, 0.00001 };
    fillBlocks(*m, [&](int cx, int cy) { return values[cy * 3 + cx]; });
    m->proc[0] = 99; // the text export never writes the processed copy
    m->showProc = true;
    const QString path = dir.filePath("map.txt");
    writeAnalyzed2DResText(m.get(), QFileInfo(path), comma, xyList);
    QCOMPARE(readAll(path), expected);

    Analyzed2DRes empty("a2d empty");
    writeAnalyzed2DResText(&empty, QFileInfo(path), comma, false);
    QCOMPARE(readAll(path), QString("0\n")); // the default walker's one block
}

void Analyzed2DResTest::textExportCannotOpen()
{
    auto m = mapOf(2, 2, 0);
    MessageCapture capture;
    writeAnalyzed2DResText(m.get(), QFileInfo(dir.path()), false, false);
    QCOMPARE(MessageCapture::messages(), QStringList { QString("Can't open \"%1\"").arg(dir.path()) });
}

void Analyzed2DResTest::imageFollowsBarMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("format");
    QTest::addColumn<QVector<int>>("firstPixels"); // bytes of pixels 0, 1, 2 (values 0, 5, 10)
    // Grey: trunc(0.5 x 256) = 128; heat: trunc(0.5 x 766) = 383 = (255, 128, 0).
    QTest::newRow("grey") << colourModeGrey << int(QImage::Format_Grayscale8) << QVector<int> { 0, 128, 255 };
    QTest::newRow("heat") << colourModeHeat << int(QImage::Format_RGB888) << QVector<int> { 0, 0, 0, 255, 128, 0, 255, 255, 255 };
}

// A heat-mode bar writes three bytes a pixel: the buffer and image follow the bar's mode.
void Analyzed2DResTest::imageFollowsBarMode()
{
    QFETCH(int, mode);
    QFETCH(int, format);
    QFETCH(QVector<int>, firstPixels);
    bar->colourMode = mode;
    auto m = mapOf(5, 3, 0);
    fillBlocks(*m, [](int cx, int cy) { return cy == 0 ? qMin(5.0 * cx, 10.0) : 10.0; });
    m->genImg();
    bar->colourMode = colourModeGrey;
    QVERIFY(m->imageValid);
    QVERIFY(m->img() != nullptr);
    QCOMPARE(int(m->img()->format()), format);
    QCOMPARE(m->img()->size(), QSize(5, 3));
    const uchar* row = m->img()->constScanLine(0);
    QVector<int> got;
    for (int i = 0; i < firstPixels.size(); ++i)
        got << row[i];
    QCOMPARE(got, firstPixels);
    const QColor last = m->img()->pixelColor(4, 2);
    QCOMPARE(last, QColor(255, 255, 255));
}

void Analyzed2DResTest::clearedMapImage()
{
    auto m = mapOf(4, 4, 0);
    m->genImg();
    m->clear();
    QVERIFY(m->img() == nullptr);
    QVERIFY(!m->imageValid);
    m->genImg();
    QVERIFY(m->imageValid);
    QVERIFY(m->img() != nullptr);
    QVERIFY(m->img()->isNull());

    // All values equal: 0 / 0 draws in the lowest grey.
    auto flat = mapOf(2, 2, 0);
    fillBlocks(*flat, [](int, int) { return 3.0; });
    flat->genImg();
    QCOMPARE(flat->img()->pixelColor(1, 1), QColor(0, 0, 0));
}

void Analyzed2DResTest::scaleReachesColourBar()
{
    auto m = mapOf(2, 2, 0);
    fillBlocks(*m, [](int cx, int) { return cx == 0 ? -1.0 : 3.0; });
    m->setScale(0, 2);
    QCOMPARE(bar->bottomValue, -1.0); // not fixed yet: the data range
    QCOMPARE(bar->topValue, 3.0);
    m->setFixedScale(true);
    QCOMPARE(bar->bottomValue, 0.0);
    QCOMPARE(bar->topValue, 2.0);
    QCOMPARE(m->img()->pixelColor(1, 0), QColor(255, 255, 255)); // 3 lies above the fixed top
    m->setFixedScale(false);
    m->selectProcImg(true);
    m->setScale(0, 2);
    QCOMPARE(bar->bottomValue, 0.0); // the zeroed processed copy's range (0, 1)
    QCOMPARE(bar->topValue, 1.0);
}

QTEST_MAIN(Analyzed2DResTest)
#include "Analyzed2DResTest.moc"

// An image brought up to date a few rows at a time, after rows written since its last update, is
// byte for byte the image a whole rebuild makes of the same values.
void Analyzed2DResTest::refreshMatchesWholeRebuild_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("new rows, range unchanged") << 0;
    QTest::newRow("new rows, range grown") << 1;
    QTest::newRow("non-finite values") << 2;
    QTest::newRow("coloured rows written again") << 3;
    QTest::newRow("rows written during an update") << 4;
    QTest::newRow("fixed scale") << 5;
    QTest::newRow("bar mode changed") << 6;
}

void Analyzed2DResTest::refreshMatchesWholeRebuild()
{
    QFETCH(int, change);
    bar->colourMode = colourModeGrey;
    // 7 wide, so that a grey row has padding; one value a block in the first rows, 1 to 5.
    auto m = mapOf(7, 12, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            m->setData(x, y, 0, 0, 1 + (x + y) % 5);
    QVERIFY(refreshWhole(*m));
    const QByteArray first = imageBytes(*m);
    const auto later = [&m](double v) {
        for (int x = 0; x < 7; ++x)
            m->setData(x, 7, 0, 0, x == 3 ? v : 2.0);
    };
    switch (change) {
    case 0:
        later(4.5);
        break;
    case 1:
        later(9.0);
        break;
    case 2:
        later(std::numeric_limits<double>::quiet_NaN());
        m->setData(1, 8, 0, 0, std::numeric_limits<double>::infinity());
        break;
    case 3:
        m->setData(2, 2, 1, 1, 3.5); // rows 1 to 3 again, in the range
        break;
    case 4:
        later(3.0);
        m->setData(0, 9, 0, 0, 2.0);
        QVERIFY(!m->refreshImg(1));
        m->setData(5, 1, 0, 1, 1.5); // above the rows still to colour
        m->setData(0, 11, 0, 0, 4.0);
        break;
    case 5:
        m->fixedMin = 2;
        m->fixedMax = 4;
        m->fixedScale = true;
        later(7.0);
        break;
    case 6:
        bar->colourMode = colourModeHeat;
        later(2.5);
        break;
    }
    QVERIFY(refreshWhole(*m));
    const QByteArray refreshed = imageBytes(*m);
    const QImage::Format format = m->image->format();
    m->genImg();
    bar->colourMode = colourModeGrey;
    QCOMPARE(m->image->format(), format);
    QCOMPARE(refreshed, imageBytes(*m));
    // Each case changes what is shown.
    QVERIFY(refreshed != first);
}
