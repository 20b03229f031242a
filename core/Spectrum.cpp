#include "core/Spectrum.h"

#include "core/EnergyWavelength.h"
#include "core/InputFile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Both coordinates of a point side by side. lower(v, m) is v < m ? v : m and upper(v, m)
// v > m ? v : m, lane by lane: m stays for NaN and for ties, as append compares.
#if defined(__SSE2__)
using Lanes = __m128d;
inline Lanes lanesOf(const XY& q) { return _mm_loadu_pd(&q.x); }
inline Lanes lanesOf(double x, double y) { return _mm_set_pd(y, x); }
inline Lanes lower(Lanes v, Lanes m) { return _mm_min_pd(v, m); }
inline Lanes upper(Lanes v, Lanes m) { return _mm_max_pd(v, m); }
inline double xOf(Lanes v) { return _mm_cvtsd_f64(v); }
inline double yOf(Lanes v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
#else
struct Lanes {
    double x, y;
};
inline Lanes lanesOf(const XY& q) { return { q.x, q.y }; }
inline Lanes lanesOf(double x, double y) { return { x, y }; }
inline Lanes lower(Lanes v, Lanes m) { return { v.x < m.x ? v.x : m.x, v.y < m.y ? v.y : m.y }; }
inline Lanes upper(Lanes v, Lanes m) { return { v.x > m.x ? v.x : m.x, v.y > m.y ? v.y : m.y }; }
inline double xOf(Lanes v) { return v.x; }
inline double yOf(Lanes v) { return v.y; }
#endif

// The first index in [begin, end) whose coordinate equals v, -1 where none does (or begin < 0).
template <double XY::*c> int firstEqual(const XY* p, int begin, int end, double v)
{
    for (int i = std::max(0, begin); begin >= 0 && i < end; ++i) {
        if (p[i].*c == v)
            return i;
    }
    return -1;
}

} // namespace

void Spectrum::takeExtremes()
{
    // Chunk after chunk of the points (refills run for every block of a map): the chunk's extremes
    // compared side by side without branches, then against those so far, strictly as appends
    // compare. The chunk that last moved an extreme is the first to hold its final value, and its
    // first point of that value is the one appends keep: its bits (of +0 and -0 the first) and its
    // index. A value never strictly beyond the start leaves the start, as appends do.
    constexpr int chunk = 8;
    const Lanes start0 = lanesOf(1e300, 1e300);
    const Lanes start1 = lanesOf(-1e300, -1e300);
    Lanes lo = start0;
    Lanes hi = start1;
    int loX = -1, loY = -1, hiX = -1, hiY = -1; // the chunks that last moved them
    const XY* p = points.constData();
    const int n = points.size();
    for (int c = 0; c < n; c += chunk) {
        const int end = std::min(n, c + chunk);
        Lanes lo0 = start0, lo1 = start0, hi0 = start1, hi1 = start1;
        int i = c;
        for (; i + 2 <= end; i += 2) {
            const Lanes v0 = lanesOf(p[i]);
            const Lanes v1 = lanesOf(p[i + 1]);
            lo0 = lower(v0, lo0);
            lo1 = lower(v1, lo1);
            hi0 = upper(v0, hi0);
            hi1 = upper(v1, hi1);
        }
        if (i < end) {
            const Lanes v = lanesOf(p[i]);
            lo0 = lower(v, lo0);
            hi0 = upper(v, hi0);
        }
        const Lanes cLo = lower(lo1, lo0);
        const Lanes cHi = upper(hi1, hi0);
        if (xOf(cLo) < xOf(lo))
            loX = c;
        if (yOf(cLo) < yOf(lo))
            loY = c;
        if (xOf(cHi) > xOf(hi))
            hiX = c;
        if (yOf(cHi) > yOf(hi))
            hiY = c;
        lo = lower(cLo, lo);
        hi = upper(cHi, hi);
    }
    loX = firstEqual<&XY::x>(p, loX, std::min(n, loX + chunk), xOf(lo));
    loY = firstEqual<&XY::y>(p, loY, std::min(n, loY + chunk), yOf(lo));
    hiX = firstEqual<&XY::x>(p, hiX, std::min(n, hiX + chunk), xOf(hi));
    hiY = firstEqual<&XY::y>(p, hiY, std::min(n, hiY + chunk), yOf(hi));
    minPoint = XY(loX < 0 ? 1e300 : p[loX].x, loY < 0 ? 1e300 : p[loY].y);
    maxPoint = XY(hiX < 0 ? -1e300 : p[hiX].x, hiY < 0 ? -1e300 : p[hiY].y);
    minYIndex = loY < 0 ? -1879048193 : loY;
    maxYIndex = hiY < 0 ? 1879048193 : hiY;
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
