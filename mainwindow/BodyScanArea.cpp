// The block walk shared by every area analysis, and what their starts share: one run at a time,
// none while a load of the stacks is still arriving.
#include "mainwindow/Body.h"

#include "analysis/AreaRun.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "mainwindow/MappingRuns.h"

#include <QDebug>

bool Body::setupScanArea(ScanIter& it) const
{
    if (i1Frames.isEmpty())
        return false;
    const TiffData* first = i1Frames.first();
    const QRectF area = dispA->areaSelected ? dispA->selectedArea : dispA->viewW;
    // ScanIter takes the half widths' magnitude, as the cursor block does.
    it.setup(static_cast<int>(first->width), static_cast<int>(first->height), halfWidthX(), halfWidthY(), area, -1, -1);
    return true;
}

BlockStack Body::blockStack() const { return BlockStack(i1Frames, i0Frames, imgWidth, imgHeight, FluoType->isChecked()); }

bool Body::areaRuns() const { return run && run->isRunning(); }

bool Body::mappingRuns() const { return areaRuns() && qobject_cast<MappingRun*>(run); }

bool Body::refuseWhileAreaRuns(const char* what) const
{
    if (!areaRuns())
        return false;
    qDebug() << "An area analysis is running: no" << what << "until it ends";
    return true;
}

bool Body::refuseRun(const char* what, const Completion& done) const
{
    if (refuseWhileAreaRuns(what)) {
        done.fire(Completion::End::Refused);
        return true;
    }
    // A run started now would read the frames arrived so far and miss the rest.
    if (i1Side.isLoading() || i0Side.isLoading()) {
        qDebug() << "A load is running: no" << what << "until it ends";
        done.fire(Completion::End::Refused);
        return true;
    }
    return false;
}

void Body::adoptRun(AreaRun* r)
{
    // The last run may be answering: it goes once it has returned.
    if (run)
        run->deleteLater();
    run = r;
}

bool Body::stopRunOf(const QMetaObject& kind, const Completion& done)
{
    if (!areaRuns() || !run->metaObject()->inherits(&kind))
        return false;
    run->stop();
    qDebug() << "Area analysis stopped";
    done.fire();
    return true;
}
