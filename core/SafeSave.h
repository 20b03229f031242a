#ifndef CORE_SAFESAVE_H
#define CORE_SAFESAVE_H

#include <QSaveFile>
#include <QString>

class QImage;
class QTextStream;

// Saves replace their file only once everything is written: they write a temporary file in the same
// folder and rename it over the old one, so a full disk or a failed write leaves the old file as it was.
// Every save goes through QSaveFile, so all of them follow one rule for the target: a symbolic link is
// written through to its target, a file the user may not write and a directory are refused.

// Ends a text save begun on file (opened by the caller) with out over it: flushes the stream and
// replaces the target when every byte reached the file; otherwise drops what was written. True when
// the target was replaced.
bool commitTextSave(QSaveFile& file, QTextStream& out);

// The image in the format that fileName's suffix names. False, the old file untouched, when the
// format cannot be written, the image is null or the file cannot be written whole.
bool saveImageFile(const QImage& image, const QString& fileName);

// A save for a writer that takes a file descriptor (libtiff): the descriptor is that of the temporary
// file, which the destructor removes unless commit succeeded.
class DescriptorSave {
public:
    explicit DescriptorSave(const QString& target);
    DescriptorSave(const DescriptorSave&) = delete;
    DescriptorSave& operator=(const DescriptorSave&) = delete;

    // A descriptor of its own for the writer to close, -1 when the target cannot be written.
    int takeDescriptor();
    // Renames the finished temporary file over the target in one step; false leaves the target as it was.
    bool commit();

private:
    QSaveFile file;
};

#endif
