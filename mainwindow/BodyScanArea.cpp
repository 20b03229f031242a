// The block walk shared by the mappings, the calibration, the Q-info collection, the Fourier
// correlation and the per-block spectra files, and the glue to the area engine that runs them.
#include "mainwindow/Body.h"

#include "analysis/AreaEngine.h"
#include "core/Log.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "mainwindow/BlockSpectraFile.h"

#include <QDateTime>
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

void Body::setupAreaEngine()
{
    areaEngine = new AreaEngine(this);
    connect(areaEngine, &AreaEngine::rowDone, this, &Body::areaRowDone);
    connect(areaEngine, &AreaEngine::finished, this, &Body::areaRunFinished);
}

BlockStack Body::blockStack() const { return BlockStack(i1Frames, i0Frames, imgWidth, imgHeight, FluoType->isChecked()); }

bool Body::startAreaRun(AreaRun kind, const ScanIter& walk, std::shared_ptr<const AreaWork> work)
{
    if (areaEngine->isRunning())
        return false;
    areaRun = kind;
    areaByBatch = inBatchLine;
    return areaEngine->start(walk, std::move(work));
}

bool Body::stopAreaRunOf(AreaRun kind)
{
    if (areaRun != kind || !areaEngine->isRunning())
        return false;
    const bool byBatch = stopAreaRun();
    qDebug() << "Area analysis stopped";
    answerBatchLine(inBatchLine || byBatch);
    return true;
}

bool Body::stopAreaRun()
{
    areaEngine->stop();
    areaRun = AreaRun::None;
    // A stopped save leaves the old file as it was.
    spectraFile.reset();
    const bool byBatch = areaByBatch;
    areaByBatch = false;
    return byBatch;
}

bool Body::refuseWhileAreaRuns(const char* what)
{
    if (!areaEngine || !areaEngine->isRunning())
        return false;
    qDebug() << "An area analysis is running: no" << what << "until it ends";
    if (inBatchLine)
        logMsg(QStringLiteral("Err: an area analysis is running"));
    return true;
}

bool Body::refuseStackChange()
{
    if (!refuseWhileAreaRuns("load"))
        return false;
    // The load a batch line asked for will not come to end its line.
    if (inBatchLine)
        emit finishBatchExec();
    return true;
}

void Body::areaRowDone(int row, const QVector<double>& values)
{
    ScanIter at = areaEngine->walk();
    at.cy = at.cyFirst + row * at.ystep;
    const bool last = row + 1 >= at.rowCount();
    switch (areaRun) {
    case AreaRun::Lcf:
    case AreaRun::Elems:
        recordMappingRow(at, values, last);
        break;
    case AreaRun::RA:
        recordRARow(at, values);
        break;
    case AreaRun::Calib:
        recordCalibrationRow(at, values);
        break;
    case AreaRun::QInfo:
        if (row > 0)
            qDebug().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("%1 yy/MM/dd hh:mm:ss.zzz")).arg(at.cy);
        qInfoValues += values;
        break;
    case AreaRun::Fourier:
        addFourierRow(values);
        break;
    case AreaRun::Spectra:
        addSpectraRow(at, values);
        break;
    case AreaRun::None:
        break;
    }
}

void Body::areaRunFinished()
{
    const AreaRun kind = areaRun;
    areaRun = AreaRun::None;
    const bool byBatch = areaByBatch;
    areaByBatch = false;
    switch (kind) {
    case AreaRun::Lcf:
    case AreaRun::Elems:
        finishMapping();
        break;
    case AreaRun::RA:
        generateRAResImage();
        break;
    case AreaRun::Calib:
        finishCalibration();
        break;
    case AreaRun::QInfo:
        finishQInfo();
        break;
    case AreaRun::Fourier:
        finishFourier();
        break;
    case AreaRun::Spectra:
        finishBlockSpectra();
        break;
    case AreaRun::None:
        break;
    }
    answerBatchLine(byBatch);
}
