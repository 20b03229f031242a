// The three frame readers behind TiffData::load. Each reads into a local row set and hands it to the
// frame only when the whole image has been read, so a failed read leaves the frame as it was.

#include "core/TiffData.h"

#include "core/FrameBlocks.h"
#include "core/InputFile.h"
#include "core/SafeConvert.h"
#include "core/TextUtil.h"
#include "core/Tokenizer.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <tiffio.h>

struct TiffData::Rows {
    QVector<void*> list;
    void* block = nullptr; // see TiffData::sampleBlock
    int type = NoSamples;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int scanlineSize = 0;
    qint16 bytesPerPixel = 2;
    double min = DBL_MAX;
    double max = DBL_MIN;

    Rows() = default;
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows() { releaseRows(list, block, type); }

    // Widens the range by a row; a NaN sample never widens it. A plain loop the compiler vectorises:
    // it runs once per sample of every frame.
    template <typename T> void account(const T* row, unsigned int n)
    {
        if (n == 0)
            return;
        T lo = std::numeric_limits<T>::max();
        T hi = std::numeric_limits<T>::lowest();
        for (unsigned int i = 0; i < n; ++i) {
            lo = row[i] < lo ? row[i] : lo;
            hi = row[i] > hi ? row[i] : hi;
        }
        if (static_cast<double>(hi) > max)
            max = hi;
        if (static_cast<double>(lo) < min)
            min = lo;
    }

    // One block of height rows of rowBytes each, the rows pointing into it. TIFF blocks come from and
    // go back to FrameBlocks; the others are zero-filled (a KVDA file may end early), which costs no
    // more than the pages that are written.
    bool makeBlock(size_t rowBytes)
    {
        const size_t bytes = rowBytes * height;
        block = type == TiffU16 ? FrameBlocks::take(bytes) : std::calloc(bytes, 1);
        if (block == nullptr)
            return false;
        list.reserve(static_cast<int>(height));
        for (unsigned int y = 0; y < height; ++y)
            list.append(static_cast<char*>(block) + rowBytes * y);
        return true;
    }

    // The rows per strip when the file's strips cover the image and can be read straight into the
    // block; 0 where the scanline path must serve.
    uint32_t directStripRows(TIFF* tif) const
    {
        uint32_t perStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
        const quint64 strips = TIFFNumberOfStrips(tif);
        return perStrip >= 1 && strips * perStrip >= height ? perStrip : 0;
    }

    // Whether every strip that holds rows of the image lies in the file behind its header, and an
    // uncompressed one holds all its rows. Strip tables shorter than the strip count are padded
    // with offset 0 by libtiff, which would read the header as samples. On failure the first row
    // of the first strip that fails.
    bool stripsInFile(TIFF* tif, quint64 fileBytes, unsigned int* badRow) const
    {
        uint16_t compression = 0;
        uint32_t perStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
        const quint64 rowsPerStrip = std::max<quint64>(perStrip, 1);
        const quint64 header = TIFFIsBigTIFF(tif) ? 16 : 8;
        const quint64 strips = std::min<quint64>(TIFFNumberOfStrips(tif), (height + rowsPerStrip - 1) / rowsPerStrip);
        for (quint64 k = 0; k < strips; ++k) {
            const quint64 first = k * rowsPerStrip;
            const quint64 rows = std::min<quint64>(rowsPerStrip, height - first);
            const quint64 offset = TIFFGetStrileOffset(tif, static_cast<uint32_t>(k));
            const quint64 bytes = TIFFGetStrileByteCount(tif, static_cast<uint32_t>(k));
            // An uncompressed strip is read for its rows only, so a count reaching past the file's
            // end (a padded last strip) does no harm; a compressed one is read as counted.
            const bool raw = compression == COMPRESSION_NONE;
            const quint64 read = raw ? rows * scanlineSize : bytes;
            const bool inFile = offset >= header && offset <= fileBytes && read <= fileBytes - offset;
            if (!inFile || bytes < 1 || (raw && bytes < read)) {
                *badRow = static_cast<unsigned int>(first);
                return false;
            }
        }
        return true;
    }

    // Strips of perStrip rows straight into the block, one decode per strip. A decoder may report
    // a strip read while writing none or only the start of it (the block would keep an earlier
    // frame's samples), so the strip's last sample is preset: when it still holds the preset, the
    // strip is decoded again over another preset, and a strip that keeps both was not written.
    bool readTiffStrips(TIFF* tif, const QString& name, uint32_t perStrip)
    {
        constexpr quint16 preset = 0x5AA5;
        char* base = static_cast<char*>(block);
        uint32_t strip = 0;
        for (unsigned int row = 0; row < height; row += perStrip, ++strip) {
            const unsigned int n = static_cast<unsigned int>(std::min<quint64>(perStrip, height - row));
            const tmsize_t bytes = static_cast<tmsize_t>(n) * scanlineSize;
            char* at = base + static_cast<size_t>(row) * scanlineSize;
            char* last = at + bytes - sizeof(quint16);
            bool ok = decodeStrip(tif, strip, at, bytes, last, preset);
            if (ok && lastSample(last) == preset)
                ok = decodeStrip(tif, strip, at, bytes, last, static_cast<quint16>(~preset)) && lastSample(last) != static_cast<quint16>(~preset);
            if (!ok) {
                qDebug() << "Error on reading scanline" << name << row;
                return false;
            }
            for (unsigned int k = row; k < row + n; ++k)
                account(static_cast<const quint16*>(list[static_cast<int>(k)]), width);
        }
        return true;
    }

    static quint16 lastSample(const char* at)
    {
        quint16 v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }

    static bool decodeStrip(TIFF* tif, uint32_t strip, char* at, tmsize_t bytes, char* last, quint16 preset)
    {
        std::memcpy(last, &preset, sizeof preset);
        return TIFFReadEncodedStrip(tif, strip, at, bytes) == bytes;
    }

    // Scanline by scanline into the block's rows, for files whose strips do not cover the image.
    bool readTiffScanlines(TIFF* tif, const QString& name)
    {
        for (unsigned int row = 0; row < height; ++row) {
            if (TIFFReadScanline(tif, list[static_cast<int>(row)], row, 0) < 0) {
                qDebug() << "Error on reading scanline" << name << row;
                return false;
            }
            account(static_cast<const quint16*>(list[static_cast<int>(row)]), width);
        }
        return true;
    }

    // Reads height rows of width little-endian samples, one read straight into each row.
    template <typename T> bool readRaw(QFile& file)
    {
        const qint64 rowBytes = static_cast<qint64>(width) * static_cast<qint64>(sizeof(T));
        list.reserve(static_cast<int>(height));
        for (unsigned int y = 0; y < height; ++y) {
            T* row = new (std::nothrow) T[width];
            if (row == nullptr)
                return false;
            list.append(row);
            if (file.read(reinterpret_cast<char*>(row), rowBytes) != rowBytes)
                return false;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
            for (unsigned int i = 0; i < width; ++i)
                row[i] = qFromLittleEndian(row[i]);
#endif
            account(row, width);
        }
        return true;
    }
};

void TiffData::adopt(Rows& r, const QString& name)
{
    clear();
    rows.swap(r.list);
    sampleBlock = r.block;
    r.block = nullptr;
    pixelType = r.type;
    r.type = NoSamples;
    fileName = name;
    width = r.width;
    height = r.height;
    min = r.min;
    max = r.max;
}

bool TiffData::load(const QString& name)
{
    QFile file(name);
    if (!openInputFile(file, QIODevice::ReadOnly, InputLimit::frameBytes)) {
        qDebug() << "Can not open (1)" << name;
        return false;
    }
    const QByteArray head = file.read(15);
    if (head.size() < 15) {
        qDebug() << "Error on reading file (1)" << name;
        return false;
    }
    if (head.startsWith("II") || head.startsWith("MM")) {
        const quint64 fileBytes = static_cast<quint64>(file.size());
        file.close();
        return readTiff(name, fileBytes);
    }
    if (head.startsWith("IM"))
        return readImg(file, name);
    if (QByteArray(head.constData()).startsWith("#KVDA-CTImg")) {
        file.close();
        return readKvda(name);
    }
    return false;
}

bool TiffData::readTiff(const QString& name, quint64 fileBytes)
{
    // "m": no memory mapping, so an uncompressed strip is read by one read() straight into the frame.
    TIFF* tif = TIFFOpen(QFile::encodeName(name).constData(), "rm");
    if (tif == nullptr)
        return false;
    Rows r;
    r.type = TiffU16;
    uint32_t w = 0;
    uint32_t h = 0;
    uint16_t bits = 0;
    uint16_t spp = 0;
    uint16_t format = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    // Only what reads correctly as one unsigned 16-bit sample per pixel, scanline by scanline.
    if (bits != 16 || spp != 1 || format != SAMPLEFORMAT_UINT || TIFFIsTiled(tif) || !sizeAcceptable(w, h) || scanline < 2 * static_cast<tmsize_t>(w)
        || scanline > UINT_MAX) {
        qDebug() << "Not a 16-bit greyscale strip TIFF" << name << w << h << bits << spp;
        TIFFClose(tif);
        return false;
    }
    r.width = w;
    r.height = h;
    r.scanlineSize = static_cast<unsigned int>(scanline);
    if (!r.makeBlock(static_cast<size_t>(scanline))) {
        qDebug() << "Error on reading scanline" << name << 0;
        TIFFClose(tif);
        return false;
    }
    unsigned int badRow = 0;
    if (!r.stripsInFile(tif, fileBytes, &badRow)) {
        qDebug() << "Error on reading scanline" << name << badRow;
        TIFFClose(tif);
        return false;
    }
    // With libdeflate, libtiff decodes a strip read whole in one call that wants room for the
    // entire stream; a stream longer than the strip, as writers of whole strips leave the last
    // one, is then reported read with nothing written. zlib decodes what fits.
    uint16_t compression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE)
        TIFFSetField(tif, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
    const uint32_t perStrip = r.directStripRows(tif);
    const bool ok = perStrip > 0 ? r.readTiffStrips(tif, name, perStrip) : r.readTiffScanlines(tif, name);
    TIFFClose(tif);
    if (!ok)
        return false;
    adopt(r, name);
    scanlineSize = r.scanlineSize;
    return true;
}

bool TiffData::readImg(QFile& file, const QString& name)
{
    constexpr qint64 headerSize = 64;
    file.seek(0);
    const QByteArray head = file.read(10);
    if (head.size() < 10) {
        qDebug() << "Error on reading (4)" << name;
        return false;
    }
    const uchar* p = reinterpret_cast<const uchar*>(head.constData());
    const quint16 commentLength = qFromLittleEndian<quint16>(p + 2);
    Rows r;
    r.width = qFromLittleEndian<quint16>(p + 4);
    r.height = qFromLittleEndian<quint16>(p + 6);
    file.seek(headerSize);
    const QByteArray comment = file.read(commentLength);
    bool isInt = false;
    const int declared = valueOfKey(comment, "BytesPerPixel=", ',', "2").toInt(&isInt, 10);
    r.bytesPerPixel = static_cast<qint16>(isInt ? std::clamp(declared, SHRT_MIN, SHRT_MAX) : 0);
    const bool wide = (r.bytesPerPixel == 4);
    const qint64 sampleBytes = wide ? 4 : 2;
    if (!sizeAcceptable(r.width, r.height)) {
        qDebug() << "Image size out of range" << name << r.width << r.height;
        return false;
    }
    // The declared samples must be in the file before anything is allocated for them.
    const qint64 dataStart = headerSize + commentLength;
    const qint64 needed = static_cast<qint64>(r.width) * r.height * sampleBytes;
    bool ok = file.size() - dataStart >= needed && file.seek(dataStart);
    if (ok) {
        r.type = wide ? ImU32 : ImU16;
        ok = wide ? r.readRaw<quint32>(file) : r.readRaw<quint16>(file);
    }
    if (!ok) {
        qDebug() << "invalid file size. expected (h,w) = " << r.height << r.width;
        qDebug() << (wide ? "Error on reading (2)" : "Error on reading (3)") << name;
        return false;
    }
    const qint16 bpp = r.bytesPerPixel;
    adopt(r, name);
    bytesPerPixel = bpp;
    return true;
}

namespace {

// A KVDA header number: refused (false) unless finite and inside the int range, then truncated.
bool kvdaHeaderInt(const QString& text, int* out)
{
    const double v = text.toDouble();
    if (!std::isfinite(v) || v <= static_cast<double>(INT_MIN) - 1.0 || v >= static_cast<double>(INT_MAX) + 1.0)
        return false;
    *out = truncClamp(v, INT_MIN, INT_MAX, 0);
    return true;
}

// The first four items of a line; missing ones are empty.
void kvdaItems(const QString& line, QString items[4])
{
    QString rest = line;
    for (int i = 0; i < 4; ++i)
        rest = nextItem(rest, items[i]);
}

} // namespace

bool TiffData::readKvda(const QString& name)
{
    QFile file(name);
    if (!openInputFile(file, QIODevice::ReadOnly | QIODevice::Text, InputLimit::kvdaBytes)) {
        qDebug() << "Can not open" << name << "[" << file.error() << "]";
        return false;
    }
    QTextStream in(&file);
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    QString line;
    bool haveDataLine = false;
    while (!in.atEnd()) {
        line = in.readLine();
        QString items[4];
        kvdaItems(line, items);
        if (!items[0].startsWith('#')) {
            haveDataLine = true;
            break;
        }
        qDebug() << "ksv" << items[1] << items[2] << items[3];
        const QString key = items[1].toUpper();
        int* target = key == "RANGE_X0" ? &x0 : key == "RANGE_X1" ? &x1 : key == "RANGE_Y0" ? &y0 : key == "RANGE_Y1" ? &y1 : nullptr;
        if (target != nullptr && !kvdaHeaderInt(items[3], target)) {
            qDebug() << "Invalid header value" << name << items[1] << items[3];
            return false;
        }
    }
    const long long w = static_cast<long long>(x1) - x0;
    const long long h = static_cast<long long>(y1) - y0;
    qDebug() << "rrr" << x0 << x1 << y0 << y1 << w << h;
    if (h < 1 || w < 1)
        return false;
    if (!sizeAcceptable(w, h)) {
        qDebug() << "Image size out of range" << name << w << h;
        return false;
    }
    Rows r;
    r.type = KvdaFloat;
    r.width = static_cast<unsigned int>(w);
    r.height = static_cast<unsigned int>(h);
    // Zero-filled: the samples of lines the file does not hold stay 0 without a pass over them, so
    // a short file costs its own lines, whatever size it declares.
    if (!r.makeBlock(sizeof(float) * r.width))
        return false;
    float* samples = static_cast<float*>(r.block);
    const long long total = w * h;
    long long k = 0;
    // The line that ended the header is the first data line.
    for (; k < total && (haveDataLine || !in.atEnd()); ++k) {
        if (!haveDataLine)
            line = in.readLine();
        haveDataLine = false;
        QString items[4];
        kvdaItems(line, items);
        const double v = items[2].toDouble() * 500.0;
        // Negative counts are noise; beyond float range the sample saturates.
        samples[k] = v < 0 ? 0.0f : static_cast<float>(std::min(v, static_cast<double>(FLT_MAX)));
    }
    r.account(samples, static_cast<unsigned int>(k));
    if (k < total)
        r.min = std::min(r.min, 0.0);
    adopt(r, name);
    return true;
}
