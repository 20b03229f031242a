/*
 * Writes 16-bit images into a temporary directory and reads them back twice: through libtiff, to
 * check tags and strip layout, and through TiffData, to check that the program's own reader gets
 * the same samples. A position-dependent pattern makes a swapped, shifted or repeated row visible.
 * Refused input must also leave no file behind, and the constant images are checked by their
 * window sum and range.
 */
#include "core/TiffWriter.h"

#include "core/TiffData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QVector>

#include <cfloat>
#include <tiffio.h>

namespace {

// Neighbours differ by 7 across and 131 down, for example 4 * 7 + 2 * 131 = 290 at (4, 2). The
// largest value used, 33312 at (99, 249), is above 32767, so samples read as signed would show.
quint16 pattern(int x, int y) { return static_cast<quint16>((x * 7 + y * 131) & 0xffff); }

// Row by row without padding: sample (x, y) is at y * w + x, the layout write16 is given.
QVector<quint16> patternImage(int w, int h)
{
    QVector<quint16> v(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[y * w + x] = pattern(x, y);
    return v;
}

} // namespace

// Qt Test calls initTestCase before the other slots, so the codec is set before a path is encoded.
class TiffWriterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void nameOutsideLatin1();
    void flatAndDark();

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

void TiffWriterTest::initTestCase()
{
    QVERIFY(dir.isValid());
    // File names are spelt in the locale's encoding; make it one that holds every character.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void TiffWriterTest::roundTrip_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("strips");
    // A strip has as many rows as the image is wide, so the count is the height divided by the
    // width, rounded up: 250 / 100 gives 3.
    QTest::newRow("100 x 250: strips of 100, 100, 50 rows") << 100 << 250 << 3;
    QTest::newRow("300 x 200: one strip") << 300 << 200 << 1;
    QTest::newRow("4 x 4: one strip") << 4 << 4 << 1;
    QTest::newRow("1 x 3: three one-row strips") << 1 << 3 << 3;
}

// Tags and strip layout read back through libtiff, then every sample through the frame reader.
void TiffWriterTest::roundTrip()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, strips);
    const QVector<quint16> image = patternImage(w, h);
    const QString path = dir.filePath(QString("rt-%1x%2.tif").arg(w).arg(h));
    QVERIFY(TiffWriter().write16(path, w, h, image.constData()));

    // "c": the strips as stored, not chopped into smaller ones for reading.
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "rc");
    QVERIFY(t != nullptr);
    // libtiff writes through these pointers without knowing their types, so each width must match
    // its tag: 32 bits for rows per strip, 16 for the others. The zeros remain where a tag is
    // absent and then fail the comparisons below.
    uint32_t rowsPerStrip = 0;
    uint16_t bits = 0, spp = 0, compression = 0, photometric = 0, planar = 0, orientation = 0;
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation);
    const int stripCount = static_cast<int>(TIFFNumberOfStrips(t));
    // Each strip holds rows k * RowsPerStrip onward of the buffer.
    bool stripsMatch = true;
    // The strip size is in bytes and a sample takes two: 100 rows of 100 samples are 20000 bytes,
    // so 10000 elements.
    QVector<quint16> strip(static_cast<int>(TIFFStripSize(t) / 2));
    for (int k = 0; k < stripCount; ++k) {
        const tmsize_t got = TIFFReadEncodedStrip(t, static_cast<uint32_t>(k), strip.data(), TIFFStripSize(t));
        // For the 100 x 250 image strip 2 begins at sample 2 * 100 * 100 = 20000. It holds 50
        // rows, so the loop goes by the bytes read and not by the full strip size.
        const int first = k * static_cast<int>(rowsPerStrip) * w;
        for (int i = 0; i < got / 2; ++i)
            stripsMatch = stripsMatch && strip[i] == image[first + i];
    }
    // Closed before the comparisons, because a failing QCOMPARE returns from the function and
    // would leave the file open.
    TIFFClose(t);
    // Holds for 300 x 200 too, where the tag says 300 although the image has just 200 rows.
    QCOMPARE(int(rowsPerStrip), w);
    QCOMPARE(stripCount, strips);
    QVERIFY(stripsMatch);
    QCOMPARE(int(bits), 16);
    QCOMPARE(int(spp), 1);
    QCOMPARE(int(compression), COMPRESSION_NONE);
    QCOMPARE(int(photometric), PHOTOMETRIC_MINISBLACK);
    QCOMPARE(int(planar), PLANARCONFIG_CONTIG);
    QCOMPARE(int(orientation), ORIENTATION_TOPLEFT);

    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(int(f.width), w);
    QCOMPARE(int(f.height), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (f.sampleAt(x, y) != pattern(x, y))
                QFAIL(qPrintable(QString("sample (%1, %2)").arg(x).arg(y)));
}

void TiffWriterTest::refused_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("nullSamples");
    QTest::addColumn<QString>("name");
    QTest::newRow("width 0") << 0 << 4 << false << "w0.tif";
    QTest::newRow("height 0") << 4 << 0 << false << "h0.tif";
    QTest::newRow("negative") << -3 << 4 << false << "neg.tif";
    QTest::newRow("no samples") << 4 << 4 << true << "null.tif";
    QTest::newRow("directory missing") << 4 << 4 << false << "no/such/dir/x.tif";
}

void TiffWriterTest::refused()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, nullSamples);
    QFETCH(QString, name);
    // Sixteen samples are enough for the 4 x 4 rows, so those fail for the null pointer or the
    // path and not for a short buffer.
    const QVector<quint16> image(16, 3);
    const QString path = dir.filePath(name);
    QVERIFY(!TiffWriter().write16(path, w, h, nullSamples ? nullptr : image.constData()));
    // A refusal must come before the file is created, or an empty one would be left here.
    QVERIFY(!QFile::exists(path));
    if (!nullSamples)
        QVERIFY(!TiffWriter().writeOnes(path, w, h));
}

// Names reach libtiff as the file system spells them: written and read back under the same name.
void TiffWriterTest::nameOutsideLatin1()
{
    const QString path = dir.filePath(QString::fromUtf8("Probe-\xc3\xa9-\xe6\x97\xa5\xe6\x9c\xac.tif"));
    const QVector<quint16> image = patternImage(5, 3);
    QVERIFY(TiffWriter().write16(path, 5, 3, image.constData()));
    // Looked up through Qt as well, since a writer and a reader that garbled the name in the same
    // way would still agree with each other.
    QVERIFY(QFile::exists(path));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(f.sampleAt(4, 2), double(pattern(4, 2)));
}

void TiffWriterTest::flatAndDark()
{
    const QString flat = dir.filePath("flat.dat");
    const QString dark = dir.filePath("dark.dat");
    QVERIFY(TiffWriter().writeOnes(flat, 640, 480));
    QVERIFY(TiffWriter().writeZeros(dark, 640, 480));
    TiffData f;
    TiffData d;
    QVERIFY(f.load(flat));
    QVERIFY(d.load(dark));
    QCOMPARE(f.width, 640u);
    QCOMPARE(f.height, 480u);
    // The window spans columns 0 to 640 and rows 0 to 480, one more than the frame has each way.
    // The excess adds nothing, so a frame of ones sums to 307200.
    QCOMPARE(f.windowSum(320, 240, 320, 240), 640.0 * 480);
    QCOMPARE(f.min, 1.0);
    QCOMPARE(d.windowSum(320, 240, 320, 240), 0.0);
    QCOMPARE(d.min, 0.0);
    QCOMPARE(d.max, DBL_MIN); // an all-zero frame keeps the start value
}

QTEST_APPLESS_MAIN(TiffWriterTest)
#include "TiffWriterTest.moc"
