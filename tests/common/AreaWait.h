#ifndef TESTS_COMMON_AREAWAIT_H
#define TESTS_COMMON_AREAWAIT_H

// Waits until the main window's running area analysis, if any, has ended and been recorded.

#include "analysis/AreaRun.h"
#include "mainwindow/Body.h"

#include <QSignalSpy>

inline bool waitForArea(Body& body, int ms = 20000)
{
    AreaRun* run = body.areaRun();
    if (!run || !run->isRunning())
        return true;
    QSignalSpy ended(run, &AreaRun::ended);
    return ended.wait(ms);
}

#endif
