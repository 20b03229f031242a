#include "core/SafeSave.h"

#include "core/FileNames.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

SaveFile::SaveFile(const QString& targetName)
    : target(targetName)
{
}

SaveFile::~SaveFile() { cancelWriting(); }

bool SaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly))
        return false;
    if (namesDirectory(target))
        return false;
    QFileInfo fi(target);
    // A chain of links leads to the file written; a loop leads nowhere.
    for (int depth = 0; fi.isSymLink(); ++depth) {
        if (depth == 40)
            return false;
        fi.setFile(fi.symLinkTarget());
    }
    if (fi.isDir() || (fi.exists() && !fi.isWritable()))
        return false;
    finalName = fi.absoluteFilePath();
    QTemporaryFile reserve(fi.absolutePath() + QStringLiteral("/.save-XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return false;
    setFileName(reserve.fileName());
    reserve.close();
    if (!QFile::open(mode | Truncate)) {
        QFile::remove(fileName());
        setFileName(QString());
        return false;
    }
    return true;
}

bool SaveFile::commit()
{
    if (!isOpen())
        return false;
    // A write cut short by a full disk shows in the flush of what is buffered, or in the error left.
    if (!flush() || error() != NoError) {
        cancelWriting();
        return false;
    }
    close();
    if (error() != NoError) {
        cancelWriting();
        return false;
    }
    // The temporary file is private to its owner; the result gets the old file's permissions, or
    // those of a plain new file. A file left private loses nothing, so a failure here is no failed save.
    const Permissions plain = ReadOwner | WriteOwner | ReadUser | WriteUser | ReadGroup | ReadOther;
    setPermissions(QFile::exists(finalName) ? QFile::permissions(finalName) : plain);
    // QFile::rename does not replace an existing file; the C library's rename does, in one step.
    if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(finalName).constData()) != 0) {
        cancelWriting();
        return false;
    }
    setFileName(QString());
    return true;
}

void SaveFile::cancelWriting()
{
    close();
    if (!fileName().isEmpty())
        QFile::remove(fileName());
    setFileName(QString());
}

bool commitTextSave(SaveFile& file, QTextStream& out)
{
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    SaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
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
