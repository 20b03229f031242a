#ifndef CORE_SAFESAVE_H
#define CORE_SAFESAVE_H

#include <QString>

class QImage;
class QSaveFile;
class QTextStream;

// Saves replace their file only once everything is written: they write a temporary file in the same
// folder and rename it over the old one, so a full disk or a failed write leaves the old file as it was.

// Ends a text save begun on file (opened by the caller) with out over it: flushes the stream and
// replaces the target when every byte reached the file; otherwise drops what was written. True when
// the target was replaced.
bool commitTextSave(QSaveFile& file, QTextStream& out);

// The image in the format that fileName's suffix names. False, the old file untouched, when the
// format cannot be written, the image is null or the file cannot be written whole.
bool saveImageFile(const QImage& image, const QString& fileName);

// A temporary name for a writer that names its own file (libtiff): made in target's folder, removed
// again by the destructor unless replaceTarget succeeded.
class TempSibling {
public:
    explicit TempSibling(const QString& target);
    ~TempSibling();
    TempSibling(const TempSibling&) = delete;
    TempSibling& operator=(const TempSibling&) = delete;

    // Empty when no temporary file could be made in the folder.
    QString name() const { return tempName; }
    // Renames the finished temporary file over the target in one step; false leaves the target as it was.
    bool replaceTarget();

private:
    QString targetName;
    QString tempName;
};

#endif
