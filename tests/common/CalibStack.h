#ifndef TESTS_COMMON_CALIBSTACK_H
#define TESTS_COMMON_CALIBSTACK_H

// The energy calibration's small stack and standard. Four 9 x 3 frames for 7000, 7010, 7020 and
// 7030 eV, no I0: the columns 0-2, 3-5 and 6-8 drop from 1000 to 100 after frame 0, 1 and 2, so with
// half widths 1 the three blocks' mu t = -ln(I1 sum) steps up there and their half-level energies
// are 7005, 7015 and 7025 eV. The standard steps at 7015 eV, the middle block's edge.

#include "core/TiffWriter.h"

#include <QDir>
#include <QStringList>
#include <QVector>

// dir/<prefix>0.tif .. <prefix>3.tif; empty when a frame cannot be written.
inline QStringList writeCalibFrames(const QDir& dir, const QString& prefix)
{
    QStringList names;
    for (int k = 0; k < 4; ++k) {
        QVector<quint16> samples(9 * 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                samples[x + 9 * y] = k > x / 3 ? 100 : 1000;
        names << dir.filePath(QStringLiteral("%1%2.tif").arg(prefix).arg(k));
        if (!TiffWriter().write16(names.last(), 9, 3, samples.constData()))
            return QStringList();
    }
    return names;
}

inline const char calibStandard[] = "7000 0\n7010 0\n7020 1\n7030 1\n";

#endif
