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

bool writeTiff(const QString& path, int w, int h, int perStrip, int compression, const char* mode)
{
    return writeTiffLayout(path, w, h, perStrip, compression, mode, sampleOf);
}

} // namespace

class FrameBlockReadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tiffLayouts_data();
    void tiffLayouts();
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
    // Uncompressed files take the strip path; compressed ones the scanline path.
    QTest::newRow("one strip") << 37 << 23 << 23 << COMPRESSION_NONE << "wl";
    QTest::newRow("last strip shorter") << 37 << 23 << 5 << COMPRESSION_NONE << "wl";
    QTest::newRow("a strip per row") << 16 << 9 << 1 << COMPRESSION_NONE << "wl";
    QTest::newRow("strip longer than the image") << 16 << 9 << 1000 << COMPRESSION_NONE << "wl";
    QTest::newRow("big-endian strips") << 37 << 23 << 4 << COMPRESSION_NONE << "wb";
    QTest::newRow("odd width, big-endian") << 1 << 7 << 3 << COMPRESSION_NONE << "wb";
    if (TIFFIsCODECConfigured(COMPRESSION_LZW))
        QTest::newRow("LZW scanlines") << 37 << 23 << 5 << COMPRESSION_LZW << "wl";
    if (TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE))
        QTest::newRow("deflate scanlines, big-endian") << 37 << 23 << 23 << COMPRESSION_ADOBE_DEFLATE << "wb";
}

// Every sample as written, the range over all of them, and all rows in the frame's one block.
void FrameBlockReadTest::tiffLayouts()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, perStrip);
    QFETCH(int, compression);
    QFETCH(QString, mode);
    const QString path = dir.filePath(QString("%1.tif").arg(QTest::currentDataTag()));
    QVERIFY(writeTiff(path, w, h, perStrip, compression, qPrintable(mode)));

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
