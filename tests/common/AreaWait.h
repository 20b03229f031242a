#ifndef TESTS_COMMON_AREAWAIT_H
#define TESTS_COMMON_AREAWAIT_H

// Waits until the main window's running area analysis, if any, has ended and been recorded.

#include "analysis/AreaEngine.h"
#include "mainwindow/Body.h"

#include <QSignalSpy>

inline bool waitForArea(Body& body, int ms = 20000)
{
    QSignalSpy finished(body.areaEngine, &AreaEngine::finished);
    return !body.areaEngine->isRunning() || finished.wait(ms);
}

#endif
