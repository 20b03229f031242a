#ifndef TESTS_COMMON_FRAMEFILES_H
#define TESTS_COMMON_FRAMEFILES_H

// Small frame files for tests that load stacks through the real loaders.

#include "core/TiffWriter.h"

#include <QFile>
#include <QString>
#include <QVector>

#include <tiffio.h>

// A 16-bit TIFF of width x height samples, every sample `value`.
inline bool writeFlatFrame(const QString& name, int width, int height, quint16 value)
{
    QVector<quint16> samples(width * height, value);
    return TiffWriter().write16(name, width, height, samples.constData());
}

// A new w x h 16-bit greyscale TIFF of perStrip rows a strip, open for writing; null on failure.
inline TIFF* openTiffLayout(const QString& path, int w, int h, int perStrip, int compression, const char* mode)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), mode);
    if (t == nullptr)
        return nullptr;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, perStrip);
    return t;
}

// A w x h 16-bit greyscale TIFF written through libtiff with sample (x, y) = sampleOf(x, y): "w" (or
// "wl", "wb" for a byte order) mode, perStrip rows a strip, the given compression.
template <typename SampleOf> bool writeTiffLayout(const QString& path, int w, int h, int perStrip, int compression, const char* mode, SampleOf sampleOf)
{
    TIFF* t = openTiffLayout(path, w, h, perStrip, compression, mode);
    if (t == nullptr)
        return false;
    QVector<quint16> row(w);
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        for (int x = 0; x < w; ++x)
            row[x] = sampleOf(x, y);
        ok = TIFFWriteScanline(t, row.data(), y, 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

// As writeTiffLayout with deflate, but every strip, the last one too, holds perStrip whole rows in
// one stored (level 0) deflate block, as writers of whole strips make them: the last strip's
// stream then holds more rows than the image has left.
template <typename SampleOf> bool writeWholeStripsDeflate(const QString& path, int w, int h, int perStrip, SampleOf sampleOf)
{
    TIFF* t = openTiffLayout(path, w, h, perStrip, COMPRESSION_ADOBE_DEFLATE, "w");
    if (t == nullptr)
        return false;
    QVector<quint16> strip(w * perStrip);
    bool ok = true;
    for (int first = 0, k = 0; first < h && ok; first += perStrip, ++k) {
        for (int i = 0; i < strip.size(); ++i)
            strip[i] = sampleOf(i % w, first + i / w);
        // qCompress puts the length in front of the zlib stream.
        const QByteArray z = qCompress(reinterpret_cast<const uchar*>(strip.constData()), strip.size() * 2, 0).mid(4);
        ok = TIFFWriteRawStrip(t, static_cast<uint32_t>(k), const_cast<char*>(z.constData()), z.size()) == z.size();
    }
    TIFFClose(t);
    return ok;
}

// A file that no frame reader accepts.
inline bool writeBrokenFrame(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write("not a frame\n") > 0;
}

#endif
