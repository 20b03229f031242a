// The block walk shared by the mappings, the Q-info collection, the Fourier correlation and the
// per-block spectra files.
#include "mainwindow/Body.h"

#include "core/ScanIter.h"
#include "core/TiffData.h"

bool Body::setupScanArea(ScanIter& it) const
{
    if (i1Frames.isEmpty())
        return false;
    const TiffData* first = i1Frames.first();
    const QRectF area = dispA->areaSelected ? dispA->selectedArea : dispA->viewW;
    // ScanIter takes the half widths' magnitude, as the cursor block does.
    it.setup(static_cast<int>(first->width), static_cast<int>(first->height), HWidth->text().toInt(), VWidth->text().toInt(), area, -1, -1);
    return true;
}
