/*
 * Builds absolute output names by splitting a name into base and suffix at its last dot, after
 * namesDirectory has sorted out names that denote a directory.
 */
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

bool namesDirectory(const QString& fname)
{
    const QFileInfo fi(fname);
    const QString last = fi.fileName();
    return last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") || fi.isDir();
}

QString fileNameWithSuffix(const QString& fname, const QString& suffix)
{
    const QFileInfo fi(fname);
    if (namesDirectory(fname))
        return fi.absoluteFilePath();
    const QString ext = fi.suffix().isEmpty() ? suffix : fi.suffix();
    return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + "." + ext);
}

QString fileNameWithTag(const QString& fname, const QString& tag)
{
    const QFileInfo fi(fname);
    if (namesDirectory(fname))
        return fi.absoluteFilePath();
    // With tag "T", "run.dat" gives "run-T.dat" and "a.b.dat" gives "a.b-T.dat".
    return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + "-" + tag + "." + fi.suffix());
}
