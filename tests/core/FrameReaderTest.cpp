/*
 * Feeds TiffData::load small TIFF, IM and KVDA frames and compares the size, pixel type, range and
 * samples it reports with what went in. The builders assemble each file in memory, mostly byte by
 * byte so that a header can contradict its data; FrameReaderTest::write stores the bytes in a
 * temporary directory, and load reads them back from there. Qt Test runs each slot once per row of
 * the slot of the same name ending in _data. Damaged files must be refused with the expected
 * message, and a frame that already holds an image must keep it.
 */
#include "core/TiffData.h"

#include "common/MessageCapture.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cfloat>
#include <tiffio.h>

namespace {

// Overwrites two bytes in place and does not grow the array, so b must already hold at + 2 bytes.
// appendLE16 makes that room first; imBytes relies on its 64 zero bytes.
void putLE16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()) + at); }

void appendLE16(QByteArray& b, quint16 v)
{
    b.append(2, '\0');
    putLE16(b, b.size() - 2, v);
}

void appendLE32(QByteArray& b, quint32 v)
{
    b.append(4, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()) + b.size() - 4);
}

// The header of a little-endian TIFF whose directory of `entries` entries follows at offset 8.
QByteArray tiffHeader(quint16 entries)
{
    // Ten bytes in all: the byte order mark, 42, the directory offset 8 and the entry count. The 8
    // + 2 in the callers' offset sums stands for these, so the two must change together.
    QByteArray b("II");
    appendLE16(b, 42);
    appendLE32(b, 8);
    appendLE16(b, entries);
    return b;
}

// One directory entry; a single SHORT value is stored left-justified in the value field.
void appendEntry(QByteArray& b, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    appendLE16(b, tag);
    appendLE16(b, type);
    appendLE32(b, count);
    // Both branches write exactly four bytes, which keeps an entry at 2 + 2 + 4 + 4 = 12 bytes,
    // the size the callers count with.
    if (type == 3 && count == 1) {
        appendLE16(b, static_cast<quint16>(value));
        appendLE16(b, 0);
    } else {
        appendLE32(b, value);
    }
}

// A little-endian TIFF built byte by byte: one strip of `pixels`, whose byte count is declared as
// stripBytes (so a short strip can claim more than the file holds); sampleFormat 0 leaves the tag out.
QByteArray tiffBytes(quint32 w, quint32 h, quint16 bits, quint16 spp, const QByteArray& pixels, quint32 stripBytes, quint16 sampleFormat = 0)
{
    // Must equal the number of entry() calls below: nine, or ten with tag 339. The count goes into
    // the header and every later offset is worked out from it, before anything is written.
    const int entries = sampleFormat != 0 ? 10 : 9;
    // The trailing 4 is the offset of the next directory. Nine entries give 8 + 2 + 108 + 4 = 122,
    // ten give 134.
    const quint32 ifdEnd = 8 + 2 + entries * 12 + 4;
    const quint32 bitsAt = ifdEnd; // room for the per-sample bit counts when they do not fit an entry
    // An odd number of 16-bit counts is padded to a multiple of four bytes: with nine entries, one
    // sample per pixel puts the pixels at 122 + 2 + 2 = 126, three put them at 122 + 6 + 2 = 130.
    const quint32 dataAt = bitsAt + 2u * spp + (spp % 2 ? 2 : 0);
    QByteArray b = tiffHeader(entries);
    auto entry = [&b](quint16 tag, quint16 type, quint32 count, quint32 value) { appendEntry(b, tag, type, count, value); };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    // One bit count fits the entry's value field; three take six bytes, so the entry then holds
    // the offset of the list written after the directory.
    entry(258, 3, spp, spp == 1 ? bits : bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, spp == 3 ? 2 : 1);
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, spp);
    entry(278, 4, 1, h);
    entry(279, 4, 1, stripBytes);
    if (sampleFormat != 0)
        entry(339, 3, 1, sampleFormat);
    // A next-directory offset of 0 ends the chain: the file holds one image.
    appendLE32(b, 0);
    for (int i = 0; i < spp; ++i)
        appendLE16(b, bits);
    // Fills the gap up to dataAt, two bytes for an odd spp and none for an even one, so that the
    // pixels begin exactly where tag 273 says.
    b.append(static_cast<int>(dataAt) - b.size(), '\0');
    return b + pixels;
}

// A little-endian TIFF of w x h 16-bit samples in strips of perStrip rows, stored one after another,
// whose StripOffsets and StripByteCounts tags list only the first offsetsGiven and countsGiven
// strips (libtiff pads the missing ones with 0); countBytes, where not 0, replaces every byte count.
QByteArray stripTiffBytes(quint32 w, quint32 h, quint32 perStrip, const QByteArray& pixels, int offsetsGiven, int countsGiven, quint32 countBytes = 0)
{
    const int entries = 10;
    const quint32 ifdEnd = 8 + 2 + entries * 12 + 4;
    const quint32 offsetsAt = ifdEnd;
    // Both tables get their room here even when they hold a single value, which goes into the
    // entry instead. With four offsets and four counts: 134 + 16 = 150 for the counts and 150 + 16
    // = 166 for the pixels.
    const quint32 countsAt = offsetsAt + 4u * offsetsGiven;
    const quint32 dataAt = countsAt + 4u * countsGiven;
    const quint32 stripBytes = perStrip * w * 2;
    QByteArray b = tiffHeader(entries);
    auto entry = [&b](quint16 tag, quint16 type, quint32 count, quint32 value) { appendEntry(b, tag, type, count, value); };
    // The last strip may be shorter: 4 x 3 samples in strips of two rows make 24 bytes, so the
    // counts are min(16, 24) = 16 and min(16, 24 - 16) = 8. The subtraction is unsigned, so strip
    // k must begin within pixels.
    auto countOf = [&](int k) { return countBytes != 0 ? countBytes : qMin<quint32>(stripBytes, static_cast<quint32>(pixels.size()) - k * stripBytes); };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 1, 16);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 1);
    entry(273, 4, offsetsGiven, offsetsGiven == 1 ? dataAt : offsetsAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, perStrip);
    entry(279, 4, countsGiven, countsGiven == 1 ? countOf(0) : countsAt);
    entry(339, 3, 1, SAMPLEFORMAT_UINT);
    appendLE32(b, 0);
    // Strip k starts k whole strips after dataAt, since only the last one can be short. The
    // offsets must be written before the counts, in the order in which offsetsAt and countsAt were
    // laid out.
    if (offsetsGiven > 1)
        for (int k = 0; k < offsetsGiven; ++k)
            appendLE32(b, dataAt + k * stripBytes);
    if (countsGiven > 1)
        for (int k = 0; k < countsGiven; ++k)
            appendLE32(b, countOf(k));
    b.append(static_cast<int>(dataAt) - b.size(), '\0');
    return b + pixels;
}

QByteArray samples16(const QVector<quint16>& v)
{
    QByteArray b;
    for (quint16 s : v)
        appendLE16(b, s);
    return b;
}

// An "IM" file: 64-byte header with the comment length and size, the comment, then the samples.
QByteArray imBytes(quint16 w, quint16 h, const QByteArray& comment, const QByteArray& samples)
{
    // The samples start at 64 + comment.size(), with no padding, so an odd comment length puts
    // them at an odd offset. The length field has 16 bits, which limits a comment to 65535 bytes.
    QByteArray b(64, '\0');
    b[0] = 'I';
    b[1] = 'M';
    putLE16(b, 2, static_cast<quint16>(comment.size()));
    putLE16(b, 4, w);
    putLE16(b, 6, h);
    return b + comment + samples;
}

// The eol follows every line, the last one included. Nothing marks the end of the header but the
// lines themselves, so a test can end it early by passing an empty string among them.
QByteArray kvdaBytes(const QStringList& header, const QStringList& data, const char* eol = "\n")
{
    QByteArray b("#KVDA-CTImg test");
    b += eol;
    for (const QString& l : header + data)
        b += l.toUtf8() + eol;
    return b;
}

// A 16-bit TIFF in tiles, written through libtiff.
bool writeTiledTiff(const QString& path)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (t == nullptr)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 32);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 32);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    // Each tile is 16 x 16 samples, 512 bytes, and four of them cover the 32 x 32 image.
    QVector<quint16> tile(16 * 16, 5);
    for (int k = 0; k < 4; ++k)
        TIFFWriteEncodedTile(t, k, tile.data(), tile.size() * 2);
    TIFFClose(t);
    return true;
}

// Looks through all the captured messages, so other lines logged before or after the expected one
// do not matter, nor does what follows its fixed beginning.
bool anyMessageStartsWith(const QString& head)
{
    for (const QString& m : MessageCapture::messages())
        if (m.startsWith(head))
            return true;
    return false;
}

} // namespace

// The slots share only dir, which removes its files when the object is destroyed. initTestCase
// runs first, and Qt Test skips the other slots if it fails.
class FrameReaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tiff();
    void im_data();
    void im();
    void kvda_data();
    void kvda();
    void brokenFilesRefused_data();
    void brokenFilesRefused();

private:
    // Returns the path of the written file, or an empty string if writing failed.
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir dir;
};

void FrameReaderTest::initTestCase() { QVERIFY(dir.isValid()); }

QString FrameReaderTest::write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return writeBytes(path, bytes) ? path : QString();
}

void FrameReaderTest::tiff()
{
    // Rows are { 5, 9, 65535 } and { 0, 7, 300 }: the largest sample is in the first and the
    // smallest in the second, so the range has to be taken over both. The strip is 3 x 2 x 2 = 12
    // bytes.
    const QString path = write("small.tif", tiffBytes(3, 2, 16, 1, samples16({ 5, 9, 65535, 0, 7, 300 }), 12, SAMPLEFORMAT_UINT));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(f.width, 3u);
    QCOMPARE(f.height, 2u);
    QCOMPARE(f.rows.size(), 2);
    QCOMPARE(f.pixelType, int(TiffData::TiffU16));
    QCOMPARE(f.scanlineSize, 6u);
    QCOMPARE(f.fileName, path);
    QCOMPARE(f.min, 0.0);
    QCOMPARE(f.max, 65535.0);
    QCOMPARE(f.sampleAt(2, 0), 65535.0);
    QCOMPARE(f.sampleAt(2, 1), 300.0);

    // Four strips of one row, each listed in both strip tables.
    QVector<quint16> v(16);
    // All values differ, so a strip read into the wrong row shows up. Sample 6, for instance, is
    // 1222 and must come back at (2, 1).
    for (int i = 0; i < 16; ++i)
        v[i] = static_cast<quint16>(1000 + 37 * i);
    const QString strips = write("strips.tif", stripTiffBytes(4, 4, 1, samples16(v), 4, 4));
    // The same object is loaded again without a clear, so a successful load has to replace the
    // earlier image.
    QVERIFY(f.load(strips));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(f.sampleAt(i % 4, i / 4), double(v[i]));

    // Three rows in strips of two, each counted as a whole strip: the last count reaches past the
    // end of the file, its one row does not.
    const QString padded = write("padded.tif", stripTiffBytes(4, 3, 2, samples16(v.mid(0, 12)), 2, 2, 16));
    // The pixels are 24 bytes. The second strip starts at byte 16 and claims 16, ending 8 bytes
    // past the file, while the row it really holds needs only 8. Such a file must still load.
    QVERIFY(f.load(padded));
    QCOMPARE(f.rows.size(), 3);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(f.sampleAt(i % 4, i / 4), double(v[i]));
}

void FrameReaderTest::im_data()
{
    QTest::addColumn<QByteArray>("comment");
    // sampleBytes is the width the samples are stored with; declared is what bytesPerPixel must
    // report. They differ when the comment gives a value other than 2 or 4: 3 is reported as 3 and
    // an unreadable value as 0, yet both files are read with 2-byte samples.
    QTest::addColumn<int>("sampleBytes");
    QTest::addColumn<int>("declared");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("no entry: 2 bytes") << QByteArray("Gain=3") << 2 << 2 << QByteArray();
    // L = 15: the samples start at 64 + 15 = 79.
    QTest::newRow("BytesPerPixel=4 at offset 79") << QByteArray("BytesPerPixel=4") << 4 << 4 << QByteArray();
    QTest::newRow("value 3 reads as 2 bytes") << QByteArray("A=1,BytesPerPixel=3,B=2") << 2 << 3 << QByteArray();
    QTest::newRow("no integer: 0, 2 bytes") << QByteArray("BytesPerPixel=four") << 2 << 0 << QByteArray();
    // The size comes from the binary header, so the frame stays 10 x 5.
    QTest::newRow("size entries have no effect") << QByteArray("Prop_ImageWidth=100,Prop_ImageHeight=50") << 2 << 2 << QByteArray();
    QTest::newRow("bytes after the samples ignored") << QByteArray("BytesPerPixel=2") << 2 << 2 << QByteArray("trailing junk");
}

void FrameReaderTest::im()
{
    QFETCH(QByteArray, comment);
    QFETCH(int, sampleBytes);
    QFETCH(int, declared);
    QFETCH(QByteArray, tail);
    // 10 x 5 samples, sample k = 3k + 1 (the largest, 148, at the last position).
    QByteArray samples;
    for (int k = 0; k < 50; ++k) {
        const quint32 v = 3u * k + 1;
        samples.append(sampleBytes, '\0');
        // The added 100000 lifts each sample above 65535, so reading only two of its four bytes
        // would give a wrong value.
        if (sampleBytes == 4)
            qToLittleEndian(v + 100000u, reinterpret_cast<uchar*>(samples.data()) + samples.size() - 4);
        else
            putLE16(samples, samples.size() - 2, static_cast<quint16>(v));
    }
    const QString path = write("frame.img", imBytes(10, 5, comment, samples + tail));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(f.width, 10u);
    QCOMPARE(f.height, 5u);
    QCOMPARE(int(f.bytesPerPixel), declared);
    QCOMPARE(f.pixelType, int(sampleBytes == 4 ? TiffData::ImU32 : TiffData::ImU16));
    const double offset = sampleBytes == 4 ? 100000 : 0;
    QCOMPARE(f.min, 1 + offset);
    QCOMPARE(f.max, 148 + offset);
    // Sample (3, 2) is number 2 x 10 + 3 = 23, hence 3 x 23 + 1 = 70, or 100070 with 4-byte
    // samples.
    QCOMPARE(f.sampleAt(3, 2), 3.0 * 23 + 1 + offset);
}

void FrameReaderTest::kvda_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<QByteArray>("eol");
    // Each range end is cut to an integer before the subtraction: -0.5 and 2.9 give 2 - 0 = 2
    // columns, where subtracting first would give 3. A missing RANGE_Y0 counts as 0.
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QVector<float>>("samples");
    const QStringList mixedCase = { "# RANGE_X0 = 0", "# range_x1 = 4", "# Range_Y0 : 0", "# RANGE_Y1 = 2" };
    // The third item times 500; a negative value is stored as 0.
    const QStringList eight = { "0 0 0.002", "1 0 -3", "2 0 1", "3 0 0", "0 1 0.5", "1 1 0.004", "2 1 2e-3", "3 1 0.01" };
    const QVector<float> eightSamples = { 1, 0, 500, 0, 250, 2, 1, 5 };
    QTest::newRow("mixed-case keys") << mixedCase << eight << QByteArray("\n") << 4 << 2 << eightSamples;
    QTest::newRow("CR LF lines") << mixedCase << eight << QByteArray("\r\n") << 4 << 2 << eightSamples;
    QTest::newRow("short file: missing samples 0") << mixedCase << QStringList(eight.mid(0, 5)) << QByteArray("\n") << 4 << 2
                                                   << QVector<float> { 1, 0, 500, 0, 250, 0, 0, 0 };
    // 10.9 truncates to 10, -0.5 to 0; the last of repeated keys wins.
    QTest::newRow("fractional and repeated keys") << QStringList { "# RANGE_X0 = -0.5", "# RANGE_X1 = 99", "# RANGE_X1 = 2.9", "# RANGE_Y1 = 1" }
                                                  << QStringList { "0 0 1", "1 0 2" } << QByteArray("\n") << 2 << 1 << QVector<float> { 500, 1000 };
}

void FrameReaderTest::kvda()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, data);
    QFETCH(QByteArray, eol);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QVector<float>, samples);
    const QString path = write("frame.dat", kvdaBytes(header, data, eol.constData()));
    TiffData f;
    QVERIFY(f.load(path));
    QCOMPARE(int(f.width), w);
    QCOMPARE(int(f.height), h);
    QCOMPARE(f.pixelType, int(TiffData::KvdaFloat));
    double lo = DBL_MAX;
    // DBL_MIN is the smallest positive normal double, not the most negative one. It works as a
    // starting value because stored samples are not below 0 and each row has a positive one; a new
    // row needs one too.
    double hi = DBL_MIN;
    for (int k = 0; k < samples.size(); ++k) {
        QCOMPARE(f.sampleAt(k % w, k / w), double(samples[k]));
        lo = qMin(lo, double(samples[k]));
        hi = qMax(hi, double(samples[k]));
    }
    QCOMPARE(f.min, lo);
    QCOMPARE(f.max, hi);
}

void FrameReaderTest::brokenFilesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // start of the expected debug line; empty: none of ours
    const QByteArray px = samples16(QVector<quint16>(6, 7));
    QTest::newRow("empty") << QByteArray() << "Error on reading file (1)";
    QTest::newRow("14 bytes") << tiffBytes(3, 2, 16, 1, px, 12).left(14) << "Error on reading file (1)";
    QTest::newRow("garbage magic") << QByteArray(64, 'x') << "";
    // The length is given because the string holds a zero byte. The first four bytes are a valid
    // big-endian TIFF signature; the next four, "garb", are then taken as a directory offset far
    // beyond the 20 bytes.
    QTest::newRow("MM that libtiff refuses") << QByteArray("MM\0*garbage-garbage", 20) << "";
    QTest::newRow("TIFF 8-bit") << tiffBytes(3, 2, 8, 1, px.left(6), 6) << "Not a 16-bit greyscale strip TIFF";
    QTest::newRow("TIFF signed samples") << tiffBytes(3, 2, 16, 1, px, 12, SAMPLEFORMAT_INT) << "Not a 16-bit greyscale strip TIFF";
    QTest::newRow("TIFF RGB") << tiffBytes(3, 2, 16, 3, px + px + px, 36) << "Not a 16-bit greyscale strip TIFF";
    // Only 12 of the 140000 declared bytes exist, so the expected message also shows that the size
    // is checked before the strip is read.
    QTest::newRow("TIFF side beyond 65535") << tiffBytes(70000, 1, 16, 1, px, 140000) << "Not a 16-bit greyscale strip TIFF";
    // Both sides are within 65535; it is their product, 400000000, that exceeds 2^28 = 268435456.
    QTest::newRow("TIFF beyond 2^28 samples") << tiffBytes(20000, 20000, 16, 1, px, 800000000u) << "Not a 16-bit greyscale strip TIFF";
    QByteArray tiled;
    const QString tiledPath = dir.filePath("tiled.tif");
    QFile tiledFile(tiledPath);
    // If the file cannot be written or read back, tiled stays empty and the row fails: an empty
    // file gives a different message from the one expected.
    if (writeTiledTiff(tiledPath) && tiledFile.open(QIODevice::ReadOnly))
        tiled = tiledFile.readAll();
    QTest::newRow("TIFF tiled") << tiled << "Not a 16-bit greyscale strip TIFF";
    QTest::newRow("TIFF truncated strip") << tiffBytes(100, 100, 16, 1, px, 20000) << "Error on reading scanline";
    // Strip tables shorter than the strips: libtiff warns and puts the missing strips at offset 0, so
    // the header would be read as rows 2 and 3.
    const QByteArray px16 = samples16(QVector<quint16>(16, 9));
    QTest::newRow("TIFF two of four strip offsets") << stripTiffBytes(4, 4, 1, px16, 2, 4) << "Error on reading scanline";
    QTest::newRow("TIFF two of four strip byte counts") << stripTiffBytes(4, 4, 1, px16, 4, 2) << "Error on reading scanline";
    QTest::newRow("TIFF one offset, one count for four strips") << stripTiffBytes(4, 4, 1, px16, 1, 1) << "Error on reading scanline";
    // Two rows of four samples need 16 bytes a strip but only 12 are counted. All the pixels are
    // in the file, so the count alone causes the refusal.
    QTest::newRow("TIFF strip counts short of the rows") << stripTiffBytes(4, 4, 2, px16, 2, 2, 12) << "Error on reading scanline";
    // 3 x 65531 samples declared in a file of about 200 bytes: the strip reaches far past its end.
    QTest::newRow("TIFF strip beyond the file") << stripTiffBytes(3, 65531, 65531, px16, 1, 1, 3 * 65531 * 2) << "Error on reading scanline";
    QByteArray shortRow = samples16(QVector<quint16>(50, 1));
    shortRow.chop(1);
    QTest::newRow("IM one byte short") << imBytes(10, 5, "X=1", shortRow) << "Error on reading (3)";
    // 50 samples of four bytes need 200 bytes, one more than is there.
    QTest::newRow("IM 4-byte samples short") << imBytes(10, 5, "BytesPerPixel=4", QByteArray(199, '\1')) << "Error on reading (2)";
    // Overwrites the comment length at offset 2 with 65535, although the file ends after its
    // 64-byte header.
    QTest::newRow("IM comment beyond the file") << imBytes(10, 5, "", QByteArray()).replace(2, 2, "\xff\xff", 2) << "Error on reading (3)";
    QTest::newRow("IM huge declared") << imBytes(65535, 65535, "", QByteArray(100, '\0')) << "Image size out of range";
    QTest::newRow("IM zero width") << imBytes(0, 5, "", QByteArray(100, '\0')) << "Image size out of range";
    const QStringList oneLine = { "0 0 1" };
    QTest::newRow("KVDA X1 equals X0") << kvdaBytes({ "# RANGE_X0 = 3", "# RANGE_X1 = 3", "# RANGE_Y1 = 2" }, oneLine) << "rrr";
    // The keys after the blank line are not taken up, so the message is the one for a range of
    // zero width.
    QTest::newRow("KVDA blank line ends header") << kvdaBytes({ "", "# RANGE_X1 = 3", "# RANGE_Y1 = 2" }, oneLine) << "rrr";
    QTest::newRow("KVDA infinite value") << kvdaBytes({ "# RANGE_X1 = inf", "# RANGE_Y1 = 2" }, oneLine) << "Invalid header value";
    QTest::newRow("KVDA not a number") << kvdaBytes({ "# RANGE_X1 = nan", "# RANGE_Y1 = 2" }, oneLine) << "Invalid header value";
    QTest::newRow("KVDA beyond int") << kvdaBytes({ "# RANGE_X1 = 3e9", "# RANGE_Y1 = 2" }, oneLine) << "Invalid header value";
    // Each end fits an int, but their difference, 4294966000, does not; in 32 bits it would wrap
    // to -1296.
    QTest::newRow("KVDA width overflows int") << kvdaBytes({ "# RANGE_X0 = -2147483000", "# RANGE_X1 = 2147483000", "# RANGE_Y1 = 1" }, oneLine)
                                              << "Image size out of range";
    QTest::newRow("KVDA huge declared") << kvdaBytes({ "# RANGE_X1 = 30000", "# RANGE_Y1 = 30000" }, oneLine) << "Image size out of range";
}

// Every broken file: false, the expected line, no rows on a new frame, and a frame that already
// holds an image keeps it untouched.
void FrameReaderTest::brokenFilesRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write("broken.bin", bytes);
    // Needed because the loads below are expected to fail: a file that was never written would
    // otherwise look like a correct refusal.
    QVERIFY(!path.isEmpty());

    // Has to exist before the first load, whose messages are checked below.
    MessageCapture capture;
    auto fresh = std::make_unique<TiffData>();
    QVERIFY(!fresh->load(path));
    QVERIFY(fresh->rows.isEmpty());
    if (message.isEmpty()) {
        // An empty expectation is strict: not one message may have been captured.
        QVERIFY2(MessageCapture::messages().isEmpty(), qPrintable(MessageCapture::messages().join('|')));
    } else {
        QVERIFY2(anyMessageStartsWith(message), qPrintable(MessageCapture::messages().join('|')));
    }
    // Runs the destructor of a frame whose only load was refused.
    fresh.reset();

    const QString good = write("good.img", imBytes(2, 1, "", samples16({ 4, 8 })));
    TiffData loaded;
    QVERIFY(loaded.load(good));
    // Refusing the file must leave the fields and the samples alone. The sum 4 + 8 = 12 below
    // reads the old samples again, so keeping only the size and name would not be enough.
    QVERIFY(!loaded.load(path));
    QCOMPARE(loaded.fileName, good);
    QCOMPARE(loaded.width, 2u);
    QCOMPARE(loaded.rows.size(), 1);
    QCOMPARE(loaded.pixelType, int(TiffData::ImU16));
    QCOMPARE(loaded.windowSum(0, 0, 1, 0), 12.0);
    QCOMPARE(loaded.max, 8.0);
}

// Runs the slots without an application object. The .moc include after it is required because a
// class with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(FrameReaderTest)
#include "FrameReaderTest.moc"
