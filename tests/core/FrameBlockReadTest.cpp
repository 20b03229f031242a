// Frames read into one block of samples: every strip layout, byte order and compression gives the
// samples that were written, and a short text frame declaring a huge size costs only its own lines.
#include "core/TiffData.h"

#include "common/FrameFiles.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

namespace {

// Sample (x, y) of the written images: spread over the whole 16-bit range, both bytes varying.
quint16 sampleOf(int x, int y) { return static_cast<quint16>((x * 7919u + y * 104729u + (x ^ y) * 31u) & 0xFFFF); }

bool writeTiff(const QString& path, int w, int h, int perStrip, int compression, const char* mode, bool wholeStrips)
{
    return wholeStrips ? writeWholeStripsDeflate(path, w, h, perStrip, sampleOf) : writeTiffLayout(path, w, h, perStrip, compression, mode, sampleOf);
}

} // namespace

class FrameBlockReadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tiffLayouts_data();
    void tiffLayouts();
    void presetValuedStrips_data();
    void presetValuedStrips();
    void shortKvdaDeclaringHugeSize();

private:
    QTemporaryDir dir;
};

void FrameBlockReadTest::initTestCase() { QVERIFY(dir.isValid()); }

void FrameBlockReadTest::tiffLayouts_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("perStrip");
    QTest::addColumn<int>("compression");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("wholeStrips"); // see writeWholeStripsDeflate
    // Strips that cover the image are decoded whole into the block.
    QTest::newRow("one strip") << 37 << 23 << 23 << COMPRESSION_NONE << "wl" << false;
    QTest::newRow("last strip shorter") << 37 << 23 << 5 << COMPRESSION_NONE << "wl" << false;
    QTest::newRow("a strip per row") << 16 << 9 << 1 << COMPRESSION_NONE << "wl" << false;
    QTest::newRow("strip longer than the image") << 16 << 9 << 1000 << COMPRESSION_NONE << "wl" << false;
    QTest::newRow("big-endian strips") << 37 << 23 << 4 << COMPRESSION_NONE << "wb" << false;
    QTest::newRow("odd width, big-endian") << 1 << 7 << 3 << COMPRESSION_NONE << "wb" << false;
    if (TIFFIsCODECConfigured(COMPRESSION_LZW))
        QTest::newRow("LZW strips") << 37 << 23 << 5 << COMPRESSION_LZW << "wl" << false;
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE))
        QTest::newRow("deflate, big-endian") << 37 << 23 << 23 << COMPRESSION_ADOBE_DEFLATE << "wb" << false;
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE)) {
        // The reference decode of such a strip is the stream's first rows; a decoder that wants
        // room for the whole stream may report the row read while writing none of it.
        QTest::newRow("deflate, one-row last strip holding a whole strip") << 64 << 9 << 8 << COMPRESSION_ADOBE_DEFLATE << "w" << true;
        QTest::newRow("deflate, short last strip holding a whole strip") << 37 << 23 << 5 << COMPRESSION_ADOBE_DEFLATE << "w" << true;
    }
}

// Every sample as written, the range over all of them, and all rows in the frame's one block.
void FrameBlockReadTest::tiffLayouts()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, perStrip);
    QFETCH(int, compression);
    QFETCH(QString, mode);
    QFETCH(bool, wholeStrips);
    const QString path = dir.filePath(QString("%1.tif").arg(QTest::currentDataTag()));
    QVERIFY(writeTiff(path, w, h, perStrip, compression, qPrintable(mode), wholeStrips));

    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(int(f.width), w);
    QCOMPARE(f.rows.size(), h);
    QCOMPARE(f.pixelType, int(TiffData::TiffU16));
    QVERIFY(f.sampleBlock != nullptr);
    quint16 lo = 0xFFFF, hi = 0;
    for (int y = 0; y < h; ++y) {
        QCOMPARE(f.rows[y], static_cast<void*>(static_cast<char*>(f.sampleBlock) + static_cast<size_t>(y) * f.scanlineSize));
        for (int x = 0; x < w; ++x) {
            const quint16 s = sampleOf(x, y);
            lo = qMin(lo, s);
            hi = qMax(hi, s);
            if (static_cast<const quint16*>(f.rows[y])[x] != s)
                QFAIL(qPrintable(QString("sample (%1, %2): %3, written %4").arg(x).arg(y).arg(static_cast<const quint16*>(f.rows[y])[x]).arg(s)));
        }
    }
    QCOMPARE(f.min, double(lo));
    QCOMPARE(f.max, double(hi));
    f.clear();
    QVERIFY(f.sampleBlock == nullptr);
    QVERIFY(f.rows.isEmpty());
}

void FrameBlockReadTest::presetValuedStrips_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("value");
    QTest::newRow("LZW") << COMPRESSION_LZW << 0x5AA5;
    QTest::newRow("LZW, complement") << COMPRESSION_LZW << 0xA55A;
    QTest::newRow("deflate") << COMPRESSION_ADOBE_DEFLATE << 0x5AA5;
}

// The strip reader presets each strip's last sample to tell an unwritten strip; strips whose samples
// are that preset (or the second one) are still the file's samples, not a failed read.
void FrameBlockReadTest::presetValuedStrips()
{
    QFETCH(int, compression);
    QFETCH(int, value);
    if (!TIFFIsCODECConfigured(static_cast<uint16_t>(compression)))
        QSKIP("codec not built into libtiff");
    const QString path = dir.filePath(QString("preset %1.tif").arg(QTest::currentDataTag()));
    QVERIFY(writeTiffLayout(path, 5, 6, 4, compression, "w", [value](int, int) { return static_cast<quint16>(value); }));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(f.min, double(value));
    QCOMPARE(f.max, double(value));
}

// 16384 x 16384 pixels declared, one data line held: the rest are 0, filled without visiting them,
// so this returns at once instead of parsing 2^28 empty lines.
void FrameBlockReadTest::shortKvdaDeclaringHugeSize()
{
    const QByteArray bytes = "#KVDA-CTImg huge\n# RANGE_X0 = 0\n# RANGE_X1 = 16384\n# RANGE_Y0 = 0\n# RANGE_Y1 = 16384\n0 0 0.01\n";
    const QString path = dir.filePath("huge.dat");
    QVERIFY(writeBytes(path, bytes));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(f.width, 16384u);
    QCOMPARE(f.rows.size(), 16384);
    const double first = static_cast<float>(0.01 * 500.0); // the third item times 500, as a float
    QCOMPARE(f.sampleAt(0, 0), first);
    QCOMPARE(f.sampleAt(1, 0), 0.0);
    QCOMPARE(f.sampleAt(16383, 16383), 0.0);
    QCOMPARE(f.min, 0.0);
    QCOMPARE(f.max, first);
}

QTEST_APPLESS_MAIN(FrameBlockReadTest)
#include "FrameBlockReadTest.moc"
