/*
 * Turns a frame into an edge image, cuts that to zeros and ones, and scores how well such an image
 * fits a reference at a given offset. Data passes from prewittEdges through binarized to
 * normScalarProduct, and no step changes its input. Both image makers call updateRange last,
 * because min and max are stored and do not follow later writes to values.
 */
#include "mainwindow/ProcImage.h"

#include "core/TiffData.h"

#include <algorithm>
#include <cmath>

// A negative side counts as 0, so the length of values always equals width * height; the sides are
// widened before multiplying, so a large product does not overflow int.
ProcImage::ProcImage(int w, int h)
    : values(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0.0)
    , width(std::max(w, 0))
    , height(std::max(h, 0))
{
}

void ProcImage::updateRange()
{
    bool any = false;
    for (double v : values) {
        if (std::isnan(v))
            continue;
        // The first number seeds both ends, so no later value can lie below min and above max at
        // once and the else-if chain is enough.
        if (!any) {
            min = max = v;
            any = true;
        } else if (v < min) {
            min = v;
        } else if (v > max) {
            max = v;
        }
    }
    if (!any)
        min = max = 0;
}

ProcImage prewittEdges(const TiffData& frame, int width, int height)
{
    ProcImage edges(width, height);
    const int w = edges.width;
    const int h = edges.height;
    if (w == 0 || h == 0) {
        edges.updateRange();
        return edges;
    }
    // The shown frame one pixel beyond every side (a shifted frame may reach there), so each
    // neighbour is one plain read.
    const int pw = w + 2;
    // With w = 4 and h = 3 this holds 6 * 5 values; position (-1, -1) lands at index 0 and (0, 0)
    // at index 7.
    std::vector<double> p(static_cast<size_t>(pw) * static_cast<size_t>(h + 2), 0.0);
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x)
            p[static_cast<size_t>(x + 1) + static_cast<size_t>(pw) * static_cast<size_t>(y + 1)] = frame.sampleAt(x, y);

    for (int y = 0; y < h; ++y) {
        // Row y of p is shown row y - 1, and the + 1 skips the left border, so up[-1] and up[w]
        // are valid reads.
        const double* up = p.data() + static_cast<size_t>(pw) * static_cast<size_t>(y) + 1;
        const double* mid = up + pw;
        const double* down = mid + pw;
        double* out = edges.values.data() + static_cast<size_t>(w) * static_cast<size_t>(y);
        for (int x = 0; x < w; ++x) {
            // A vertical edge from 0 on the left to 10 on the right gives gx = 30 and gy = 0, so
            // 30 is stored.
            const double gx = up[x + 1] + mid[x + 1] + down[x + 1] - up[x - 1] - mid[x - 1] - down[x - 1];
            const double gy = down[x - 1] + down[x] + down[x + 1] - up[x - 1] - up[x] - up[x + 1];
            out[x] = std::max(std::fabs(gx), std::fabs(gy));
        }
    }
    edges.updateRange();
    return edges;
}

ProcImage binarized(const ProcImage& edges, double threshold)
{
    ProcImage bin(edges.width, edges.height);
    for (size_t i = 0; i < edges.values.size(); ++i)
        bin.values[i] = edges.values[i] > threshold ? 1.0 : 0.0;
    bin.updateRange();
    return bin;
}

double normScalarProduct(const ProcImage& bin, const ProcImage& ref, int sx, int sy, int limitW, int limitH)
{
    // Target columns and rows: inside the limit and the reference; sources inside the binary image.
    const long long tw = std::min(limitW, ref.width);
    const long long th = std::min(limitH, ref.height);
    // A source x counts when 0 <= x + sx < tw: sx = -3 starts at 3, and sx = 2 with tw = 8 ends
    // before 6. Without overlap the loops do not run and the result is 0.
    const long long x0 = std::max(0LL, -static_cast<long long>(sx));
    const long long x1 = std::min(static_cast<long long>(bin.width), tw - sx);
    const long long y0 = std::max(0LL, -static_cast<long long>(sy));
    const long long y1 = std::min(static_cast<long long>(bin.height), th - sy);
    double sbr = 0;
    double sbb = 0;
    double srr = 0;
    for (long long y = y0; y < y1; ++y) {
        const size_t bRow = static_cast<size_t>(bin.width * y);
        const long long rRow = ref.width * (y + sy) + sx; // rRow + x >= 0 inside the loop
        for (long long x = x0; x < x1; ++x) {
            const double b = bin.values[bRow + static_cast<size_t>(x)];
            const double r = ref.values[static_cast<size_t>(rRow + x)];
            sbr += b * r;
            sbb += b * b;
            srr += r * r;
        }
    }
    const double d = sbb * srr;
    // For images of zeros and ones the sums are counts within the overlap: 20 shared ones out of
    // 25 and 100 give 20 / sqrt(2500) = 0.4.
    return d > 0 ? sbr / std::sqrt(d) : 0.0;
}
