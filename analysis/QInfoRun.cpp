#include "analysis/QInfoRun.h"

#include "analysis/QInfoAreaWork.h"
#include "core/SafeSave.h"

#include <QDateTime>
#include <QDebug>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <utility>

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

// The items as a debug line writes them.
template <class... T> QString debugText(const T&... items)
{
    QString text;
    {
        QDebug d(&text);
        (d << ... << items);
    }
    return text.trimmed();
}

} // namespace

QInfoRun::QInfoRun(QObject* parent)
    : AreaRun(parent)
{
}

void QInfoRun::start(const ScanIter* walk, std::shared_ptr<const QInfoAreaWork> work, Completion done)
{
    // The words are quoted so that the date-time pattern does not read their letters as fields.
    qDebug().noquote() << now(QStringLiteral("'Start' : yy/MM/dd hh:mm:ss.zzz"));
    rows.clear();
    if (!walk) {
        endAtOnce(std::move(done));
        return;
    }
    scan = *walk;
    run(scan, std::move(work), std::move(done));
}

void QInfoRun::takeRow(ScanIter at, const QVector<double>& row, bool)
{
    if (at.cy != at.cyFirst)
        qDebug().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("%1 yy/MM/dd hh:mm:ss.zzz")).arg(at.cy);
    rows.append(row);
}

namespace {

// The points and statistics of a collection's values over walk into "qinfo.dat"; the debug lines
// into log, for the window's thread to write. A collection stopped before the file is complete
// leaves an old file as it was.
Completion::End writeQInfo(const QVector<QVector<double>>& rows, ScanIter it, const std::atomic<bool>& cancelled, QStringList& log)
{
    QVector<QInfoPoint> points;
    QInfoStat maxE;
    QInfoStat maxMutJ; // maxMutOverPost / jump; a jump of 0 enters as it comes out
    const int per = QInfoAreaWork::perBlock;
    it.restart();
    bool newRow = false;
    bool more = true;
    for (int r = 0; more && r < rows.size(); ++r) {
        const QVector<double>& values = rows[r];
        for (int k = 0; more && (k + 1) * per <= values.size(); ++k) {
            const double* v = values.constData() + k * per;
            // A centre outside the image has no spectrum; its empty analysis would enter the
            // statistics as an edge at 0 eV.
            if (QInfoAreaWork::hasSpectrum(v)) {
                const QInfoPoint p { double(it.cx), double(it.cy), QInfoAreaWork::e0(v), QInfoAreaWork::jump(v), QInfoAreaWork::peakE(v),
                    QInfoAreaWork::peakY(v), QInfoAreaWork::peakAbovePost(v) };
                points.append(p);
                maxE.add(p.maxE);
                maxMutJ.add(p.maxMutOverPost / p.jump);
            }
            more = it.next(&newRow);
        }
    }

    log << now(QStringLiteral("'End' : yy/MM/dd hh:mm:ss.zzz"));
    maxE.finish();
    maxMutJ.finish();
    log << debugText("maxE", maxE.min, maxE.max, maxE.average, maxE.spread);
    log << debugText("maxMutJ", maxMutJ.min, maxMutJ.max, maxMutJ.average, maxMutJ.spread);

    const QString name = QStringLiteral("qinfo.dat");
    SaveFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        log << debugText("Can't open", name);
        return Completion::End::Failed;
    }
    QTextStream out(&f);
    out << "# maxE " << maxE.min << " " << maxE.max << " " << maxE.average << " " << maxE.spread << "\n";
    out << "# maxMutJ " << maxMutJ.min << " " << maxMutJ.max << " " << maxMutJ.average << " " << maxMutJ.spread << "\n";
    for (const QInfoPoint& p : points)
        out << p.maxE << "\t" << p.maxMut << "\t" << p.maxMutOverPost << "\t" << p.jump << "\t" << p.midE << "\t" << p.x << "\t" << p.y << "\n";
    if (cancelled)
        return Completion::End::Stopped;
    if (!commitTextSave(f, out)) {
        log << debugText("Can't write", name);
        return Completion::End::Failed;
    }
    return Completion::End::Done;
}

} // namespace

// Collecting, formatting and writing a million blocks' lines takes seconds: off the window's thread.
Completion::End QInfoRun::finish()
{
    const auto log = std::make_shared<QStringList>();
    const QVector<QVector<double>> all = std::exchange(rows, QVector<QVector<double>>());
    const ScanIter walk = scan;
    endAside([all, walk, log](const std::atomic<bool>& cancelled) { return writeQInfo(all, walk, cancelled, *log); },
        [log] {
            for (const QString& line : qAsConst(*log))
                qDebug().noquote() << line;
        });
    return Completion::End::Done;
}
