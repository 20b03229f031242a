// The Q-info collection: edge energy, jump and highest point of every block's spectrum over the
// analysis area, with summary statistics, written to "qinfo.dat" in the working directory.
#include "mainwindow/Body.h"

#include "analysis/Analyzer2.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"
#include "core/XafsSpectrum.h"

#include <QDateTime>
#include <QDebug>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <cmath>

namespace {

struct QInfoPoint {
    double x, y; // block centre, whole pixels
    double midE; // e0, eV
    double jump;
    double maxE; // energy of the highest point, eV
    double maxMut;
    double maxMutOverPost;
};

// Values are kept so that the spread is taken about the final average, not accumulated.
struct QInfoStat {
    QVector<double> values;
    double min = 1e300;
    double max = -1e300;
    double sum = 0;
    double average = 0;
    double spread = 0;

    void add(double v)
    {
        values.append(v);
        if (v < min)
            min = v;
        if (v > max)
            max = v;
        sum += v;
    }
    // Population standard deviation; both stay 0 without values.
    void finish()
    {
        const int n = values.size();
        if (n == 0)
            return;
        average = sum / n;
        double sq = 0;
        for (double v : values)
            sq += (v - average) * (v - average);
        spread = std::sqrt(sq / n);
    }
};

QString now(const QString& pattern) { return QDateTime::currentDateTime().toString(pattern); }

} // namespace

void Body::setupQInfoCollector()
{
    analyzer2 = new Analyzer2(nullptr);
    connect(ShowAnalyzer2, &QPushButton::clicked, analyzer2, &QWidget::show);
    connect(analyzer2, &Analyzer2::startCollectQInfo, this, &Body::startCollectQInfo);
}

void Body::startCollectQInfo()
{
    // The words are quoted so that the date-time pattern does not read their letters as fields.
    qDebug().noquote() << now(QStringLiteral("'Start' : yy/MM/dd hh:mm:ss.zzz"));

    QVector<QInfoPoint> points;
    QInfoStat maxE;
    QInfoStat maxMutJ; // maxMutOverPost / jump; a jump of 0 enters as it comes out
    ScanIter it;
    if (setupScanArea(it)) {
        const bool victoreen = targetVictoreen();
        bool newRow = false;
        do {
            if (newRow)
                qDebug().noquote() << now(QStringLiteral("%1 yy/MM/dd hh:mm:ss.zzz")).arg(it.cy);
            const Spectrum s = xafsSpectrumAt(it.cx, it.cy, it.xw, it.yw);
            // A centre outside the image has no spectrum; its empty analysis would enter the
            // statistics as an edge at 0 eV.
            if (s.size() == 0)
                continue;
            const XafsSpectrum xs(s, victoreen, eShiftMap.valueAt(it.cx, it.cy));
            const QInfoPoint p { double(it.cx), double(it.cy), xs.e0, xs.jump, xs.peakE, xs.peakY, xs.peakAbovePost };
            points.append(p);
            maxE.add(p.maxE);
            maxMutJ.add(p.maxMutOverPost / p.jump);
        } while (it.next(&newRow));
    }

    qDebug().noquote() << now(QStringLiteral("'End' : yy/MM/dd hh:mm:ss.zzz"));
    maxE.finish();
    maxMutJ.finish();
    qDebug() << "maxE" << maxE.min << maxE.max << maxE.average << maxE.spread;
    qDebug() << "maxMutJ" << maxMutJ.min << maxMutJ.max << maxMutJ.average << maxMutJ.spread;

    const QString name = QStringLiteral("qinfo.dat");
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << name;
        return;
    }
    QTextStream out(&f);
    out << "# maxE " << maxE.min << " " << maxE.max << " " << maxE.average << " " << maxE.spread << "\n";
    out << "# maxMutJ " << maxMutJ.min << " " << maxMutJ.max << " " << maxMutJ.average << " " << maxMutJ.spread << "\n";
    for (const QInfoPoint& p : points)
        out << p.maxE << "\t" << p.maxMut << "\t" << p.maxMutOverPost << "\t" << p.jump << "\t" << p.midE << "\t" << p.x << "\t" << p.y << "\n";
    if (!commitTextSave(f, out))
        qDebug() << "Can't write" << name;
}
