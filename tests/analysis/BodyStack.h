#ifndef TESTS_ANALYSIS_BODYSTACK_H
#define TESTS_ANALYSIS_BODYSTACK_H

// Loads a synthetic I1 stack into the main window through its real loader: `frames` holds one
// row-major width x height sample list per frame, the energies run from e0 in steps of de eV.

#include "core/LoadTiff.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QVector>

// True once the whole stack is loaded and shown with the view window on the whole image.
inline bool loadStack(Body& body, const QDir& dir, int width, int height, double e0, double de, const QVector<QVector<quint16>>& frames)
{
    SelectDataFiles* panel = body.SelectI1Files;
    panel->setEngByCalc(true);
    panel->setEvenInEng(true);
    panel->setDispUnit(0);
    panel->setEngCalcStart(e0);
    panel->setEngCalcDelta(de);
    static int serial = 0;
    QStringList names;
    for (const QVector<quint16>& samples : frames) {
        if (samples.size() != width * height)
            return false;
        names << dir.filePath(QStringLiteral("stack%1.tif").arg(serial++));
        if (!TiffWriter().write16(names.last(), width, height, samples.constData()))
            return false;
    }
    // The loader ends in its own thread; a relay in this thread turns that into a signal the spy
    // can wait for (a plain QObject, so that the header needs no meta-object code).
    QObject relay;
    QObject::connect(
        body.i1Loader, &LoadTiff::finishLoadFiles, &relay, [&relay] { relay.setObjectName(QStringLiteral("loaded")); }, Qt::QueuedConnection);
    QSignalSpy ended(&relay, &QObject::objectNameChanged);
    body.readI1Files(names, true);
    if (!ended.wait(20000))
        return false;
    body.showData(0);
    return body.i1Frames.size() == frames.size() && body.dispA->viewW == QRectF(0, 0, width, height);
}

#endif
