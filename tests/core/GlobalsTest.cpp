/*
 * Checks the program's global values, the grey and heat colour tables with their lookups, the
 * palette, and the buffers that images are drawn in. initGlobals runs once before the other slots,
 * which then share the globals, so a slot that changes one must put it back. Two colour modes
 * recur: 13 uses the heat table with three bytes per pixel, 24 the grey table with one.
 */
#include "core/Globals.h"
#include "core/ColorTables.h"
#include "core/ImageBuffer.h"

#include <QTest>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

class GlobalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startValues();
    void rampsEntryByEntry();
    void lookups_data();
    void lookups();
    void indexLookupsClamp();
    void scaleFunctions();
    void paletteColors_data();
    void paletteColors();
    void emptyPaletteGivesBlack();
    void lineLengths_data();
    void lineLengths();
    void buffers();
    void imagesShareTheBuffer();
};

void GlobalsTest::initTestCase() { initGlobals(); }

void GlobalsTest::startValues()
{
    // The literal is split because D and a are hexadecimal digits: written together, the escape
    // \xA5 would swallow them. The sign takes two bytes in UTF-8, so these 8 bytes are 7
    // characters.
    QCOMPARE(dataRoot.toUtf8(),
        QByteArray("C:\xC2\xA5"
                   "Data"));
    QCOMPARE(dataRoot.size(), 7);
    QCOMPARE(dataRoot.at(2), QChar(0x00A5));
    QCOMPARE(batchDataRoot, dataRoot);
    QVERIFY(mainColorBar == nullptr);
    QCOMPARE(colourModeDefault, 24);
    QCOMPARE(debugMode, false);
    QCOMPARE(palette.size(), 9);
}

void GlobalsTest::rampsEntryByEntry()
{
    for (int i = 0; i < 256; i++)
        QCOMPARE(int(greyTable[i]), i);
    // Black to red, red to yellow, yellow to white, one extra white: each channel rises
    // in its own third of the index range.
    for (int j = 0; j < 767; j++) {
        // Entry 300, for example, is (255, 45, 0). White is reached at 765, and the clamp makes
        // 766 white as well.
        const int r = std::min(j, 255);
        const int g = std::clamp(j - 255, 0, 255);
        const int b = std::clamp(j - 510, 0, 255);
        QCOMPARE(int(heatTable[3 * j]), r);
        QCOMPARE(int(heatTable[3 * j + 1]), g);
        QCOMPARE(int(heatTable[3 * j + 2]), b);
    }
}

void GlobalsTest::lookups_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("grey");
    // The grey index is 256x and the heat index 766x, cut to an integer and clamped to the table.
    // At x = 1 grey reaches 256 and is clamped to 255, while heat lands on its last entry, 766.
    QTest::addColumn<int>("heat"); // entry index

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("zero") << 0.0 << 0 << 0;
    QTest::newRow("one clamps to top") << 1.0 << 255 << 766;
    QTest::newRow("0.999 truncates") << 0.999 << 255 << 765; // 255.74 -> 255, 765.23 -> 765
    QTest::newRow("half") << 0.5 << 128 << 383; // 128.0, 383.0
    QTest::newRow("just below 1/256") << 0.0039 << 0 << 2; // 0.998 -> 0, 2.99 -> 2
    QTest::newRow("small negative") << -0.2 << 0 << 0;
    // Converting nan, an infinity or 1e300 to int is undefined in C++, so the lookup has to settle
    // these before any conversion.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0 << 0;
    QTest::newRow("inf") << inf << 255 << 766;
    QTest::newRow("-inf") << -inf << 0 << 0;
    QTest::newRow("1e300") << 1e300 << 255 << 766;
    QTest::newRow("-1e300") << -1e300 << 0 << 0;
}

void GlobalsTest::lookups()
{
    QFETCH(double, x);
    QFETCH(int, grey);
    QFETCH(int, heat);
    QCOMPARE(grayScaleOf(x) - greyTable, grey);
    // A heat entry is three bytes, so the pointer distance is three times the index.
    QCOMPARE(colorScaleOf(x) - heatTable, 3 * heat);
}

void GlobalsTest::indexLookupsClamp()
{
    QCOMPARE(grayScaleAt(-5), greyTable);
    QCOMPARE(grayScaleAt(300), greyTable + 255);
    QCOMPARE(colorScaleAt(INT_MIN), heatTable);
    // The index must be clamped before it is multiplied by three, as 3 * INT_MAX would overflow.
    QCOMPARE(colorScaleAt(INT_MAX), heatTable + 3 * 766);
    const unsigned char white[3] = { 255, 255, 255 };
    QVERIFY(std::memcmp(colorScaleAt(765), white, 3) == 0);
    QVERIFY(std::memcmp(colorScaleOf(1.0), white, 3) == 0);
    const unsigned char orange[3] = { 255, 128, 0 };
    // 0.5 gives entry 383: red 255, green 383 - 255 = 128, blue 0.
    QVERIFY(std::memcmp(colorScaleOf(0.5), orange, 3) == 0);
}

void GlobalsTest::scaleFunctions()
{
    QVERIFY(scaleFuncOf(13) == &colorScaleOf);
    QVERIFY(scaleFuncOf(24) == &grayScaleOf);
    // A mode without a scale gives null, so the result has to be tested before it is called.
    QVERIFY(scaleFuncOf(0) == nullptr);
    QVERIFY(scaleFuncOf(4) == nullptr);
}

void GlobalsTest::paletteColors_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("first") << 0 << QColor(255, 0, 0);
    QTest::newRow("last") << 8 << QColor(0, 200, 255);
    QTest::newRow("wraps") << 10 << QColor(0, 255, 0);
    // In C++ -1 % 9 is -1, so a negative remainder must be moved up by 9, here to 8. Taking the
    // absolute value instead would overflow for INT_MIN.
    QTest::newRow("negative stays inside") << -1 << QColor(0, 200, 255);
    QTest::newRow("int min") << INT_MIN << QColor(0, 255, 200); // -2147483648 mod 9 = 7
}

void GlobalsTest::paletteColors()
{
    QFETCH(int, i);
    QFETCH(QColor, colour);
    const QColor c = paletteColor(i);
    QCOMPARE(c, colour);
    QCOMPARE(c.alpha(), 255);
}

void GlobalsTest::emptyPaletteGivesBlack()
{
    const QVector<QColor> kept = palette;
    palette.clear();
    const QColor c = paletteColor(3);
    // Restored before the comparison because a failing QCOMPARE returns from the slot at once and
    // would leave the palette empty for later tests.
    palette = kept;
    QCOMPARE(c, QColor(0, 0, 0));
}

void GlobalsTest::lineLengths_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bytes");
    // Lines are rounded up to a multiple of four bytes: 5 x 3 = 15 becomes 16, while 4 x 3 = 12
    // stays.
    QTest::newRow("heat 5") << 13 << 5 << 16;
    QTest::newRow("grey 5") << 24 << 5 << 8;
    QTest::newRow("grey 8") << 24 << 8 << 8;
    QTest::newRow("heat 4") << 13 << 4 << 12;
    QTest::newRow("other mode is one byte") << 0 << 3 << 4;
    QTest::newRow("zero") << 24 << 0 << 0;
}

void GlobalsTest::lineLengths()
{
    QFETCH(int, mode);
    QFETCH(int, width);
    QFETCH(int, bytes);
    QCOMPARE(bytesPerLine(mode, width), bytes);
}

// A buffer holds bytesPerLine times height zeroed bytes, here 16 x 2 = 32. The 100000 x 100000
// case would need 300000 bytes a line, 3 x 10^10 in all, and must give null.
void GlobalsTest::buffers()
{
    std::unique_ptr<unsigned char[]> buf(newImageBuffer(13, 5, 2));
    QVERIFY(buf);
    // Under the address checker, touching all 32 bytes proves the size.
    for (int i = 0; i < 32; i++)
        QCOMPARE(int(buf[i]), 0);

    QVERIFY(newImageBuffer(24, 0, 10) == nullptr);
    QVERIFY(newImageBuffer(24, 10, 0) == nullptr);
    // Two negative sizes multiply to a positive product; still nothing to allocate.
    QVERIFY(newImageBuffer(24, -4, -2) == nullptr);
    // A size from a damaged header that would wrap round an int.
    QVERIFY(newImageBuffer(13, 100000, 100000) == nullptr);
}

void GlobalsTest::imagesShareTheBuffer()
{
    std::unique_ptr<unsigned char[]> buf(newImageBuffer(13, 5, 2));
    {
        // The image uses the buffer without owning it, so the buffer must outlive it; declaring
        // buf first ensures that.
        std::unique_ptr<QImage> img(newQImage(13, buf.get(), 5, 2));
        QVERIFY(img);
        QCOMPARE(img->format(), QImage::Format_RGB888);
        QCOMPARE(img->size(), QSize(5, 2));
        QCOMPARE(img->bytesPerLine(), 16);
        QCOMPARE(img->constBits(), buf.get());
        buf[16 + 3 * 1] = 200; // red of pixel (1, 1)
        QCOMPARE(img->pixelColor(1, 1), QColor(200, 0, 0));
    }
    std::unique_ptr<unsigned char[]> grey(newImageBuffer(24, 5, 2));
    std::unique_ptr<QImage> g(newQImage(24, grey.get(), 5, 2));
    QCOMPARE(g->format(), QImage::Format_Grayscale8);
    QCOMPARE(g->bytesPerLine(), 8);
    QVERIFY(newQImage(4, grey.get(), 5, 2) == nullptr);
}

QTEST_APPLESS_MAIN(GlobalsTest)
#include "GlobalsTest.moc"
