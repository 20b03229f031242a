/*
 * Writes analysis maps to disk as a 16-bit TIFF, a text table or one image file per reference map.
 * The savers report failure by returning false and leave the file formats to helpers. The block
 * counts size the TIFF when it holds one sample per block.
 */
#include "mainwindow/MapSave.h"

#include "core/Analyzed2DRes.h"
#include "core/FileNames.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"
#include "core/TiffWriter.h"

#include <QDebug>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Blocks at start + half + k * step below end; ints are widened so that no edge or step overflows.
int blocksAlong(int start, int end, int half, int step)
{
    // With start 0, end 10, half 2 and step 4, room is 8 and the count (8 - 1) / 4 + 1 = 2: the
    // centres 2 and 6.
    const long long room = static_cast<long long>(end) - start - half;
    // The first block counts even if its centre is not below end, and a step of 0 must not reach
    // the division.
    if (room < 1 || step <= 0)
        return 1;
    return static_cast<int>(std::min<long long>((room - 1) / step + 1, INT_MAX));
}

} // namespace

int blocksAcross(const ScanIter& s) { return blocksAlong(s.x0, s.x1, s.xw, s.xstep); }

int blocksDown(const ScanIter& s) { return blocksAlong(s.y0, s.y1, s.yw, s.ystep); }

bool saveMapAsTiff(Analyzed2DRes& map, const QString& fileName, bool fixedScale, double scaleMin, double scaleMax, bool asAnalyzed)
{
    const std::unique_ptr<quint16[]> samples(map.tiffDataForSave(fixedScale, scaleMin, scaleMax, asAnalyzed));
    if (!samples)
        return false;
    // The size has to describe the layout of samples, so both follow the same asAnalyzed.
    const int width = asAnalyzed ? blocksAcross(map.area) : map.area.W;
    const int height = asAnalyzed ? blocksDown(map.area) : map.area.H;
    if (!TiffWriter().write16(fileName, width, height, samples.get())) {
        qDebug() << "Can't open" << fileName;
        return false;
    }
    return true;
}

bool saveMapAsText(Analyzed2DRes& map, const QString& fileName, bool commaSeparated, bool xyList)
{
    if (map.data == nullptr)
        return false;
    return writeAnalyzed2DResText(&map, QFileInfo(fileName), commaSeparated, xyList);
}

bool saveRefMapImages(const QString& fname, const QVector<RefRowMaps>& rows, int mapsPerRef)
{
    bool ok = true;
    for (int a = 0; a < mapsPerRef; a++) {
        for (int i = 0; i < rows.count(); i++) {
            const RefRowMaps& row = rows[i];
            if (!row.inUse || row.maps.isEmpty())
                continue;
            Analyzed2DRes* m = row.maps.count() > a ? row.maps[a] : row.maps.first();
            // A map without a finished image is passed over and does not count as a failure.
            if (m == nullptr || !m->imageValid || m->image == nullptr || m->image->isNull())
                continue;
            // One-pass substitution, so a "%" in the name cannot take a later number.
            const QString name = fileNameWithTag(fname, QStringLiteral("%1-%2").arg(QString::number(i), QString::number(a)));
            if (!saveImageFile(*m->image, name)) {
                qDebug() << "Can't open" << name;
                ok = false;
            }
        }
    }
    return ok;
}
