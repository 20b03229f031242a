// The main window's side of the energy calibration: the standard copy, the block-by-block energy-shift
// map, its deglitching and clearing, and the energy-map file.
#include "mainwindow/Body.h"

#include "analysis/CalibAreaWork.h"
#include "core/FileNames.h"
#include "core/InputFile.h"
#include "core/Log.h"
#include "core/SafeSave.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/CalibRun.h"
#include "mainwindow/EnergyMapFile.h"
#include "mainwindow/Units.h"
#include "widgets/Kurvex.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <limits>

void Body::setupCalibration()
{
    eShiftMap.setNo(0);
    calibCtrl = new CalibCtrl(nullptr);
    connect(OpenCalibCtrl, &QPushButton::clicked, calibCtrl, &QWidget::show);
    connect(calibCtrl, &CalibCtrl::newStdFileLoaded, this, &Body::newStdFile);
    connect(calibCtrl, &CalibCtrl::execCalibration, this, [this] { execCalibration(); });
    connect(ShowShiftMap, &QRadioButton::toggled, this, &Body::showShiftMap);
    connect(calibCtrl, &CalibCtrl::saveEMap, this, &Body::saveEMap);
    connect(calibCtrl, &CalibCtrl::loadEMap, this, &Body::loadEMap);
    connect(calibCtrl, &CalibCtrl::clearMap, this, &Body::clearShiftMap);
    connect(NormalizeEShift, &QPushButton::clicked, this, &Body::normalizeEShift);
    dispA->showOverlayer = ShowShiftMap->isChecked();
}

bool Body::targetVictoreen() const { return calibCtrl->TargetBGVictreen->isChecked(); }

void Body::newStdFile()
{
    if (!calibCtrl->stdSpectrum)
        return;
    spectrumPlot->reference = *calibCtrl->stdSpectrum;
    stdSpectrum = *calibCtrl->stdSpectrum;
}

void Body::execCalibration(Completion done)
{
    if (stopRunOf(CalibRun::staticMetaObject, done))
        return;
    if (refuseRun("calibration", done))
        return;
    if (i1Frames.isEmpty()) {
        done.fire();
        return;
    }
    // The same walk as every other area analysis: the selection, else the view window.
    setupScanArea(calibScan);
    auto* r = new CalibRun(eShiftMap, calibCtrl, dispA, this);
    adoptRun(r);
    r->start(calibScan, std::make_shared<CalibAreaWork>(blockStack(), stdSpectrum.halfLevelEnergy(0.5, 0)), done);
}

void Body::clearShiftMap() { eShiftMap.clear(); }

void Body::normalizeEShift()
{
    logMsg(QStringLiteral("Start Normalize E Shift"));
    eShiftMap.deglitch2(40.0);
    eShiftMap.copyProc2Data();
    eShiftMap.genImg();
    dispA->update();
    logMsg(QStringLiteral("End Normalize E Shift  "));
}

bool Body::saveEMap(QString fname)
{
    const QString name = fileNameWithSuffix(fname, QStringLiteral("emp"));
    SaveFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can not open" << name;
        return false;
    }
    EMapWriteInfo info;
    info.recorded = QDateTime::currentDateTime();
    info.spacing = calibCtrl->getD();
    // The edge the map's shifts belong to: the standard's, else the one the map was read at, unless a
    // calibration or "Clear Map" has replaced the values read since. Without either every angle would
    // be written as 0 at edge 0, a file no reader takes back.
    const double stdEdge = stdSpectrum.size() > 0 ? stdSpectrum.halfLevelEnergy(0.5, 0) : 0;
    const bool mapAsRead = eShiftMap.resets == eShiftMapReadResets;
    info.stdEdgeEnergy = stdEdge > 0 ? stdEdge : mapAsRead ? eShiftMapReadEdge : 0;
    if (!(info.stdEdgeEnergy > 0) || !std::isfinite(info.stdEdgeEnergy) || Units::braggAngle(info.stdEdgeEnergy, info.spacing) == -1) {
        qDebug() << "No edge energy to record the energy map at :" << info.stdEdgeEnergy << name;
        return false;
    }
    info.stdFileName = calibCtrl->SelectStd->Selected->text();
    QTextStream out(&f);
    logMsg(QStringLiteral("EMap Write Start : "));
    const bool complete = writeEMap(out, info, calibScan, eShiftMap);
    logMsg(QStringLiteral("EMap Write End   : "));
    // Not committed, the temporary file goes with f and an old file of that name stays.
    if (!complete || !commitTextSave(f, out)) {
        qDebug() << "Can not write" << name;
        return false;
    }
    return true;
}

EMPHeader Body::loadEMapHeader(QTextStream& in) { return readEMapHeader(in); }

bool Body::loadEMap(QString fname)
{
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::energyMapBytes)) {
        qDebug() << "Can not open" << fname;
        return false;
    }
    QTextStream in(&f);
    const EMPHeader hdr = loadEMapHeader(in);
    // An empty or negative size or a spacing that is no length cannot describe a map; an empty one
    // would still give the image its declared height (or width) to save row by row.
    if (!hdr.valid || hdr.width <= 0 || hdr.height <= 0 || !(hdr.spacing > 0) || !std::isfinite(hdr.spacing)) {
        qDebug() << "Invalid Energy Map Data File : " << fname;
        return false;
    }
    // Every later walk of the map (NES) visits the file's area block by block.
    if (!emapAreaFits(hdr)) {
        qDebug() << "Invalid Energy Map Data File : " << fname;
        qDebug() << "Energy map area out of the map :" << hdr.areaX0 << hdr.areaX1 << hdr.areaY0 << hdr.areaY1 << "on" << hdr.width << "x" << hdr.height;
        return false;
    }
    if (hdr.width != imgWidth || hdr.height != imgHeight) {
        if (imgWidth >= 0 || imgHeight >= 0) {
            qDebug() << QStringLiteral("Loading Energy Map size : %1 x %2 : is not matched to the current image size : %3 x %4")
                            .arg(hdr.width)
                            .arg(hdr.height)
                            .arg(imgWidth)
                            .arg(imgHeight);
            return false;
        }
    }
    const double panelE0 = calibCtrl->getEdgeEV();
    const double e0 = panelE0 > 0 ? panelE0 : hdr.stdEdgeEnergy;
    const double d = hdr.spacing;
    const double theta0 = Units::braggAngle(e0, d);
    // Without a Bragg angle for the edge energy every angle would turn into a shift of keV.
    if (!(e0 > 0) || !std::isfinite(e0) || theta0 == -1) {
        qDebug() << "Invalid Energy Map Data File : " << fname;
        qDebug() << "Edge energy out of the crystal's range :" << e0 << d;
        return false;
    }
    logMsg(QStringLiteral("Start Reading EMP file "));

    // The numbers are read in full before anything is replaced: a short or damaged file leaves the
    // loaded map as it was.
    QVector<double> values; // the angle offsets, then their shifts
    qint64 missing = 0;
    switch (readEMapAngles(in, qint64(hdr.width) * hdr.height, values, &missing)) {
    case EMapValues::Complete:
        break;
    case EMapValues::RunOut:
        qDebug() << "run out!" << missing;
        qDebug() << "Invalid Energy Map Data File : " << fname;
        return false;
    case EMapValues::NotANumber:
        qDebug() << "Invalid Energy Map Data File : " << fname;
        return false;
    }
    qint64 bad = 0;
    if (!emapShiftsOfAngles(values, theta0, e0, d, &bad)) {
        qDebug() << "Invalid Energy Map Data File : " << fname;
        qDebug() << "Energy map value without a shift at" << bad % qMax(hdr.width, 1) << bad / qMax(hdr.width, 1);
        return false;
    }

    if (imgWidth < 0 && imgHeight < 0) {
        imgWidth = hdr.width;
        imgHeight = hdr.height;
    }
    calibScan.setup(hdr.width, hdr.height, hdr.binHalfWidth, hdr.binHalfHeight,
        QRectF(hdr.areaX0, hdr.areaY0, double(hdr.areaX1) - hdr.areaX0, double(hdr.areaY1) - hdr.areaY0), -1, -1);
    eShiftMap.resetArea(calibScan);
    int k = 0;
    for (int i = 0; i < hdr.height; ++i)
        for (int j = 0; j < hdr.width; ++j)
            eShiftMap.setData(j, i, 0, 0, values[k++]);
    eShiftMapReadEdge = e0;
    eShiftMapReadResets = eShiftMap.resets;
    eShiftMap.genImg();
    dispA->update();
    logMsg(QStringLiteral("End Reading EMP file   "));
    return true;
}
