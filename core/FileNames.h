#ifndef CORE_FILENAMES_H
#define CORE_FILENAMES_H

#include <QString>

// Absolute path of base + "." + ext in fname's directory: ext is fname's own suffix, or
// suffix (given without a dot) when fname has none.
QString fileNameWithSuffix(const QString& fname, const QString& suffix);

// Absolute path of base + "-" + tag + "." + ext in fname's directory; ext may be empty,
// leaving a trailing "." that fileNameWithSuffix later fills.
QString fileNameWithTag(const QString& fname, const QString& tag);

#endif
