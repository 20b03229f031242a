#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString fileNameWithSuffix(const QString& fname, const QString& suffix)
{
    const QFileInfo fi(fname);
    const QString ext = fi.suffix().isEmpty() ? suffix : fi.suffix();
    return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + "." + ext);
}

QString fileNameWithTag(const QString& fname, const QString& tag)
{
    const QFileInfo fi(fname);
    return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + "-" + tag + "." + fi.suffix());
}
