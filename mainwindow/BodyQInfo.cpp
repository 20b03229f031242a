// The Q-info collection: edge energy, jump and highest point of every block's spectrum over the
// analysis area (computed by the area engine), with summary statistics, written to "qinfo.dat" in
// the working directory.
#include "mainwindow/Body.h"

#include "analysis/Analyzer2.h"
#include "analysis/QInfoAreaWork.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"
#include "core/XafsSpectrum.h"

#include <QDateTime>
#include <QDebug>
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
    if (stopAreaRunOf(AreaRun::QInfo))
        return;
    if (refuseWhileAreaRuns("Q-info collection"))
        return;
    // The words are quoted so that the date-time pattern does not read their letters as fields.
    qDebug().noquote() << now(QStringLiteral("'Start' : yy/MM/dd hh:mm:ss.zzz"));
    qInfoValues.clear();
    if (!setupScanArea(qInfoScan)) {
        finishQInfo();
        return;
    }
    startAreaRun(AreaRun::QInfo, qInfoScan, std::make_shared<QInfoAreaWork>(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen()));
}

void Body::finishQInfo()
{
    QVector<QInfoPoint> points;
    QInfoStat maxE;
    QInfoStat maxMutJ; // maxMutOverPost / jump; a jump of 0 enters as it comes out
    const int per = 6;
    ScanIter it = qInfoScan;
    it.restart();
    bool newRow = false;
    for (int k = 0; (k + 1) * per <= qInfoValues.size(); ++k) {
        const double* v = qInfoValues.constData() + k * per;
        // A centre outside the image has no spectrum; its empty analysis would enter the
        // statistics as an edge at 0 eV.
        if (v[0] != 0) {
            const QInfoPoint p { double(it.cx), double(it.cy), v[1], v[2], v[3], v[4], v[5] };
            points.append(p);
            maxE.add(p.maxE);
            maxMutJ.add(p.maxMutOverPost / p.jump);
        }
        if (!it.next(&newRow))
            break;
    }
    qInfoValues.clear();

    qDebug().noquote() << now(QStringLiteral("'End' : yy/MM/dd hh:mm:ss.zzz"));
    maxE.finish();
    maxMutJ.finish();
    qDebug() << "maxE" << maxE.min << maxE.max << maxE.average << maxE.spread;
    qDebug() << "maxMutJ" << maxMutJ.min << maxMutJ.max << maxMutJ.average << maxMutJ.spread;

    const QString name = QStringLiteral("qinfo.dat");
    SaveFile f(name);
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
