#include "mainwindow/CalibRun.h"

#include "analysis/CalibAreaWork.h"
#include "core/Analyzed2DRes.h"
#include "core/Log.h"
#include "mainwindow/CalibCtrl.h"
#include "widgets/ImgDispA.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <utility>

CalibRun::CalibRun(Analyzed2DRes& shiftMap, CalibCtrl* panel_, ImgDispA* display_, QObject* parent)
    : AreaRun(parent)
    , map(shiftMap)
    , panel(panel_)
    , display(display_)
{
}

void CalibRun::start(const ScanIter& walk, std::shared_ptr<const CalibAreaWork> work, Completion done)
{
    logMsg(QStringLiteral("Start Calibration"));
    map.resetArea(walk);
    shifts.clear();
    per = work->outputs();
    run(walk, std::move(work), std::move(done));
}

void CalibRun::takeRow(ScanIter at, const QVector<double>& values, bool)
{
    // A line per row after the first, as the rows begin.
    if (at.cy != at.cyFirst)
        qDebug() << "progress" << at.rowProgress();
    // A block whose centre lies outside the image has no spectrum: its "shift" would be minus the
    // standard's edge energy, written into the image pixels it overlaps, so it is left out.
    const int n = at.blocksPerRow();
    for (int b = 0; b < n && (b + 1) * per <= values.size(); ++b, at.cx += at.xstep) {
        const double* v = values.constData() + b * per;
        if (!CalibAreaWork::hasSpectrum(v))
            continue;
        const double s = CalibAreaWork::shift(v);
        map.setData(at.cx, at.cy, at.xw, at.yw, s);
        shifts.append(s);
    }
}

Completion::End CalibRun::finish()
{
    const QVector<double> values = std::exchange(shifts, QVector<double>());
    double minV = std::numeric_limits<double>::quiet_NaN();
    double maxV = minV;
    for (int i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (i == 0 || v < minV)
            minV = v;
        if (i == 0 || v > maxV)
            maxV = v;
    }
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = values.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : sum / values.size();
    double sq = 0;
    for (double v : values)
        sq += (v - mean) * (v - mean);
    const double sigma = values.isEmpty() ? mean : std::sqrt(sq / values.size());
    // No block centre in the image: no statistics, shown as empty fields rather than "nan".
    auto stat = [&values](double v) { return values.isEmpty() ? QString() : QString::number(v, 'g', 6); };
    panel->DEMin->setText(stat(minV));
    panel->DEMax->setText(stat(maxV));
    panel->DEAvr->setText(stat(mean));
    panel->DESigma->setText(stat(sigma));

    map.genImg();
    display->update();
    logMsg(QStringLiteral("End Calibration   "));
    return Completion::End::Done;
}
