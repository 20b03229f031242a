#include "core/InputFile.h"

#include <QDebug>
#include <QFileInfo>

bool openInputFile(QFile& file, QIODevice::OpenMode mode, qint64 maxBytes)
{
    const QFileInfo info(file.fileName());
    // Checked before the open, which would already block on a FIFO.
    if (info.exists() && !info.isFile()) {
        qDebug() << "Not a regular file" << file.fileName();
        return false;
    }
    if (!file.open(mode))
        return false;
    // Checked on the open file as well: the name may have been replaced in between.
    if (!file.isSequential() && file.size() <= maxBytes)
        return true;
    if (file.isSequential())
        qDebug() << "Not a regular file" << file.fileName();
    else
        qDebug() << "File too large" << file.fileName() << file.size() << "bytes, at most" << maxBytes;
    file.close();
    return false;
}
