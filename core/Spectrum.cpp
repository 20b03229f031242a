#include "core/Spectrum.h"

#include "core/EnergyWavelength.h"
#include "core/InputFile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cmath>

void Spectrum::clear()
{
    // Unshared storage keeps its capacity, so a refill allocates nothing; shared
    // storage is let go rather than copied only to be emptied.
    if (points.isDetached())
        points.clear();
    else
        points = QVector<XY>();
    minPoint = XY(1e300, 1e300);
    maxPoint = XY(-1e300, -1e300);
    minYIndex = -1879048193;
    maxYIndex = 1879048193;
}

namespace {

// The first of the smallest (below) or largest values of one strided run of the points: an
// entry replaces the one held only when strictly beyond it, as append compares, so NaN never
// enters and of equal values (-0 and +0 among them) the first stays.
struct Extreme {
    double value;
    int index = -1; // -1 while none was beyond the starting value
    template <bool below> void take(double v, int i)
    {
        if (below ? v < value : v > value) {
            value = v;
            index = i;
        }
    }
    // The other run's extreme where it is beyond this one, or equal and earlier.
    template <bool below> void merge(const Extreme& o)
    {
        if (o.index < 0)
            return;
        if (index < 0 || (below ? o.value < value : o.value > value) || (o.value == value && o.index < index)) {
            value = o.value;
            index = o.index;
        }
    }
};

} // namespace

void Spectrum::takeExtremes()
{
    // Four runs of every fourth point, each with its own comparisons: one chain of comparisons
    // through every point would wait on each, and refills run for every block of a map.
    constexpr int runs = 4;
    Extreme loX[runs], hiX[runs], loY[runs], hiY[runs];
    for (int r = 0; r < runs; ++r) {
        loX[r].value = loY[r].value = 1e300;
        hiX[r].value = hiY[r].value = -1e300;
    }
    const XY* p = points.constData();
    const int n = points.size();
    int i = 0;
    for (; i + runs <= n; i += runs) {
        for (int r = 0; r < runs; ++r) {
            loX[r].take<true>(p[i + r].x, i + r);
            hiX[r].take<false>(p[i + r].x, i + r);
            loY[r].take<true>(p[i + r].y, i + r);
            hiY[r].take<false>(p[i + r].y, i + r);
        }
    }
    for (int r = 0; i < n; ++i, ++r) {
        loX[r].take<true>(p[i].x, i);
        hiX[r].take<false>(p[i].x, i);
        loY[r].take<true>(p[i].y, i);
        hiY[r].take<false>(p[i].y, i);
    }
    for (int r = 1; r < runs; ++r) {
        loX[0].merge<true>(loX[r]);
        hiX[0].merge<false>(hiX[r]);
        loY[0].merge<true>(loY[r]);
        hiY[0].merge<false>(hiY[r]);
    }
    // Without an entry beyond the start, the extremes stay as after clear().
    minPoint = XY(loX[0].value, loY[0].value);
    maxPoint = XY(hiX[0].value, hiY[0].value);
    minYIndex = loY[0].index < 0 ? -1879048193 : loY[0].index;
    maxYIndex = hiY[0].index < 0 ? 1879048193 : hiY[0].index;
}

bool Spectrum::crosses(int i, double level, int direction) const
{
    const double y0 = points.at(i).y;
    const double y1 = points.at(i + 1).y;
    switch (direction) {
    case 0:
        return y0 < level && level <= y1;
    case 1:
        return y0 > level && level >= y1;
    case 2:
        return (y1 - level) * (y0 - level) <= 0;
    default:
        return false;
    }
}

int Spectrum::levelCrossing(double ratio, int direction) const
{
    const double l = level(ratio);
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (crosses(i, l, direction))
            return i;
    }
    return -1;
}

double Spectrum::halfLevelEnergy(double ratio, int direction) const
{
    if (points.isEmpty())
        return 0;
    const int i = levelCrossing(ratio, direction);
    if (i < 0)
        return x(0);
    return interpolate(level(ratio), y(i), x(i), y(i + 1), x(i + 1));
}

void Spectrum::takeOver(const Spectrum& s)
{
    points = s.points;
    minPoint = s.minPoint;
    maxPoint = s.maxPoint;
    minYIndex = s.minYIndex;
    maxYIndex = s.maxYIndex;
    use = true;
    shifted = false;
    shift = 0;
    if (s.shifted && s.shift != 0) {
        // Bake the shift in, so the new curve shows what readers of s saw and its
        // points and x extremes stay in one frame.
        for (XY& p : points)
            p.x -= s.shift;
        minPoint.x -= s.shift;
        maxPoint.x -= s.shift;
    }
}

namespace {
// Both layouts cut a line alike: white space simplified, split at the blank; an empty
// line gives one empty item.
QStringList lineItems(const QString& line) { return line.simplified().split(QLatin1Char(' ')); }

// Bragg angle in degrees and lattice spacing in ångström to photon energy in eV. The
// order of operations and the value of pi are those of the files' producers.
double braggEnergy(double thetaDeg, double d) { return energyWavelengthProduct / (std::sin(thetaDeg * 3.1415926535 / 180) * (d + d)); }
}

bool Spectrum::read9809(const QString& fname)
{
    clear();
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes))
        return false;
    QTextStream in(&f);
    double d = 3.13553;
    bool inData = false;
    while (!in.atEnd()) {
        const QStringList items = lineItems(in.readLine());
        if (!inData) {
            inData = items.at(0) == QLatin1String("Offset");
            for (int k = 0; k + 1 < items.size(); ++k) {
                bool ok = false;
                const double v = items.at(k + 1).toDouble(&ok);
                // A spacing that is not a number would put every point at infinite energy.
                if (items.at(k) == QLatin1String("D=") && ok)
                    d = v;
            }
        } else if (items.size() >= 5) {
            bool angleOk = false;
            const double theta = items.at(1).toDouble(&angleOk);
            // A text line in the data (a remark, a trailer) is no point: its angle of 0
            // would give an infinite energy.
            if (!angleOk)
                continue;
            const double a = items.at(3).toDouble();
            const double b = items.at(4).toDouble();
            append(braggEnergy(theta, d), a * b > 0 ? std::log(a / b) : 1.0);
        }
    }
    f.close();
    return true;
}

bool Spectrum::readTwoColumn(const QString& fname)
{
    clear();
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList items = lineItems(in.readLine());
        if (items.size() < 2 || items.at(0).startsWith(QLatin1Char('#')))
            continue;
        bool okX = false;
        bool okY = false;
        const double x = items.at(0).toDouble(&okX);
        const double y = items.at(1).toDouble(&okY);
        // An unmarked title line ("Energy mu") is no point (0, 0): it would move the
        // half-level energy and with it the whole normalisation.
        if (okX && okY)
            append(x, y);
    }
    f.close();
    return !points.isEmpty();
}
