#ifndef TESTS_COMMON_FRAMEFILES_H
#define TESTS_COMMON_FRAMEFILES_H

// Small frame files for tests that load stacks through the real loaders.

#include "core/TiffWriter.h"

#include <QFile>
#include <QString>
#include <QVector>

// A 16-bit TIFF of width x height samples, every sample `value`.
inline bool writeFlatFrame(const QString& name, int width, int height, quint16 value)
{
    QVector<quint16> samples(width * height, value);
    return TiffWriter().write16(name, width, height, samples.constData());
}

// A file that no frame reader accepts.
inline bool writeBrokenFrame(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write("not a frame\n") > 0;
}

#endif
