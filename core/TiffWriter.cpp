#include "core/TiffWriter.h"

#include "core/SafeSave.h"

#include <QFile>

#include <algorithm>
#include <new>
#include <tiffio.h>
#include <unistd.h>

bool TiffWriter::write16(const QString& fileName, int width, int height, const quint16* samples)
{
    if (width <= 0 || height <= 0 || samples == nullptr)
        return false;
    // Written under a temporary name and renamed once complete, so a failed write keeps the old file.
    DescriptorSave save(fileName);
    const int fd = save.takeDescriptor();
    if (fd < 0)
        return false;
    // The name is for libtiff's messages only; TIFFClose closes the descriptor.
    TIFF* tif = TIFFFdOpen(fd, QFile::encodeName(fileName).constData(), "w");
    if (tif == nullptr) {
        ::close(fd);
        return false;
    }
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    // A strip holds as many rows as the image has columns: the layout files written so far carry.
    const bool tagsSet = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h)
        && TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
        && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, w) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16)
        && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) && TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (!tagsSet) {
        TIFFClose(tif);
        return false;
    }
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0) {
        TIFFClose(tif);
        return false;
    }
    const quint16* p = samples;
    uint32_t strip = 0;
    for (uint32_t row = 0; row < h; row += rowsPerStrip, ++strip) {
        const uint32_t rows = (h - row < rowsPerStrip) ? h - row : rowsPerStrip;
        const tmsize_t size = TIFFVStripSize(tif, rows);
        // Uncompressed in the machine's byte order: libtiff writes the buffer as it stands.
        if (size <= 0 || TIFFWriteEncodedStrip(tif, strip, const_cast<quint16*>(p), size) < 0) {
            TIFFClose(tif);
            return false;
        }
        p += static_cast<size_t>(rows) * w;
    }
    // TIFFClose would write the directory too, but could not say that it failed.
    const bool directoryWritten = TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    return directoryWritten && save.commit();
}

bool TiffWriter::writeConstant(const QString& fileName, int width, int height, int value)
{
    if (width <= 0 || height <= 0)
        return false;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    quint16* samples = new (std::nothrow) quint16[n];
    if (samples == nullptr)
        return false;
    std::fill(samples, samples + n, static_cast<quint16>(value));
    const bool ok = write16(fileName, width, height, samples);
    delete[] samples;
    return ok;
}

bool TiffWriter::writeOnes(const QString& fileName, int width, int height) { return writeConstant(fileName, width, height, 1); }

bool TiffWriter::writeZeros(const QString& fileName, int width, int height) { return writeConstant(fileName, width, height, 0); }
