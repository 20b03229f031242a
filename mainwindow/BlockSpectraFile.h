#ifndef MAINWINDOW_BLOCKSPECTRAFILE_H
#define MAINWINDOW_BLOCKSPECTRAFILE_H

#include "analysis/EnergyShiftGrid.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"

#include <QFuture>
#include <QQueue>
#include <QString>
#include <QTextStream>
#include <QVector>

#include <atomic>

// A per-block spectra file while its blocks come in, row by row in walk order: the header when it
// opens, a line per block, and the target replaced only by commit(), so a save that ends early or
// fails leaves an old file as it was (the destructor drops what was written; rows still being
// formatted read only their own copies and their text is dropped).
class BlockSpectraFile {
public:
    // withShift: the lines carry the block's energy correction from shifts (the XAFS kinds).
    BlockSpectraFile(const QString& name, const ScanIter& walk, bool withShift, const EnergyShiftGrid& shifts);
    BlockSpectraFile(const BlockSpectraFile&) = delete;
    BlockSpectraFile& operator=(const BlockSpectraFile&) = delete;

    // Opens the file and writes the header under title; false, with "Can't open", when it cannot.
    bool open(const char* title);
    // The blocks of the walk's row centred at at.cy, from a row of BlockSpectraWork values.
    void addRow(ScanIter at, const QVector<double>& values, int perBlock);
    // Replaces the target with what was written; false, with "Can't write", when not every byte
    // arrived, and false, leaving the target as it was, when cancelled is set by the time every row
    // is written. Needs nothing of the window's thread.
    bool commit(const std::atomic<bool>* cancelled = nullptr);
    QString fileName() const { return name; }

private:
    QString name;
    ScanIter walk;
    bool withShift;
    EnergyShiftGrid shifts;
    SaveFile file;
    QTextStream out;
    QQueue<QFuture<QString>> pending; // text of pieces of rows being formatted on the pool, in walk order
};

#endif
