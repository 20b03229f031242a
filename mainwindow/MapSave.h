#ifndef ORVANE_MAINWINDOW_MAPSAVE_H
#define ORVANE_MAINWINDOW_MAPSAVE_H

#include <QString>
#include <QVector>

class Analyzed2DRes;
class ScanIter;

// The blocks a walker visits across and down, (x1 - x0 - xw - 1) / xstep + 1 and its y twin; the
// first block is always visited, so never fewer than 1.
int blocksAcross(const ScanIter& s);
int blocksDown(const ScanIter& s);

// The map's shown array as a 16-bit greyscale TIFF: one sample per block of its own walk (asAnalyzed)
// or per pixel, scaled to [scaleMin, scaleMax] when fixedScale is set, else to the array's range.
// False when the map holds no values, and, after the debug line "Can't open" with the name, when the
// file cannot be written.
bool saveMapAsTiff(Analyzed2DRes& map, const QString& fileName, bool fixedScale, double scaleMin, double scaleMax, bool asAnalyzed);

// The map's block-centre values as a text table (writeAnalyzed2DResText). False when the map holds no
// values, and, after the debug line "Can't open" or "Can't write" with the name, when the file cannot
// be written whole; an old file of that name is then left as it was.
bool saveMapAsText(Analyzed2DRes& map, const QString& fileName, bool commaSeparated, bool xyList);

// One reference row as the image saver sees it: whether it takes part (Use checked and a file
// chosen) and its result maps in order. The maps are not owned.
struct RefRowMaps {
    bool inUse = false;
    QVector<Analyzed2DRes*> maps;
};

// Every built display image of the rows in use, map index a outermost, then row i, each to
// fileNameWithTag(fname, "i-a"); a row with fewer maps than a + 1 gives its first. False when an
// image could not be written (its name follows "Can't open" on the debug output); the others are
// still tried.
bool saveRefMapImages(const QString& fname, const QVector<RefRowMaps>& rows, int mapsPerRef);

#endif
