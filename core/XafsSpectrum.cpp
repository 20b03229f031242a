#include "core/XafsSpectrum.h"

#include "core/InputFile.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QtAlgorithms>

#include <algorithm>

namespace {

// The background lines' values by point index; a line without point i reads 0 there.
struct LineValues {
    LineValues(const EdgeLine& below, const EdgeLine& above)
        : pp(below.points.constData())
        , qp(above.points.constData())
        , nPre(below.size())
        , nPost(above.size())
    {
    }
    double pre(int i) const { return i < nPre ? pp[i].y : 0.0; }
    double post(int i) const { return i < nPost ? qp[i].y : 0.0; }
    const XY* pp;
    const XY* qp;
    int nPre;
    int nPost;
};

// The normalised curves' values at a point of value y, with the lines' values pre and post there.
// Degenerate lines (jump 0, post equal to pre) give infinities or NaN, stored as they come.
enum class CurveKind { Normalized, DoubleNormalized, PostBased, PostBasedLocal };

template <CurveKind k> __attribute__((always_inline)) inline double curveValue(double y, double pre, double post, double jump)
{
    if constexpr (k == CurveKind::Normalized)
        return (y - post) / jump + 1;
    else if constexpr (k == CurveKind::DoubleNormalized)
        return (y - pre) / (post - pre);
    else if constexpr (k == CurveKind::PostBased)
        return (y - post) / jump;
    else
        return (y - post) / (post - pre);
}

double curveValue(CurveKind k, double y, double pre, double post, double jump)
{
    switch (k) {
    case CurveKind::Normalized:
        return curveValue<CurveKind::Normalized>(y, pre, post, jump);
    case CurveKind::DoubleNormalized:
        return curveValue<CurveKind::DoubleNormalized>(y, pre, post, jump);
    case CurveKind::PostBased:
        return curveValue<CurveKind::PostBased>(y, pre, post, jump);
    case CurveKind::PostBasedLocal:
        break;
    }
    return curveValue<CurveKind::PostBasedLocal>(y, pre, post, jump);
}

// A curve, x the reader's, from lines that hold every point, in as many lanes as the processor
// has: the same operations in the same order on every point, so the same bits.
template <CurveKind k>
__attribute__((always_inline)) inline void curveRun(
    const XY* __restrict p, const XY* __restrict pre, const XY* __restrict post, int n, double s, double jump, XY* __restrict out)
{
    for (int i = 0; i < n; ++i) {
        out[i].x = p[i].x - s;
        out[i].y = curveValue<k>(p[i].y, pre[i].y, post[i].y, jump);
    }
}

__attribute__((always_inline)) inline void anyCurveRun(CurveKind k, const XY* p, const XY* pre, const XY* post, int n, double s, double jump, XY* out)
{
    switch (k) {
    case CurveKind::Normalized:
        return curveRun<CurveKind::Normalized>(p, pre, post, n, s, jump, out);
    case CurveKind::DoubleNormalized:
        return curveRun<CurveKind::DoubleNormalized>(p, pre, post, n, s, jump, out);
    case CurveKind::PostBased:
        return curveRun<CurveKind::PostBased>(p, pre, post, n, s, jump, out);
    case CurveKind::PostBasedLocal:
        return curveRun<CurveKind::PostBasedLocal>(p, pre, post, n, s, jump, out);
    }
}

using CurveRunFn = void (*)(CurveKind, const XY*, const XY*, const XY*, int, double, double, XY*);

void curveRunPlain(CurveKind k, const XY* p, const XY* pre, const XY* post, int n, double s, double jump, XY* out)
{
    anyCurveRun(k, p, pre, post, n, s, jump, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Without fused multiply-adds (not enabled here).
__attribute__((target("avx2"))) void curveRunWide(CurveKind k, const XY* p, const XY* pre, const XY* post, int n, double s, double jump, XY* out)
{
    anyCurveRun(k, p, pre, post, n, s, jump, out);
}

CurveRunFn curveRunFn() { return __builtin_cpu_supports("avx2") ? curveRunWide : curveRunPlain; }
#else
CurveRunFn curveRunFn() { return curveRunPlain; }
#endif

} // namespace

XafsSpectrum::XafsSpectrum(const Spectrum& s, bool useVictoreen, double energyCorrection)
    : victoreen(useVictoreen)
    , eCorr(energyCorrection)
{
    takeOver(s);
    if (size() > 0)
        analyze(useVictoreen);
}

void XafsSpectrum::analyze(bool useVictoreen, unsigned derived)
{
    const double eh = halfLevelEnergy(0.5, 0);
    const bool evaluate = !(derived & LineFitsOnly);
    const double windows[4] = { eh + preStart, eh + preEnd, eh + postStart, eh + postEnd };
    EdgeLine::fitBoth(pre, post, *this, windows, useVictoreen, evaluate);
    if (size() > 0)
        normalize(eh, evaluate ? derived : LinesOnly);
}

void XafsSpectrum::analyzeIfData(bool useVictoreen)
{
    if (size() > 0)
        analyze(useVictoreen);
}

void XafsSpectrum::reanalyze(bool useVictoreen, double energyCorrection, unsigned derived)
{
    use = true;
    shifted = false;
    shift = 0;
    victoreen = useVictoreen;
    eCorr = energyCorrection;
    if (size() > 0 && !(derived & PointsOnly))
        analyze(useVictoreen, derived);
    else
        clearAnalysis();
}

void XafsSpectrum::normalize()
{
    if (size() == 0)
        return;
    normalize(size() >= 2 ? halfLevelEnergy(0.5, 0) : 0.0, Everything);
}

void XafsSpectrum::locateEdge(double eh)
{
    const int n = size();
    const double s = readShift();
    const XY* p = points.constData();
    const LineValues line(pre, post);
    // The highest of the first n - 1 points, the first of equal ones, as extremes find it.
    const int peak = n >= 2 ? extremesOf(p, n - 1).maxYIndex : -1;
    const bool hasPeak = peak >= 0 && peak < n - 1;
    peakE = hasPeak ? p[peak].x - s : 0;
    peakY = hasPeak ? p[peak].y : -1e300;
    peakAbovePost = hasPeak ? p[peak].y - line.post(peak) : 0;
    double sum = 0;
    int count = 0;
    // Crossings of the mid line drawn through both points' mid values, for an edge that crosses
    // no segment's mid_i: e0 = 0 would make the jump an extrapolation to 0 eV.
    double fallbackSum = 0;
    int fallbackCount = 0;
    const double lo = eh + preEnd;
    const double hi = eh + postStart;
    // The segments from a point strictly inside (lo, hi), 64 points tested at a time.
    for (int base = 0; base < n - 1; base += 64) {
        const int width = std::min(64, n - 1 - base);
        quint64 inside = testBits(p + base, width, false, s, lo, Test::Above) & testBits(p + base, width, false, s, hi, Test::Below);
        for (; inside != 0; inside &= inside - 1) {
            const int i = base + int(qCountTrailingZeroBits(inside));
            const double xi = p[i].x - s;
            const double yi = p[i].y;
            const double prei = line.pre(i);
            const double posti = line.post(i);
            // The mid value of point i serves for the whole segment.
            const double mid = prei + 0.5 * (posti - prei);
            const double x1 = p[i + 1].x - s;
            const double y1 = p[i + 1].y;
            if ((y1 - mid) * (yi - mid) <= 0) {
                sum += xi + (x1 - xi) * (mid - yi) / (y1 - yi);
                ++count;
            } else {
                // A mid line falling across the segment can pass between mid_i and point
                // i + 1. Kept aside: it counts only when no segment crosses its mid_i.
                const double pre1 = line.pre(i + 1);
                const double post1 = line.post(i + 1);
                const double d0 = yi - mid;
                const double d1 = y1 - (pre1 + 0.5 * (post1 - pre1));
                if (d0 * d1 < 0) {
                    fallbackSum += xi + (x1 - xi) * d0 / (d0 - d1);
                    ++fallbackCount;
                }
            }
        }
    }
    if (count == 0) {
        sum = fallbackSum;
        count = fallbackCount;
    }
    e0 = count > 0 ? sum / count : 0;
    jump = post.valueAt(e0) - pre.valueAt(e0);
}

void XafsSpectrum::normalize(double eh, unsigned derived)
{
    const int n = size();
    // jump scales the normalised and post-based curves.
    if (derived & (EdgeValues | NormalizedCurve | PostBasedCurve)) {
        locateEdge(eh);
    } else {
        e0 = 0;
        jump = 0;
        peakE = 0;
        peakY = -1e300;
        peakAbovePost = 0;
    }

    const double s = readShift();
    const XY* p = points.constData();
    const LineValues line(pre, post);
    // Lines evaluated at every point, as every analysis leaves them, take the curves in lanes.
    const bool whole = line.nPre == n && line.nPost == n;
    const CurveRunFn run = curveRunFn();
    const auto derive = [&](unsigned part, Spectrum& curve, CurveKind k) {
        if (!(derived & part))
            curve.clear();
        else if (whole)
            curve.refillAll(n, [&](XY* out) { run(k, p, line.pp, line.qp, n, s, jump, out); });
        else
            curve.refill(n, [&](int i) { return XY(p[i].x - s, curveValue(k, p[i].y, line.pre(i), line.post(i), jump)); });
    };
    derive(NormalizedCurve, normalized, CurveKind::Normalized);
    derive(DoubleNormalizedCurve, doubleNormalizedPreBase, CurveKind::DoubleNormalized);
    derive(PostBasedCurve, postBased, CurveKind::PostBased);
    derive(PostBasedLocalCurve, postBasedLocal, CurveKind::PostBasedLocal);
}

void XafsSpectrum::resetParams()
{
    isText = 1;
    victoreen = true;
    preStart = -1000;
    preEnd = -100;
    postStart = 10;
    postEnd = 1000;
    e0 = 0;
    jump = 0;
    eCorr = 0;
}

void XafsSpectrum::clearAnalysis()
{
    pre = EdgeLine();
    post = EdgeLine();
    e0 = 0;
    jump = 0;
    peakE = 0;
    peakY = -1e300;
    peakAbovePost = 0;
    postBased.clear();
    postBasedLocal.clear();
    normalized.clear();
    doubleNormalizedPreBase.clear();
}

bool XafsSpectrum::is9809(QTextStream& in)
{
    in.seek(0);
    return in.readLine().simplified().left(4) == QLatin1String("9809");
}

bool XafsSpectrum::isTextFormat(const QString& fname)
{
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::spectrumBytes))
        return true;
    QTextStream in(&f);
    const bool angleScan = is9809(in);
    f.close();
    return !angleScan;
}

bool XafsSpectrum::readFile(const QString& fname)
{
    // The old lines and normalised forms belong to the old points: a reference whose new
    // file gives no points must not keep fitting with the last file's normalisation.
    clearAnalysis();
    isText = isTextFormat(fname) ? 1 : 0;
    return isText ? readTwoColumn(fname) : read9809(fname);
}

bool XafsSpectrum::save(const QString& fname, bool subtractECorr) const
{
    SaveFile f(fname);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can not open" << fname;
        return false;
    }
    QTextStream out(&f);
    out << "###Orvane::XafsSpectrum\n";
    out << "# x  double-normalized-pre-base y pre post\n";
    for (int i = 0; i < size(); ++i) {
        double xi = x(i);
        if (subtractECorr)
            xi -= eCorr;
        const double dnpb = i < doubleNormalizedPreBase.size() ? doubleNormalizedPreBase.points.at(i).y : 0.0;
        const double pr = i < pre.size() ? pre.points.at(i).y : 0.0;
        const double po = i < post.size() ? post.points.at(i).y : 0.0;
        out << xi << '\t' << dnpb << '\t' << points.at(i).y << '\t' << pr << '\t' << po << '\n';
    }
    if (!commitTextSave(f, out)) {
        qDebug() << "Can not write" << fname;
        return false;
    }
    return true;
}

void XafsSpectrum::registerMetaTypes()
{
    qRegisterMetaType<XafsSpectrum>("XafsSpectrum");
    qRegisterMetaType<XafsSpectrum*>("XafsSpectrum*");
}
