#ifndef CORE_FILENAMES_H
#define CORE_FILENAMES_H

#include <QString>

// Whether fname names a directory rather than a file: an empty name, one ending in a separator, "." or
// "..", or the name of an existing directory (or a link to one).
bool namesDirectory(const QString& fname);

// The builders below return a name that names a directory as it stands (made absolute), so that every
// save whose file names are built from it refuses it as it refuses any directory, instead of writing
// "-T.dat" or ".emp" inside or beside it.

// Absolute path of base + "." + ext in fname's directory: ext is fname's own suffix, or
// suffix (given without a dot) when fname has none.
QString fileNameWithSuffix(const QString& fname, const QString& suffix);

// Absolute path of base + "-" + tag + "." + ext in fname's directory; ext may be empty,
// leaving a trailing "." that fileNameWithSuffix later fills.
QString fileNameWithTag(const QString& fname, const QString& tag);

#endif
