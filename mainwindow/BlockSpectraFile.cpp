#include "mainwindow/BlockSpectraFile.h"

#include "analysis/BlockSpectraWork.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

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

// The lines of blocks [first, end) of a row, formatted as the file's stream formats them.
QString rowText(ScanIter at, const QVector<double>& values, int first, int end, int perBlock, bool withShift, const EnergyShiftGrid& shifts)
{
    QString text;
    QTextStream out(&text);
    at.cx = at.cxFirst + first * at.xstep;
    for (int b = first; b < end && (b + 1) * perBlock <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * perBlock;
        const int points = BlockSpectraWork::points(v);
        if (withShift) {
            // Energies are written as measured; the correction travels beside them.
            out << QStringLiteral("%1 %2 %3").arg(at.cx).arg(at.cy).arg(shifts.at(at.cx, at.cy), 0, 'g', 6);
        } else {
            out << QStringLiteral("%1 %2").arg(at.cx).arg(at.cy);
        }
        for (int i = 0; i < points; i++)
            out << ' ' << BlockSpectraWork::energy(v, i) << ' ' << BlockSpectraWork::value(v, i);
        out << '\n';
    }
    out.flush();
    return text;
}

} // namespace

// A piece of a row's text, formatted by whoever takes it first: a pool thread, or a waiter that
// may format. The window's thread waits for a pool thread instead (one that ends its row takes
// the piece before the run's next row): formatting a row's pieces itself while every pool thread
// computes rows, as a QFuture's wait does with a task not yet begun, stalled it.
struct BlockSpectraFile::Piece {
    std::function<QString()> format;
    std::atomic<bool> taken { false };
    std::promise<QString> done;
    std::future<QString> text = done.get_future();

    bool take() { return !taken.exchange(true); }
    void run() { done.set_value(format()); }
    bool ready() const { return text.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

namespace {

class PieceTask : public QRunnable {
public:
    explicit PieceTask(std::shared_ptr<BlockSpectraFile::Piece> p)
        : piece(std::move(p))
    {
    }
    void run() override
    {
        if (piece->take())
            piece->run();
    }

private:
    std::shared_ptr<BlockSpectraFile::Piece> piece;
};

} // namespace

void BlockSpectraFile::writeNext(bool format)
{
    const std::shared_ptr<Piece> p = pending.front();
    pending.pop_front();
    if (format && p->take())
        p->run();
    out << p->text.get();
}

void BlockSpectraFile::addRow(ScanIter at, const QVector<double>& values, int perBlock)
{
    // Formatting the numbers is most of a row's cost: it runs on the pool in pieces, and the text
    // is written here in walk order. A few pieces at most wait, so that neither their values nor
    // their text pile up when the blocks come faster than their text; pieces of a whole detector's
    // row are small enough for the window to wait for them in a pass.
    constexpr int pieceBlocks = 64;
    const bool shift = withShift;
    const EnergyShiftGrid grid = shifts;
    const int n = at.blocksPerRow();
    for (int first = 0; first < n; first += pieceBlocks) {
        const int end = std::min(n, first + pieceBlocks);
        auto piece = std::make_shared<Piece>();
        piece->format = [at, values, first, end, perBlock, shift, grid] { return rowText(at, values, first, end, perBlock, shift, grid); };
        pending.push_back(piece);
        QThreadPool::globalInstance()->start(new PieceTask(std::move(piece))); // the pool deletes the task
    }
    const size_t most = 2 * static_cast<size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    while (!pending.empty() && (pending.size() > most || pending.front()->ready()))
        writeNext(false);
}

bool BlockSpectraFile::commit(const std::atomic<bool>* cancelled)
{
    // Off the window's thread, maybe on the pool's only thread: pieces not begun are formatted here.
    while (!pending.empty())
        writeNext(true);
    if (cancelled && *cancelled)
        return false;
    // A full disk shows only when the buffers are handed to the file system.
    if (!commitTextSave(file, out)) {
        qDebug() << "Can't write" << name;
        return false;
    }
    return true;
}
