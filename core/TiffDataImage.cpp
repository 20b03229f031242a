// The frame's display image, coloured through the main colour bar (GUI thread only).

#include "core/TiffData.h"

#include "core/Globals.h"
#include "core/ImageBuffer.h"
#include "core/SafeConvert.h"
#include "widgets/ColorBar.h"

#include <QImage>

#include <climits>
#include <vector>

namespace {

template <int Bpp> inline uchar* put(const uchar* src, uchar* p)
{
    for (int i = 0; i < Bpp; ++i)
        p[i] = src[i];
    return p + Bpp;
}

// Colours display rows of a frame whose stored samples are of type T, Bpp bytes a pixel. Integer
// samples whose value span is small against the pixel count are coloured once per distinct value
// through a table holding exactly the bytes colorBytes gives for that value: the same picture.
template <typename T, int Bpp> void paintFrame(const TiffData& f, ColorBar& bar, int bpl, bool integral)
{
    const int w = static_cast<int>(f.width);
    const int rowCount = std::min<int>(f.rows.size(), static_cast<int>(f.height));
    const double range = f.max - f.min;
    auto colourOf = [&](double v, uchar* p) { return bar.colorBytes((v - f.min) / range, p); };
    uchar zero[Bpp];
    colourOf(0.0, zero);

    std::vector<uchar> table;
    long long lo = 0;
    unsigned long long span = 0; // table entries; 0: no table
    if (integral) {
        lo = truncClamp(f.min, 0, INT_MAX);
        const long long n = static_cast<long long>(truncClamp(f.max, 0, INT_MAX)) - lo + 1;
        if (n > 0 && n <= 65536 && n * 4 <= static_cast<long long>(w) * rowCount) {
            span = static_cast<unsigned long long>(n);
            table.resize(static_cast<size_t>(n * Bpp));
            for (long long v = 0; v < n; ++v)
                colourOf(static_cast<double>(lo + v), table.data() + v * Bpp);
        }
    }

    for (int r = 0; r < rowCount; ++r) {
        uchar* p = f.displayBuffer + static_cast<long long>(r) * bpl;
        const long long v = static_cast<long long>(r) - f.shiftY;
        if (v < 0 || v >= rowCount) {
            for (int c = 0; c < w; ++c)
                p = put<Bpp>(zero, p);
            continue;
        }
        const T* row = static_cast<const T*>(f.rows[static_cast<int>(v)]);
        // Display columns [c0, c1) show stored columns c - shiftX; the others lie outside the frame.
        const long long c0 = std::min<long long>(w, std::max<long long>(0, f.shiftX));
        const long long c1 = std::max<long long>(c0, std::min<long long>(w, static_cast<long long>(w) + f.shiftX));
        long long c = 0;
        for (; c < c0; ++c)
            p = put<Bpp>(zero, p);
        // Locals, not members: the byte stores through p could alias any member.
        const long long n = c1 - c0;
        const T* src = n > 0 ? row + (c0 - f.shiftX) : row;
        if (span > 0) {
            const uchar* t = table.data();
            const unsigned long long entries = span;
            const long long first = lo;
            for (long long k = 0; k < n; ++k) {
                const T s = src[k];
                const unsigned long long i = static_cast<unsigned long long>(static_cast<long long>(s) - first);
                p = i < entries ? put<Bpp>(t + i * Bpp, p) : colourOf(static_cast<double>(s), p);
            }
        } else {
            for (long long k = 0; k < n; ++k)
                p = colourOf(static_cast<double>(src[k]), p);
        }
        c = c1;
        for (; c < w; ++c)
            p = put<Bpp>(zero, p);
    }
}

template <typename T> void paintFrame(const TiffData& f, ColorBar& bar, int bpp, int bpl, bool integral)
{
    if (bpp == 3)
        paintFrame<T, 3>(f, bar, bpl, integral);
    else
        paintFrame<T, 1>(f, bar, bpl, integral);
}

} // namespace

void TiffData::makeImage()
{
    delete image;
    image = nullptr;
    delete[] displayBuffer;
    displayBuffer = nullptr;
    ColorBar* bar = mainColorBar;
    if (bar == nullptr || !sizeAcceptable(width, height))
        return;
    // Bytes per pixel follow the bar's actual mode, so a heat-mode bar cannot overrun the buffer.
    imageFormat = bar->colourMode;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    displayBuffer = newImageBuffer(imageFormat, w, h);
    if (displayBuffer == nullptr)
        return;
    const int bpp = ::bytesPerPixel(imageFormat);
    const int bpl = bytesPerLine(imageFormat, w);
    switch (pixelType) {
    case TiffU16:
    case ImU16:
        paintFrame<quint16>(*this, *bar, bpp, bpl, true);
        break;
    case ImU32:
        paintFrame<quint32>(*this, *bar, bpp, bpl, true);
        break;
    case KvdaFloat:
        paintFrame<float>(*this, *bar, bpp, bpl, false);
        break;
    default:
        break;
    }
    image = newQImage(imageFormat, displayBuffer, w, h);
    if (image == nullptr) {
        delete[] displayBuffer;
        displayBuffer = nullptr;
    }
}

void TiffData::applyColorScale()
{
    if (colorBar == nullptr)
        return;
    colorBar->bottomValue = min;
    colorBar->topValue = max;
    colorBar->paintCBar();
}
