#ifndef MAINWINDOW_CALIBRUN_H
#define MAINWINDOW_CALIBRUN_H

#include "analysis/AreaRun.h"

class Analyzed2DRes;
class CalibAreaWork;
class CalibCtrl;
class ImgDispA;

// The energy calibration: every block's shift against the standard into the energy-shift map, and
// at the end the shifts' statistics into the calibration panel.
class CalibRun : public AreaRun {
    Q_OBJECT
public:
    CalibRun(Analyzed2DRes& shiftMap, CalibCtrl* panel, ImgDispA* display, QObject* parent = nullptr);
    // The map is reset to walk's area first.
    void start(const ScanIter& walk, std::shared_ptr<const CalibAreaWork> work, Completion done);

protected:
    void takeRow(ScanIter at, const QVector<double>& values, bool last) override;
    Completion::End finish() override;

private:
    Analyzed2DRes& map;
    CalibCtrl* panel;
    ImgDispA* display;
    int per = 0; // values per block
    QVector<double> shifts; // of the blocks with a spectrum so far, walk order
};

#endif
