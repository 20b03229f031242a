#ifndef TESTS_COMMON_TEXTFILES_H
#define TESTS_COMMON_TEXTFILES_H

// Small input files written by a test, and the text of the files the program wrote.

#include <QByteArray>
#include <QFile>
#include <QString>

// Replaces the file's contents with bytes; false when it cannot be written whole.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file's text read as Latin-1; "<missing>" when it cannot be read.
inline QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}

#endif
