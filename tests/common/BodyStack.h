#ifndef TESTS_COMMON_BODYSTACK_H
#define TESTS_COMMON_BODYSTACK_H

// Loads a synthetic I1 stack into the main window through its real loader: `frames` holds one
// row-major width x height sample list per frame, the energies run from e0 in steps of de eV.

#include "common/StackLoad.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"

#include <QDir>
#include <QStringList>
#include <QVector>

#include <functional>

// count frames of width x height at the energies e0, e0 + de, ...; value(x, y, e) gives each
// sample, cut to 16 bits.
inline QVector<QVector<quint16>> framesOf(int width, int height, int count, double e0, double de, const std::function<double(int, int, double)>& value)
{
    QVector<QVector<quint16>> frames;
    for (int k = 0; k < count; ++k) {
        const double e = e0 + de * k;
        QVector<quint16> f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f << static_cast<quint16>(value(x, y, e));
        frames << f;
    }
    return frames;
}

// True once the whole stack is loaded and shown with the view window on the whole image.
inline bool loadStack(Body& body, const QDir& dir, int width, int height, double e0, double de, const QVector<QVector<quint16>>& frames)
{
    useEnergySeries(body.SelectI1Files, e0, de);
    static int serial = 0;
    QStringList names;
    for (const QVector<quint16>& samples : frames) {
        if (samples.size() != width * height)
            return false;
        names << dir.filePath(QStringLiteral("stack%1.tif").arg(serial++));
        if (!TiffWriter().write16(names.last(), width, height, samples.constData()))
            return false;
    }
    if (!readAndWait(body, true, names))
        return false;
    body.showData(0);
    return body.i1Stack().frames().size() == frames.size() && body.dispA->viewW == QRectF(0, 0, width, height);
}

#endif
