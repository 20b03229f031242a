#ifndef CORE_INPUTFILE_H
#define CORE_INPUTFILE_H

#include <QFile>

// Opening a file the user named for reading. Only a regular file of at most maxBytes is opened: a
// device such as /dev/zero never ends and a FIFO without a writer blocks the open, so neither is
// touched. Anything refused gets one debug line ("Not a regular file" or "File too large", with
// the name) and false, after which the reader reports its own open failure.
bool openInputFile(QFile& file, QIODevice::OpenMode mode, qint64 maxBytes);

// Bytes that no real file of each kind reaches; a larger file is refused before it is read. Text
// is read line by line, and every bound keeps the longest possible line within a QString.
namespace InputLimit {
// Spectra, standards and energy reference files: a few thousand lines of numbers.
constexpr qint64 spectrumBytes = qint64(64) << 20;
// Configuration files: a page of options.
constexpr qint64 configBytes = qint64(16) << 20;
// Batch files: even a line of a million numbers is under 10 MB.
constexpr qint64 batchBytes = qint64(64) << 20;
// Energy-map files: about 12 characters an angle, one a pixel; a 4096 x 4096 map is about 200 MB.
constexpr qint64 energyMapBytes = qint64(512) << 20;
// KVDA text frames: one line of about 25 characters a pixel; 4096 x 4096 pixels are about 400 MB.
constexpr qint64 kvdaBytes = qint64(512) << 20;
// Binary frames (TIFF, "IM"): a frame of the largest accepted size is well below this; their
// readers read only what the header declares.
constexpr qint64 frameBytes = qint64(16) << 30;
}

#endif
