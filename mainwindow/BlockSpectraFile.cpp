#include "mainwindow/BlockSpectraFile.h"

#include "analysis/BlockSpectraWork.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

BlockSpectraFile::BlockSpectraFile(const QString& name_, const ScanIter& walk_, bool withShift_, const EnergyShiftGrid& shifts_)
    : name(name_)
    , walk(walk_)
    , withShift(withShift_)
    , shifts(shifts_)
    , file(name_)
{
    walk.restart();
}

bool BlockSpectraFile::open(const char* title)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << name;
        return false;
    }
    out.setDevice(&file);
    // The ranges are those of the blocks written: a walk clipped to the image starts and ends
    // where its first and last centres lie, so that the counts, (x1 - x0 - xw - 1) / xstep + 1
    // and its like down, are those of the lines below. An unclipped walk states its own area.
    const int x0 = walk.cxFirst - walk.xw;
    const int y0 = walk.cyFirst - walk.yw;
    out << title << '\n';
    out << "# X-Range (x0, x1), steps : " << x0 << ' ' << walk.cxEnd << ' ' << walk.blocksPerRow() << '\n';
    out << "# Y-Range (y0, y1), steps : " << y0 << ' ' << walk.cyEnd << ' ' << walk.rowCount() << '\n';
    out << "# Full Width, Height      : " << walk.W << ' ' << walk.H << '\n';
    out << "# Bin Half Width, Height  : " << walk.xw << ' ' << walk.yw << '\n';
    out << "# Step dX, dY             : " << walk.xstep << ' ' << walk.ystep << '\n';
    out << "# End of Header\n";
    return true;
}

namespace {

// The lines of blocks [first, end) of a row, formatted as the file's stream formats them. The
// numbers go through numberText, the text a QTextStream writes for them: the stream copies its
// locale several times a number, and those copies of one shared locale kept the pool's threads
// waiting on each other for most of a save.
QString rowText(ScanIter at, const QVector<double>& values, int first, int end, int perBlock, bool withShift, const EnergyShiftGrid& shifts)
{
    QString text;
    at.cx = at.cxFirst + first * at.xstep;
    for (int b = first; b < end && (b + 1) * perBlock <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * perBlock;
        const int points = BlockSpectraWork::points(v);
        if (withShift) {
            // Energies are written as measured; the correction travels beside them.
            text += QStringLiteral("%1 %2 %3").arg(at.cx).arg(at.cy).arg(shifts.at(at.cx, at.cy), 0, 'g', 6);
        } else {
            text += QStringLiteral("%1 %2").arg(at.cx).arg(at.cy);
        }
        for (int i = 0; i < points; i++) {
            text += QLatin1Char(' ');
            text += numberText(BlockSpectraWork::energy(v, i));
            text += QLatin1Char(' ');
            text += numberText(BlockSpectraWork::value(v, i));
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

void BlockSpectraFile::addRow(ScanIter at, const QVector<double>& values, int perBlock)
{
    // Formatting the numbers is most of a row's cost: it runs on the pool in pieces, and the text
    // is written here in walk order. A few pieces at most wait, so that neither their values nor
    // their text pile up when the blocks come faster than their text; pieces of a whole detector's
    // row are small enough for the window to wait for them (or format one itself) in a pass.
    constexpr int pieceBlocks = 64;
    const bool shift = withShift;
    const EnergyShiftGrid grid = shifts;
    const int n = at.blocksPerRow();
    for (int first = 0; first < n; first += pieceBlocks) {
        const int end = std::min(n, first + pieceBlocks);
        pending.enqueue(QtConcurrent::run([at, values, first, end, perBlock, shift, grid] { return rowText(at, values, first, end, perBlock, shift, grid); }));
    }
    const int most = 2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    while (!pending.isEmpty() && (pending.size() > most || pending.head().isFinished()))
        out << pending.dequeue().result();
}

bool BlockSpectraFile::commit(const std::atomic<bool>* cancelled)
{
    while (!pending.isEmpty())
        out << pending.dequeue().result();
    if (cancelled && *cancelled)
        return false;
    // A full disk shows only when the buffers are handed to the file system.
    if (!commitTextSave(file, out)) {
        qDebug() << "Can't write" << name;
        return false;
    }
    return true;
}
