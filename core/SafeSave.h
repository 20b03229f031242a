#ifndef CORE_SAFESAVE_H
#define CORE_SAFESAVE_H

#include <QFile>
#include <QString>

class QImage;
class QTextStream;

// Saves replace their file only once everything is written: they write a temporary file in the same
// folder and rename it over the old one, so a full disk or a failed write leaves the old file as it was.
// Every save goes through SaveFile, so all of them follow one rule for the target: a symbolic link is
// written through to its target, a file the user may not write and a directory are refused.

// Opened for writing, the device writes a temporary file beside the target (a short name of its own,
// so a target of the longest name a folder takes still has one); commit renames it over the target,
// which keeps its permissions. Not committed, the temporary file is removed.
class SaveFile : public QFile {
public:
    explicit SaveFile(const QString& target);
    ~SaveFile() override;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // WriteOnly, with Text or not. False when the target names a directory, cannot be written by
    // the user or no temporary file can be made beside it.
    bool open(OpenMode mode) override;
    // True when every byte reached the temporary file and it replaced the target in one step.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

private:
    QString target; // as given
    QString finalName; // the file replaced: the target, or the file a link to it leads to
};

// Ends a text save begun on file (opened by the caller) with out over it: flushes the stream and
// replaces the target when every byte reached the file; otherwise drops what was written. True when
// the target was replaced.
bool commitTextSave(SaveFile& file, QTextStream& out);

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
    bool commit() { return file.commit(); }

private:
    SaveFile file;
};

#endif
