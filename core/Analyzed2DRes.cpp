#include "core/Analyzed2DRes.h"

#include "core/ColorScale.h"
#include "core/Globals.h"
#include "core/ImageBuffer.h"
#include "core/SafeConvert.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

Analyzed2DRes::Analyzed2DRes(const QString& name_)
    : name(name_)
{
}

Analyzed2DRes::~Analyzed2DRes()
{
    std::free(data);
    std::free(proc);
    releaseImage();
}

void Analyzed2DRes::releaseImage()
{
    staleFrom = staleTo = 0;
    delete image;
    image = nullptr;
    delete[] imageBuffer;
    imageBuffer = nullptr;
}

long long Analyzed2DRes::pixelCount() const
{
    if (area.W <= 0 || area.H <= 0)
        return 0;
    return static_cast<long long>(area.W) * area.H;
}

void Analyzed2DRes::resetArea(const ScanIter& s)
{
    ++resets;
    area = s;
    procMin = 0;
    procMax = 1.0;
    dataMin = 1e300;
    dataMax = -1e300;
    dataNonFinite = procNonFinite = false;
    zeroFrom = 0;
    releaseImage();
    std::free(data);
    std::free(proc);
    data = nullptr;
    proc = nullptr;
    const long long n = pixelCount();
    if (n > 0) {
        // Zeros from calloc: a large array comes as fresh pages, zeroed as they are first written,
        // so a whole detector's maps are set up at once rather than cleared here.
        data = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
        proc = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
        if (data == nullptr || proc == nullptr) {
            std::free(data);
            std::free(proc);
            data = nullptr;
            proc = nullptr;
        }
    }
    imageValid = false;
}

namespace {

double readGrid(const double* a, const ScanIter& g, long long x, long long y)
{
    if (a == nullptr || x < 0 || y < 0 || x >= g.W || y >= g.H)
        return 0;
    return a[y * g.W + x];
}

bool insideGrid(const ScanIter& g, long long x, long long y) { return x >= 0 && y >= 0 && x < g.W && y < g.H; }

// The row itself when all its values are finite; otherwise a copy in scratch with every NaN and
// infinity replaced by bottom, so that they take the bottom colour (+inf would take the top).
const double* withBottomForNonFinite(const double* row, int n, double bottom, std::vector<double>& scratch)
{
    if (std::all_of(row, row + n, [](double v) { return std::isfinite(v); }))
        return row;
    scratch.assign(row, row + n);
    for (double& v : scratch)
        if (!std::isfinite(v))
            v = bottom;
    return scratch.data();
}

} // namespace

double Analyzed2DRes::valueAt(int x, int y) const { return readGrid(data, area, x, y); }

double Analyzed2DRes::procValueAt(int x, int y) const { return readGrid(proc, area, x, y); }

void Analyzed2DRes::clear() { resetArea(ScanIter()); }

void Analyzed2DRes::setNo(int no_) { resultNo = no_; }

int Analyzed2DRes::no() { return resultNo; }

void Analyzed2DRes::setData(int ix, int iy, int xw, int yw, double t)
{
    // A NaN or infinite result (a fit with no sound sum) would stretch the range over every
    // sound value; it is stored, but shown and exported at the bottom of the range.
    if (std::isfinite(t)) {
        if (t > dataMax)
            dataMax = t;
        if (t < dataMin)
            dataMin = t;
    } else {
        dataNonFinite = true;
    }
    if (data == nullptr)
        return;
    const long long c0 = std::max<long long>(0, static_cast<long long>(ix) - xw);
    const long long c1 = std::min<long long>(area.W - 1LL, static_cast<long long>(ix) + xw);
    const long long r0 = std::max<long long>(0, static_cast<long long>(iy) - yw);
    const long long r1 = std::min<long long>(area.H - 1LL, static_cast<long long>(iy) + yw);
    if (c0 > c1)
        return;
    for (long long r = r0; r <= r1; ++r)
        std::fill(data + r * area.W + c0, data + r * area.W + c1 + 1, t);
    zeroFrom = std::max(zeroFrom, static_cast<int>(r1 + 1));
    // The rows refreshImg is to colour again.
    if (staleFrom >= staleTo) {
        staleFrom = static_cast<int>(r0);
        staleTo = static_cast<int>(r1 + 1);
    } else {
        staleFrom = std::min(staleFrom, static_cast<int>(r0));
        staleTo = std::max(staleTo, static_cast<int>(r1 + 1));
    }
}

Analyzed2DRes::ImageKey Analyzed2DRes::currentKey() const
{
    ImageKey k;
    // Bytes per pixel follow the bar's actual mode, so a heat-mode bar cannot overrun the buffer.
    k.format = mainColorBar != nullptr ? mainColorBar->colourMode : imageFormat;
    k.proc = showProc;
    k.lo = fixedScale ? fixedMin : (showProc ? procMin : dataMin);
    k.hi = fixedScale ? fixedMax : (showProc ? procMax : dataMax);
    return k;
}

void Analyzed2DRes::colourRows(const ImageKey& key, const ColorMapping* bar, uchar* buffer, int y0, int y1) const
{
    const double* shown = key.proc ? proc : data;
    if (buffer == nullptr || shown == nullptr || bar == nullptr)
        return;
    const int bpl = bytesPerLine(key.format, area.W);
    const double range = key.hi - key.lo;
    const size_t rowBytes = static_cast<size_t>(area.W) * sizeof(double);
    std::vector<double> scratch;
    const bool nonFinite = key.proc ? procNonFinite : dataNonFinite;
    for (int y = y0; y < y1; ++y) {
        const double* src = shown + static_cast<long long>(y) * area.W;
        uchar* p = buffer + static_cast<long long>(y) * bpl;
        // A map holds one value per block, so equal rows are common: they take the row above.
        if (y > 0 && std::memcmp(src, src - area.W, rowBytes) == 0)
            std::memcpy(p, p - bpl, static_cast<size_t>(bpl));
        else
            bar->colorRow(nonFinite ? withBottomForNonFinite(src, area.W, key.lo, scratch) : src, area.W, key.lo, range, p);
    }
}

Analyzed2DRes::BuiltImage Analyzed2DRes::buildImg(const ImageKey& key, const ColorMapping* colours) const
{
    BuiltImage b;
    b.key = key;
    b.w = area.W;
    b.h = area.H;
    b.buffer.reset(newImageBuffer(b.key.format, area.W, area.H));
    // The bytes per pixel are the key's: colours in another mode would overrun the buffer.
    if (colours != nullptr && colours->colourMode == key.format)
        colourRows(b.key, colours, b.buffer.get(), 0, area.H);
    b.image.reset(newQImage(b.key.format, b.buffer.get(), area.W, area.H));
    return b;
}

void Analyzed2DRes::installImg(BuiltImage built)
{
    if (!(built.key == currentKey()) || built.w != area.W || built.h != area.H) {
        genImg();
        return;
    }
    releaseImage();
    imageKey = built.key;
    imageFormat = built.key.format;
    imageBuffer = built.buffer.release();
    image = built.image.release();
    imageValid = true;
}

void Analyzed2DRes::genImg() { installImg(buildImg(currentKey(), mainColorBar)); }

bool Analyzed2DRes::refreshImg(int maxRows)
{
    const ImageKey key = currentKey();
    if (mainColorBar == nullptr || (key.proc ? proc : data) == nullptr) {
        genImg();
        return true;
    }
    if (!imageValid || image == nullptr || imageBuffer == nullptr || key.format != imageKey.format) {
        // A fresh image, every row of it to be coloured below.
        installImg(buildImg(key, nullptr));
        if (imageBuffer == nullptr)
            return true; // too large an image: nothing to colour
        staleFrom = 0;
        staleTo = area.H;
    } else if (!(key == imageKey)) {
        staleFrom = 0;
        staleTo = area.H;
    }
    imageKey = key;
    const int to = static_cast<int>(std::min<long long>(staleTo, static_cast<long long>(staleFrom) + std::max(1, maxRows)));
    const int zeros = key.proc ? to : std::max(staleFrom, std::min(to, zeroFrom));
    colourRows(key, mainColorBar, imageBuffer, staleFrom, zeros);
    if (zeros < to) {
        // What colourRows makes of a row of zeros, however many there are.
        const int bpl = bytesPerLine(key.format, area.W);
        const std::vector<double> zeroRow(static_cast<size_t>(area.W), 0.0);
        uchar* first = imageBuffer + static_cast<long long>(zeros) * bpl;
        mainColorBar->colorRow(zeroRow.data(), area.W, key.lo, key.hi - key.lo, first);
        for (int y = zeros + 1; y < to; ++y)
            std::memcpy(imageBuffer + static_cast<long long>(y) * bpl, first, static_cast<size_t>(bpl));
    }
    staleFrom = to;
    if (staleFrom < staleTo)
        return false;
    staleFrom = staleTo = 0;
    return true;
}

QImage* Analyzed2DRes::img() { return image; }

quint16* Analyzed2DRes::tiffDataForSave(bool useGivenScale, double scaleMin, double scaleMax, bool asAnalyzed)
{
    const double* src = showProc ? proc : data;
    if (src == nullptr)
        return nullptr;
    const double lo = useGivenScale ? scaleMin : (showProc ? procMin : dataMin);
    const double hi = useGivenScale ? scaleMax : (showProc ? procMax : dataMax);
    const double range = hi - lo;
    // A zero-width, reversed (never written) or non-finite scale has no meaningful samples: all 0.
    const bool scalable = std::isfinite(lo) && std::isfinite(hi) && std::isfinite(range) && range > 0;
    auto sample = [&](double v) -> quint16 {
        if (!scalable || !std::isfinite(v))
            return 0;
        const double c = std::min(std::max(v, lo), hi);
        return static_cast<quint16>(truncClamp((c - lo) / range * 65535.0, 0, 65535, 0));
    };
    const long long pixels = pixelCount();
    if (!asAnalyzed) {
        quint16* out = new (std::nothrow) quint16[static_cast<size_t>(pixels)];
        if (out == nullptr)
            return nullptr;
        for (long long i = 0; i < pixels; ++i)
            out[i] = sample(src[i]);
        savedCount = static_cast<int>(pixels);
        return out;
    }
    // One sample per block, in walk order; the room is the larger of the grid and the block count.
    const long long across = area.x1 - area.x0 - area.xw >= 1 ? (area.x1 - area.x0 - area.xw - 1LL) / area.xstep + 1 : 1;
    const long long down = area.y1 - area.y0 - area.yw >= 1 ? (area.y1 - area.y0 - area.yw - 1LL) / area.ystep + 1 : 1;
    const long long blocks = across * down;
    if (blocks > (1LL << 28))
        return nullptr;
    quint16* out = new (std::nothrow) quint16[static_cast<size_t>(std::max(pixels, blocks))]();
    if (out == nullptr)
        return nullptr;
    ScanIter s = area;
    s.clipToGrid = false;
    s.restart();
    long long k = 0;
    bool newRow = false;
    do {
        out[k++] = sample(readGrid(src, area, s.cx, s.cy));
    } while (s.next(&newRow) && k < blocks);
    savedCount = static_cast<int>(k);
    return out;
}

namespace {

// Walks a restarted copy of the area, calling perBlock(s) for every block; before the first block of
// every row after the first, the debug line rowMessage with that row's cy.
template <typename F> void walkArea(const ScanIter& area, const char* rowMessage, F perBlock)
{
    ScanIter s = area;
    s.restart();
    bool newRow = false;
    for (;;) {
        perBlock(s);
        if (!s.next(&newRow))
            return;
        if (newRow)
            qDebug() << rowMessage << s.cy;
    }
}

} // namespace

void Analyzed2DRes::storeProcessed(const ScanIter& s, double a)
{
    if (std::isfinite(a)) {
        if (a < procMin)
            procMin = a;
        if (a > procMax)
            procMax = a;
    } else {
        procNonFinite = true;
    }
    s.fillBlock(proc, a);
}

void Analyzed2DRes::deglitch()
{
    if (data == nullptr || proc == nullptr)
        return;
    const ScanIter& g = area;
    double sum = 0;
    long long count = 0;
    // Roughness: the second difference against the neighbour block centres that lie inside.
    walkArea(area, "deglitch", [&](const ScanIter& s) {
        const long long cx = s.cx;
        const long long cy = s.cy;
        const double c = 2.0 * readGrid(data, g, cx, cy);
        const bool hOk = cx - s.xstep >= 0 && cx + s.xstep <= g.W - 1LL;
        const bool vOk = cy - s.ystep >= 0 && cy + s.ystep <= g.H - 1LL;
        const double h = hOk ? std::fabs(c - readGrid(data, g, cx - s.xstep, cy) - readGrid(data, g, cx + s.xstep, cy)) : 0;
        const double u = vOk ? std::fabs(c - readGrid(data, g, cx, cy - s.ystep) - readGrid(data, g, cx, cy + s.ystep)) : 0;
        const double e = (hOk && vOk) ? (u + h) / 2 : (hOk ? h : (vOk ? u : 0));
        s.fillBlock(proc, e);
        sum += e;
        ++count;
    });
    const double threshold = (sum / count) * deglitchFactor;
    const double band = (dataMax - dataMin) * deglitchRatio;
    procMin = 1e300;
    procMax = -1e300;
    walkArea(area, "deglitch 2", [&](const ScanIter& s) {
        const long long cx = s.cx;
        const long long cy = s.cy;
        double a = readGrid(data, g, cx, cy);
        if (readGrid(proc, g, cx, cy) > threshold && (a < dataMin + band || a > dataMax - band)) {
            const long long nx[4] = { cx - s.xstep, cx + s.xstep, cx, cx };
            const long long ny[4] = { cy, cy, cy - s.ystep, cy + s.ystep };
            double nsum = 0;
            int n = 0;
            for (int k = 0; k < 4; ++k) {
                if (insideGrid(g, nx[k], ny[k])) {
                    nsum += readGrid(data, g, nx[k], ny[k]);
                    ++n;
                }
            }
            if (n > 0)
                a = nsum / n;
        }
        storeProcessed(s, a);
    });
    if (showProc)
        genImg();
}

void Analyzed2DRes::setDeglitchConds(double f, double r)
{
    deglitchFactor = f;
    deglitchRatio = r;
}

void Analyzed2DRes::selectProcImg(bool f)
{
    showProc = f;
    genImg();
}

void Analyzed2DRes::deglitch2(double limit)
{
    if (data == nullptr || proc == nullptr)
        return;
    const ScanIter& g = area;
    double sum = 0;
    long long count = 0;
    walkArea(area, "deglitch2", [&](const ScanIter& s) {
        const double v = readGrid(data, g, s.cx, s.cy);
        if (std::fabs(v) < limit) {
            sum += v;
            ++count;
        }
    });
    const double mean = count > 0 ? sum / count : 0;
    procMin = 1e300;
    procMax = -1e300;
    walkArea(area, "deglitch 2", [&](const ScanIter& s) {
        double a = readGrid(data, g, s.cx, s.cy);
        if (std::fabs(a - mean) > limit) {
            double nsum = 0;
            int n = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const long long x = s.cx + static_cast<long long>(dx) * s.xstep;
                    const long long y = s.cy + static_cast<long long>(dy) * s.ystep;
                    if ((dx == 0 && dy == 0) || !insideGrid(g, x, y))
                        continue;
                    const double gv = readGrid(data, g, x, y);
                    if (std::fabs(gv - mean) < limit) {
                        nsum += gv;
                        ++n;
                    }
                }
            }
            a = n > 0 ? nsum / n : 0;
        }
        storeProcessed(s, a);
    });
    if (showProc)
        genImg();
}

void Analyzed2DRes::copyProc2Data()
{
    if (data == nullptr || proc == nullptr)
        return;
    std::memcpy(data, proc, static_cast<size_t>(pixelCount()) * sizeof(double));
    zeroFrom = area.H;
    dataMin = procMin;
    dataMax = procMax;
    dataNonFinite = procNonFinite;
}

void Analyzed2DRes::updateColorBar()
{
    ColorScale* bar = mainColorBar;
    if (bar == nullptr)
        return;
    bar->bottomValue = fixedScale ? fixedMin : (showProc ? procMin : dataMin);
    bar->topValue = fixedScale ? fixedMax : (showProc ? procMax : dataMax);
    bar->paintCBar();
}

void Analyzed2DRes::setFixedScale(bool f)
{
    fixedScale = f;
    genImg();
    updateColorBar();
}

void Analyzed2DRes::setScale(double min, double max)
{
    // A non-finite limit (a scale field holding "inf" or an overflowing number) would make every
    // pixel and the colour bar one colour: it is refused, and the limit keeps its previous value.
    auto take = [this](double& limit, double v, const char* which) {
        if (std::isfinite(v))
            limit = v;
        else
            qDebug() << "Result map" << name << ": display scale" << which << v << "is not a finite number, kept" << limit;
    };
    take(fixedMin, min, "min");
    take(fixedMax, max, "max");
    genImg();
    updateColorBar();
}

bool writeAnalyzed2DResText(Analyzed2DRes* map, const QFileInfo& file, bool commaSeparated, bool xyList)
{
    if (map == nullptr)
        return false;
    SaveFile out(file.filePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << file.filePath();
        return false;
    }
    QTextStream ts(&out);
    const QString sep = commaSeparated ? "," : " ";
    const QString xyFormat = commaSeparated ? "%1,%2,%3\n" : "%1 %2 %3\n";
    ScanIter s = map->area;
    s.clipToGrid = false;
    s.restart();
    bool newRow = true;
    bool more = true;
    while (more) {
        const double v = map->valueAt(s.cx, s.cy);
        if (xyList) {
            ts << xyFormat.arg(s.cx).arg(s.cy).arg(v);
        } else {
            if (!newRow)
                ts << sep;
            ts << QString("%1").arg(v);
        }
        more = s.next(&newRow);
        // The move that ends the walk also starts a "row", so the last row ends with one line feed.
        if (!xyList && newRow)
            ts << '\n';
    }
    if (!commitTextSave(out, ts)) {
        qDebug() << "Can't write" << file.filePath();
        return false;
    }
    return true;
}
