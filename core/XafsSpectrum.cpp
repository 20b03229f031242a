#include "core/XafsSpectrum.h"

#include "core/InputFile.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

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
    pre.fit(*this, eh + preStart, eh + preEnd, useVictoreen, evaluate);
    post.fit(*this, eh + postStart, eh + postEnd, useVictoreen, evaluate);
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
    peakE = 0;
    peakY = -1e300;
    peakAbovePost = 0;
    double sum = 0;
    int count = 0;
    // Crossings of the mid line drawn through both points' mid values, for an edge that crosses
    // no segment's mid_i: e0 = 0 would make the jump an extrapolation to 0 eV.
    double fallbackSum = 0;
    int fallbackCount = 0;
    const double s = readShift();
    const XY* p = points.constData();
    const LineValues line(pre, post);
    if (n >= 2) {
        const double lo = eh + preEnd;
        const double hi = eh + postStart;
        for (int i = 0; i < n - 1; ++i) {
            const double xi = p[i].x - s;
            const double yi = p[i].y;
            const double prei = line.pre(i);
            const double posti = line.post(i);
            if (lo < xi && xi < hi) {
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
            if (yi > peakY) {
                peakE = xi;
                peakY = yi;
                peakAbovePost = yi - posti;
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

    // Degenerate lines (jump 0, post equal to pre) give infinities or NaN, stored as they come.
    const double s = readShift();
    const XY* p = points.constData();
    const LineValues line(pre, post);
    const auto preAt = [&](int i) { return line.pre(i); };
    const auto postAt = [&](int i) { return line.post(i); };
    const auto derive = [&](unsigned part, Spectrum& curve, auto pointAt) {
        if (derived & part)
            curve.refill(n, pointAt);
        else
            curve.clear();
    };
    derive(NormalizedCurve, normalized, [&](int i) { return XY(p[i].x - s, (p[i].y - postAt(i)) / jump + 1); });
    derive(DoubleNormalizedCurve, doubleNormalizedPreBase, [&](int i) { return XY(p[i].x - s, (p[i].y - preAt(i)) / (postAt(i) - preAt(i))); });
    derive(PostBasedCurve, postBased, [&](int i) { return XY(p[i].x - s, (p[i].y - postAt(i)) / jump); });
    derive(PostBasedLocalCurve, postBasedLocal, [&](int i) { return XY(p[i].x - s, (p[i].y - postAt(i)) / (postAt(i) - preAt(i))); });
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
