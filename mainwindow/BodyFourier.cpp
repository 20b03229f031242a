// The start of the Fourier correlation (the run: analysis/FourierRun.cpp).
#include "mainwindow/Body.h"

#include "analysis/FourierAreaWork.h"
#include "analysis/FourierRun.h"

void Body::setupFourierButton() { connect(ExecFourierA, &QPushButton::clicked, this, &Body::execFourierA); }

void Body::execFourierA()
{
    const Completion done;
    // A press while a Fourier run is on stops it, and the short-circuit then skips refuseRun, so
    // nothing new starts; without I1 frames no run is built either.
    if (stopRunOf(FourierRun::staticMetaObject, done) || refuseRun("Fourier correlation", done) || i1Frames.isEmpty())
        return;
    ScanIter walk;
    setupScanArea(walk);
    auto* r = new FourierRun(this);
    adoptRun(r);
    r->start(walk, std::make_shared<FourierAreaWork>(blockStack()), done);
}
