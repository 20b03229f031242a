#include "core/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>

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
    if (image.isNull())
        return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Given a device instead of a name, the writer no longer sees the suffix.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format.isEmpty() || !image.save(&f, format.constData())) {
        f.cancelWriting();
        return false;
    }
    return commitSaveFile(f);
}

TempSibling::TempSibling(const QString& target)
    : targetName(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo fi(targetName);
    QTemporaryFile reserve(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (reserve.open())
        tempName = reserve.fileName();
}

TempSibling::~TempSibling()
{
    if (!tempName.isEmpty())
        QFile::remove(tempName);
}

bool TempSibling::replaceTarget()
{
    if (tempName.isEmpty())
        return false;
    // The reserved file is private to its owner; the result gets the old file's permissions, or
    // those of a plain new file.
    const QFileDevice::Permissions plain
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(tempName, QFile::exists(targetName) ? QFile::permissions(targetName) : plain);
    // QFile::rename does not replace an existing file; the C library's rename does, in one step.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(targetName).constData()) != 0)
        return false;
    tempName.clear();
    return true;
}
