// The main window's side of the image alignment: frames to the panel, shifts into the frames.
#include "mainwindow/Body.h"

#include "core/TiffData.h"
#include "mainwindow/SelectDataFiles.h"

#include <QDebug>

namespace {

// The I1 frame the I1 file selector designates, or none.
TiffData* selectedFrame(const QVector<TiffData*>& frames, const SelectDataFiles* panel)
{
    const int i = panel->Selected->currentIndex();
    return (i >= 0 && i < frames.count()) ? frames[i] : nullptr;
}

} // namespace

void Body::setupImgProcBridge()
{
    connect(ShowImgProc, &QPushButton::clicked, &imgProc, &QWidget::show);
    connect(&imgProc, &ImgProc::askGiveData, this, &Body::giveProcData);
    connect(&imgProc, &ImgProc::imgShift, this, &Body::setImgShift);
    connect(&imgProc, &ImgProc::askClearAllShifts, this, &Body::clearAllShifts);
}

void Body::giveProcData()
{
    if (i1Frames.isEmpty())
        return;
    imgProc.setData(selectedFrame(i1Frames, SelectI1Files));
}

// A shift takes effect when the frame's samples are next read; nothing is redrawn here. It belongs
// to the frame the panel's images were made from, and only an I1 frame takes one; before any
// hand-over a typed shift goes to the selected I1 frame.
void Body::setImgShift(int dx, int dy)
{
    TiffData* frame = imgProc.edgeImage ? imgProc.sourceFrame : selectedFrame(i1Frames, SelectI1Files);
    if (!frame || !i1Frames.contains(frame)) {
        qDebug() << "The shift is stored only into the I1 frame it was found for: not stored";
        return;
    }
    if (refuseWhileAreaRuns("shift"))
        return;
    frame->shiftX = dx;
    frame->shiftY = dy;
}

void Body::clearAllShifts()
{
    if (refuseWhileAreaRuns("shift"))
        return;
    for (TiffData* frame : i1Frames)
        frame->shiftX = frame->shiftY = 0;
}
