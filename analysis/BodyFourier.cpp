// The Fourier correlation: for every component of the transform along the I1 stack, the cosine
// over the analysis area between the first frame's block sums and the component's magnitudes.
#include "mainwindow/Body.h"

#include "core/Log.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"

#include <QDebug>
#include <QVector>

#include <cmath>

void Body::setupFourierButton() { connect(ExecFourierA, &QPushButton::clicked, this, &Body::execFourierA); }

void Body::execFourierA()
{
    if (i1Frames.isEmpty())
        return;
    logMsg(QStringLiteral("2da FA 1:"));
    const int n = i1Frames.count();
    fft.setSize(n);

    // One walk serves every component: each block's transform is taken once, and the sums of each
    // component still run over the blocks in walk order.
    double sgg = 0;
    QVector<double> shh(n, 0.0);
    QVector<double> sgh(n, 0.0);
    ScanIter it;
    setupScanArea(it);
    bool newRow = false;
    do {
        const Spectrum s = rawSpectrumAt(it.cx, it.cy, it.xw, it.yw);
        // A centre outside the image has no sequence; its zero magnitudes against the first
        // frame's partial window sum would pull every cosine down.
        if (s.size() == 0)
            continue;
        const double g = i1Frames.first()->windowSum(it.cx, it.cy, it.xw, it.yw);
        fft.forward(s);
        const double* h = fft.magnitude();
        if (!h)
            return; // the transform's buffers could not be allocated
        sgg += g * g;
        for (int p = 0; p < n; ++p) {
            sgh[p] += g * h[p];
            shh[p] += h[p] * h[p];
        }
    } while (it.next(&newRow));

    for (int p = 0; p < n; ++p)
        qDebug() << "Res" << p << sgg << shh[p] << sgh[p] << sgh[p] / std::sqrt(std::abs(sgg * shh[p]));
}
