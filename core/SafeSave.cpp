#include "core/SafeSave.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <unistd.h>

namespace {

// QSaveFile::commit flushes its buffer too, but takes a write cut short by a full disk for success;
// QFileDevice::flush does not.
bool commitSaveFile(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // The temporary file goes with the QSaveFile.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool commitTextSave(QSaveFile& file, QTextStream& out)
{
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file);
}

bool saveImageFile(const QImage& image, const QString& fileName)
{
    // Given a device instead of a name, the writer no longer sees the suffix.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (image.isNull() || format.isEmpty())
        return false;
    // Encoded in memory first: Qt's TIFF handler ignores a failed write to its device, so a file
    // cut short by a full disk would pass for complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.constData()))
        return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return commitSaveFile(f);
}

DescriptorSave::DescriptorSave(const QString& target)
    : file(target)
{
    file.open(QIODevice::WriteOnly);
}

int DescriptorSave::takeDescriptor()
{
    const int fd = file.isOpen() ? file.handle() : -1;
    return fd < 0 ? -1 : ::dup(fd);
}

bool DescriptorSave::commit() { return file.isOpen() && commitSaveFile(file); }
