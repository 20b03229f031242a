#include "core/TiffData.h"

#include "common/StandInScale.h"
#include "core/ColorTables.h"
#include "core/Globals.h"

#include <QImage>
#include <QTest>

#include <memory>
#include <random>

namespace {

// A w x h frame of samples of type T (rows from new[], so not the libtiff type): sample (x, y) = value(x, y).
template <typename T, typename F> std::unique_ptr<TiffData> frameOf(int type, int w, int h, F value)
{
    auto f = std::make_unique<TiffData>();
    f->width = w;
    f->height = h;
    f->pixelType = type;
    for (int y = 0; y < h; ++y) {
        T* row = new T[w];
        for (int x = 0; x < w; ++x) {
            row[x] = static_cast<T>(value(x, y));
            f->min = qMin(f->min, double(row[x]));
            if (row[x] > f->max)
                f->max = row[x];
        }
        f->rows.append(row);
    }
    return f;
}

// The picture built pixel by pixel from sampleAt and the bar, independently of makeImage's tables.
QImage expectedPicture(const TiffData& f, const ColorScale& bar)
{
    const bool heat = bar.colourMode == colourModeHeat;
    QImage img(int(f.width), int(f.height), heat ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < int(f.height); ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < int(f.width); ++x)
            p = bar.colorBytes((f.sampleAt(x, y) - f.min) / (f.max - f.min), p);
    }
    return img;
}

} // namespace

class TiffDataImageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void greyLevelsAndShift();
    void sameAsPixelByPixel_data();
    void sameAsPixelByPixel();
    void everySampleValue_data();
    void everySampleValue();
    void constantFramesDrawBottom_data();
    void constantFramesDrawBottom();
    void noImageWithoutSizeOrBar();
    void colourScaleOnBar();

private:
    StandInScale* bar = nullptr;
};

void TiffDataImageTest::initTestCase()
{
    initColorTables();
    bar = new StandInScale;
    mainColorBar = bar;
}

void TiffDataImageTest::cleanupTestCase()
{
    mainColorBar = nullptr;
    delete bar;
}

void TiffDataImageTest::greyLevelsAndShift()
{
    // Samples 0, 50, 100 in row 0: fractions 0, 0.5, 1 give grey trunc(x 256) clamped: 0, 128, 255.
    auto f = frameOf<quint16>(TiffData::ImU16, 3, 2, [](int x, int y) { return y == 0 ? 50 * x : 100; });
    f->makeImage();
    QVERIFY(f->image != nullptr && f->displayBuffer != nullptr);
    QCOMPARE(f->image->format(), QImage::Format_Grayscale8);
    QCOMPARE(f->image->pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(f->image->pixelColor(1, 0), QColor(128, 128, 128));
    QCOMPARE(f->image->pixelColor(2, 1), QColor(255, 255, 255));
    // Shifted by 2: pixel (2, 0) shows stored (0, 0); what lies outside draws as the value 0.
    f->shiftX = 2;
    f->makeImage();
    QCOMPARE(f->image->pixelColor(2, 1), QColor(255, 255, 255));
    QCOMPARE(f->image->pixelColor(0, 1), QColor(0, 0, 0));
    QCOMPARE(f->image->pixelColor(2, 0), QColor(0, 0, 0));
    f->shiftX = -1;
    f->shiftY = 1;
    f->makeImage();
    QCOMPARE(f->image->pixelColor(0, 1), QColor(128, 128, 128));
    QCOMPARE(f->image->pixelColor(2, 1), QColor(0, 0, 0));
    QCOMPARE(f->image->pixelColor(1, 0), QColor(0, 0, 0));
}

void TiffDataImageTest::sameAsPixelByPixel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    QTest::newRow("16-bit grey") << int(TiffData::ImU16) << colourModeGrey << 0.0 << 1.0 << 0 << 0;
    QTest::newRow("16-bit heat, dragged limits") << int(TiffData::ImU16) << colourModeHeat << 0.2 << 0.7 << 3 << -2;
    QTest::newRow("16-bit reversed limits") << int(TiffData::ImU16) << colourModeGrey << 0.9 << 0.1 << -5 << 4;
    QTest::newRow("32-bit heat") << int(TiffData::ImU32) << colourModeHeat << 0.0 << 1.0 << 1 << 1;
    QTest::newRow("float grey, shift past the frame") << int(TiffData::KvdaFloat) << colourModeGrey << 0.1 << 0.9 << 100 << 0;
}

// Whatever shortcut makeImage takes, the picture is the one colorBytes gives for every pixel,
// in the bar's own mode (a heat bar writes three bytes a pixel into a buffer sized for them).
void TiffDataImageTest::sameAsPixelByPixel()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    const int w = 37; // rows of 37 pixels need padding to a multiple of 4
    const int h = 23;
    // 16-bit values span 150 levels over 851 pixels: coloured through the per-value table.
    auto value = [](int x, int y) { return (x * 37 + y * 101) % 150 + 40; };
    std::unique_ptr<TiffData> f;
    if (type == TiffData::ImU32)
        f = frameOf<quint32>(type, w, h, [&](int x, int y) { return 70000.0 * value(x, y); });
    else if (type == TiffData::KvdaFloat)
        f = frameOf<float>(type, w, h, [&](int x, int y) { return value(x, y) / 7.0; });
    else
        f = frameOf<quint16>(type, w, h, value);
    f->shiftX = shiftX;
    f->shiftY = shiftY;
    bar->colourMode = mode;
    bar->lo = lo;
    bar->hi = hi;
    f->makeImage();
    const QImage expected = expectedPicture(*f, *bar);
    bar->colourMode = colourModeGrey;
    bar->lo = 0;
    bar->hi = 1;
    QVERIFY(f->image != nullptr);
    QCOMPARE(f->imageFormat, mode);
    QCOMPARE(*f->image, expected);
}

void TiffDataImageTest::everySampleValue_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("shiftX");
    QTest::newRow("range with level starts on whole samples") << 1000.0 << 40000.0 << 0;
    QTest::newRow("full 16-bit range, shifted") << 0.0 << 65535.0 << -7;
    QTest::newRow("narrow range") << 30000.0 << 30100.0 << 3;
    QTest::newRow("falling range") << 50000.0 << 2000.0 << 0;
    QTest::newRow("constant frame") << 123.0 << 123.0 << 0;
}

// A frame holding every 16-bit value once (rows of 262 pixels, not a multiple of any vector width),
// coloured under many bar limits: rising, falling, dragged past the ends, equal. Grey 16-bit frames
// of this size take the integer form of the bar, which must give colorBytes' byte for every value.
void TiffDataImageTest::everySampleValue()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, shiftX);
    const int w = 262;
    auto f = frameOf<quint16>(TiffData::ImU16, w, 251, [&](int x, int y) { return (y * w + x) & 0xFFFF; });
    f->min = min;
    f->max = max;
    f->shiftX = shiftX;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> limit(-0.3, 1.3);
    QVector<QPair<double, double>> limits { { 0, 1 }, { 1, 0 }, { 0.25, 0.25 }, { 0.5, 0.75 } };
    for (int i = 0; i < 12; ++i)
        limits.append({ limit(rng), limit(rng) });
    for (const auto& l : limits) {
        bar->lo = l.first;
        bar->hi = l.second;
        f->makeImage();
        const QImage expected = expectedPicture(*f, *bar);
        QVERIFY(f->image != nullptr);
        if (*f->image != expected)
            QFAIL(qPrintable(QString("limits %1 %2").arg(l.first, 0, 'g', 17).arg(l.second, 0, 'g', 17)));
    }
    bar->lo = 0;
    bar->hi = 1;
}

void TiffDataImageTest::constantFramesDrawBottom_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("all zero") << 0;
    QTest::newRow("all seven") << 7;
}

void TiffDataImageTest::constantFramesDrawBottom()
{
    QFETCH(int, value);
    auto f = frameOf<quint16>(TiffData::ImU16, 4, 3, [&](int, int) { return value; });
    if (value == 0)
        QCOMPARE(f->max, DBL_MIN);
    f->shiftX = 1;
    f->makeImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(f->image->pixelColor(x, y), QColor(0, 0, 0));
}

void TiffDataImageTest::noImageWithoutSizeOrBar()
{
    TiffData empty;
    empty.makeImage();
    QVERIFY(empty.image == nullptr && empty.displayBuffer == nullptr);

    auto f = frameOf<quint16>(TiffData::ImU16, 2, 2, [](int x, int) { return x; });
    f->makeImage();
    QVERIFY(f->image != nullptr);
    mainColorBar = nullptr;
    f->makeImage();
    mainColorBar = bar;
    QVERIFY(f->image == nullptr && f->displayBuffer == nullptr);
    f->makeImage();
    f->clear();
    QVERIFY(f->image == nullptr && f->displayBuffer == nullptr);
}

void TiffDataImageTest::colourScaleOnBar()
{
    auto f = frameOf<quint16>(TiffData::ImU16, 2, 1, [](int x, int) { return 10 + 5 * x; });
    f->colorBar = bar;
    f->applyColorScale();
    QCOMPARE(bar->bottomValue, 10.0);
    QCOMPARE(bar->topValue, 15.0);
}

QTEST_MAIN(TiffDataImageTest)
#include "TiffDataImageTest.moc"
