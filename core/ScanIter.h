#ifndef CORE_SCANITER_H
#define CORE_SCANITER_H

#include <QRectF>

// Walks a rectangle of a W x H pixel grid in blocks of (2 xw + 1) x (2 yw + 1) pixels, row by row,
// left to right. The caller handles the block at (cx, cy) first, then calls next() while it returns true,
// so the first block is always handled. Only blocks that overlap the grid are visited (a rectangle far
// larger than the image costs no more than the image); when none does, the walk is the rectangle's
// first block alone. clipToGrid turns the clipping off. A plain value type: copying copies the whole walk state.
class ScanIter {
public:
    ScanIter() = default;

    // Half widths below 0 count as their magnitude; a step of 0 or less means adjacent blocks
    // (2 x half width + 1), so a walk always ends.
    void setup(int W, int H, int xw, int yw, const QRectF& area, int xstep, int ystep);
    void restart();
    // Moves to the next block; *newRow tells whether the move started a new row (also the move that
    // ends the walk). False once the walk has passed its last row.
    bool next(bool* newRow);
    // Writes v into every pixel of the current block inside the W x H array.
    void fillBlock(double* array, double v) const;
    // The visited walk, as restart() sets it: blocks per row and rows.
    int blocksPerRow() const;
    int rowCount() const;
    // Progress in per cent of the visited rows when row centre cy begins.
    double rowProgress() const;

    int W = 0;
    int H = 0;
    int xw = 0;
    int yw = 0;
    int x0 = 0;
    int x1 = 0; // exclusive
    int xstep = 1;
    int y0 = 0;
    int y1 = 0; // exclusive
    int ystep = 1;
    int cx = 0;
    int cy = 0;
    // False: restart() visits every block of the rectangle, inside the grid or not, as the exports
    // sized by the rectangle's block count need.
    bool clipToGrid = true;
    // The visited centres, set by restart() from the fields above: the first of a row and of the
    // walk, and exclusive ends.
    int cxFirst = 0;
    int cxEnd = 0;
    int cyFirst = 0;
    int cyEnd = 0;
};

#endif
