/*
 * Sets calculated energies and turns the threaded stack loading into a blocking call for tests.
 */
#include "common/StackLoad.h"

#include "common/LoadEnd.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QSignalSpy>

void useEnergySeries(SelectDataFiles* panel, double start, double delta)
{
    panel->setEngByCalc(true);
    panel->setEvenInEng(true);
    panel->setDispUnit(0);
    panel->setEngCalcStart(start);
    panel->setEngCalcDelta(delta);
}

bool readAndWait(Body& body, bool i1, const QStringList& names)
{
    // Relay and spy are connected before reading starts, so an early end is still caught; 20
    // seconds without it gives false.
    LoadEnd end(i1 ? body.i1Stack().loader() : body.i0Stack().loader());
    QSignalSpy ended(&end, &LoadEnd::done);
    if (i1)
        body.readI1Files(names, true);
    else
        body.readI0Files(names, true);
    return ended.wait(20000);
}
