#include "core/ImageBuffer.h"

#include "core/ColorTables.h"

#include <climits>
#include <cstring>

int roundUp4(int n) { return (n + 3) / 4 * 4; }

int bytesPerPixel(int mode) { return mode == colourModeHeat ? 3 : 1; }

int bytesPerLine(int mode, int width) { return roundUp4(width * bytesPerPixel(mode)); }

unsigned char* newImageBuffer(int mode, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The row length and the size are computed in 64 bits: a width or height read from a
    // damaged file must not wrap round into a small buffer that the caller then overruns.
    const long long line = (static_cast<long long>(width) * bytesPerPixel(mode) + 3) / 4 * 4;
    const long long size = line * height;
    if (size <= 0 || size > INT_MAX)
        return nullptr;
    auto* buf = new unsigned char[static_cast<size_t>(size)];
    std::memset(buf, 0, static_cast<size_t>(size));
    return buf;
}

QImage* newQImage(int mode, unsigned char* data, int width, int height)
{
    QImage::Format format;
    if (mode == colourModeHeat)
        format = QImage::Format_RGB888;
    else if (mode == colourModeGrey)
        format = QImage::Format_Grayscale8;
    else
        return nullptr;
    return new QImage(data, width, height, bytesPerLine(mode, width), format);
}
