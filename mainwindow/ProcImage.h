#ifndef ORVANE_MAINWINDOW_PROCIMAGE_H
#define ORVANE_MAINWINDOW_PROCIMAGE_H

#include <cstddef>
#include <vector>

class TiffData;

// One image of the alignment panel: doubles row-major, the value of (x, y) at x + width * y.
struct ProcImage {
    ProcImage(int w, int h);

    double at(int x, int y) const { return values[static_cast<std::size_t>(x) + static_cast<std::size_t>(width) * static_cast<std::size_t>(y)]; }
    bool sameSize(const ProcImage& o) const { return width == o.width && height == o.height; }
    // Smallest and largest value; values that are not numbers take no part, and an image
    // without a number gets 0 and 0.
    void updateRange();

    std::vector<double> values;
    int width;
    int height;
    double min = 0;
    double max = 0;
};

// The Prewitt edge magnitude max(|Gx|, |Gy|) of the frame as it is shown (its stored shift
// applied, 0 outside it), over width x height positions.
ProcImage prewittEdges(const TiffData& frame, int width, int height);

// 1 where the edge value is strictly above the threshold, else 0.
ProcImage binarized(const ProcImage& edges, double threshold);

// The binary image moved by (sx, sy) onto the reference: Sbr / sqrt(Sbb * Srr), 0 when either
// sum is 0. The sums run over the binary positions whose target lies inside limitW x limitH and
// inside the reference.
double normScalarProduct(const ProcImage& bin, const ProcImage& ref, int sx, int sy, int limitW, int limitH);

#endif
