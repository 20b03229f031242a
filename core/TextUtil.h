#ifndef CORE_TEXTUTIL_H
#define CORE_TEXTUTIL_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when s begins with head (case-sensitive); an empty head gives true.
bool startsWith(const QString& s, const QString& head);

// The text after the first keyword.length() characters, simplified and split at the
// blank; an empty remainder gives one empty item.
QStringList argsAfter(const QString& line, const QString& keyword);

// The bytes after key up to the first delim at or after the key (or the end of buf),
// read as UTF-8 up to a zero byte; def when key is absent.
QString valueOfKey(const QByteArray& buf, const QString& key, const char& delim, const QString& def);

// A number as the program writes it into fields, logs and files: six significant digits.
QString numberText(double v);

// Commas between groups of three digits of the integer part (before the first "."),
// a leading minus sign not counted.
QString withThousandsSep(QString s);

#endif
