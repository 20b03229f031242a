#ifndef CORE_TIFFWRITER_H
#define CORE_TIFFWRITER_H

#include <QString>
#include <QtGlobal>

// Writes 16-bit single-channel greyscale TIFF files (uncompressed, strips). Holds no state.
class TiffWriter {
public:
    TiffWriter() = default;
    ~TiffWriter() = default;

    // samples: width x height values, row after row from the top; not taken over.
    // False when the file cannot be written, the size is not positive or samples is null.
    bool write16(const QString& fileName, int width, int height, const quint16* samples);
    // An image whose every sample is value (stored as 16 bits).
    bool writeConstant(const QString& fileName, int width, int height, int value);
    bool writeOnes(const QString& fileName, int width, int height);
    bool writeZeros(const QString& fileName, int width, int height);
};

#endif
