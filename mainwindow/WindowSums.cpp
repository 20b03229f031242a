/*
 * Computes a whole line of window sums at once. For integer samples it adds up the fixed band
 * once, builds a running prefix over those totals and takes each window as one difference, so the
 * cost per position does not grow with the window. Other sample types go through windowSum for
 * each position.
 */
#include "mainwindow/WindowSums.h"

#include "core/TiffData.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Column (or row) totals accumulate in Acc, which holds a side of 65535 samples exactly; the
// prefix of the totals is 64 bits wide, as windowSum's own integer sum.
template <typename T, typename Acc> QVector<double> integerLineSums(const TiffData& f, bool alongRow, long long at, long long adx, long long ady, int count)
{
    // Positions whose window misses the frame keep this 0.
    QVector<double> out(count, 0.0);
    const long long w = f.width;
    const long long h = f.rows.size();
    if (w <= 0 || h <= 0)
        return out;
    // Along a row the row band is fixed and the column window slides; along a column the reverse.
    const long long bandHalf = alongRow ? ady : adx;
    const long long slideHalf = alongRow ? adx : ady;
    const long long bandShift = alongRow ? f.shiftY : f.shiftX;
    const long long slideShift = alongRow ? f.shiftX : f.shiftY;
    const long long bandEnd = alongRow ? h : w;
    const long long slideEnd = alongRow ? w : h;
    const long long b0 = std::max<long long>(0, at - bandHalf - bandShift);
    const long long b1 = std::min<long long>(bandEnd - 1, at + bandHalf - bandShift);
    if (b0 > b1)
        return out;

    // For 16-bit samples 65535 * 65535 = 4294836225 still fits in 32 bits.
    QVector<Acc> totals(static_cast<int>(slideEnd), Acc(0));
    Acc* t = totals.data();
    if (alongRow) {
        for (long long v = b0; v <= b1; ++v) {
            const T* row = static_cast<const T*>(f.rows[static_cast<int>(v)]);
            for (long long u = 0; u < w; ++u)
                t[u] += row[u];
        }
    } else {
        for (long long v = 0; v < h; ++v) {
            const T* row = static_cast<const T*>(f.rows[static_cast<int>(v)]);
            Acc s = 0;
            for (long long u = b0; u <= b1; ++u)
                s += row[u];
            t[v] = s;
        }
    }
    // prefix[k] is the sum of the first k totals: 3, 5, 2 give 0, 3, 8, 10, and the window 1 to 2
    // is 10 - 3 = 7.
    QVector<quint64> prefix(static_cast<int>(slideEnd) + 1);
    prefix[0] = 0;
    for (long long k = 0; k < slideEnd; ++k)
        prefix[static_cast<int>(k + 1)] = prefix[static_cast<int>(k)] + t[k];

    for (int p = 0; p < count; ++p) {
        const long long s0 = std::max<long long>(0, p - slideHalf - slideShift);
        const long long s1 = std::min<long long>(slideEnd - 1, p + slideHalf - slideShift);
        // The test also protects the indices, as a window wholly outside can have s1 below -1 or
        // s0 beyond the end.
        if (s0 <= s1)
            out[p] = static_cast<double>(prefix[static_cast<int>(s1 + 1)] - prefix[static_cast<int>(s0)]);
    }
    return out;
}

} // namespace

QVector<double> lineWindowSums(const TiffData& frame, bool alongRow, int at, int dx, int dy, int count)
{
    if (count <= 0)
        return {};
    // Widened first, because the smallest int has no positive counterpart in int.
    const long long adx = std::llabs(static_cast<long long>(dx));
    const long long ady = std::llabs(static_cast<long long>(dy));
    // The sample type must match the stored rows, which are read through a plain pointer cast.
    switch (frame.pixelType) {
    case TiffData::TiffU16:
    case TiffData::ImU16:
        return integerLineSums<quint16, quint32>(frame, alongRow, at, adx, ady, count);
    case TiffData::ImU32:
        return integerLineSums<quint32, quint64>(frame, alongRow, at, adx, ady, count);
    default: {
        QVector<double> out(count);
        for (int p = 0; p < count; ++p)
            out[p] = alongRow ? frame.windowSum(p, at, dx, dy) : frame.windowSum(at, p, dx, dy);
        return out;
    }
    }
}
