// The Fourier correlation: for every component of the transform along the I1 stack, the cosine
// over the analysis area between the first frame's block sums and the component's magnitudes.
// The area engine sums each row; the rows are added here in walk order.
#include "mainwindow/Body.h"

#include "analysis/FourierAreaWork.h"
#include "core/Log.h"
#include "core/ScanIter.h"

#include <QDebug>
#include <QVector>

#include <algorithm>
#include <cmath>

void Body::setupFourierButton() { connect(ExecFourierA, &QPushButton::clicked, this, &Body::execFourierA); }

void Body::execFourierA()
{
    if (stopAreaRunOf(AreaRun::Fourier))
        return;
    if (i1Frames.isEmpty() || refuseWhileAreaRuns("Fourier correlation"))
        return;
    logMsg(QStringLiteral("2da FA 1:"));
    ScanIter it;
    setupScanArea(it);
    fourierSums.clear();
    startAreaRun(AreaRun::Fourier, it, std::make_shared<FourierAreaWork>(blockStack()));
}

void Body::addFourierRow(const QVector<double>& values)
{
    if (fourierSums.isEmpty()) {
        fourierSums = values;
        return;
    }
    // A row whose transform could not be made spoils the whole result.
    fourierSums[0] = std::min(fourierSums[0], values.value(0));
    for (int k = 1; k < fourierSums.size() && k < values.size(); ++k)
        fourierSums[k] += values[k];
}

void Body::finishFourier()
{
    const QVector<double> sums = fourierSums;
    fourierSums.clear();
    const int n = (sums.size() - 2) / 2;
    if (n <= 0 || sums[0] == 0)
        return; // the transform's buffers could not be allocated
    const double sgg = sums[1];
    for (int p = 0; p < n; ++p) {
        const double sgh = sums[2 + p];
        const double shh = sums[2 + n + p];
        qDebug() << "Res" << p << sgg << shh << sgh << sgh / std::sqrt(std::abs(sgg * shh));
    }
}
