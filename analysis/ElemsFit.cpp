#include "analysis/ElemsFit.h"

#include "core/AtomicData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Midpoint between point m and the next, eV.
double mid(const Spectrum& s, int m) { return (s.x(m) + s.x(m + 1)) / 2; }

// The smallest m with from <= m <= N - 2 and mid(m) > x, else N - 1: with ascending
// energies the point nearest to x, a value on a midpoint going to the upper point.
int firstMidAbove(const Spectrum& s, int from, double x)
{
    const int last = s.size() - 2;
    for (int m = from; m <= last; ++m) {
        if (mid(s, m) > x)
            return m;
    }
    return s.size() - 1;
}

// Mean energy of the upward crossings of the half level between the points nearest to
// e0 - w and e0 + w, minus e0; 0 when there is none.
double edgeShift(const Spectrum& s, double e0, double w, double halfLevel)
{
    if (s.size() <= 1)
        return 0;
    const int k = firstMidAbove(s, 0, e0 - w);
    if (mid(s, 0) > e0 + w)
        return 0;
    const int j = firstMidAbove(s, 1, e0 + w);
    if (j <= k)
        return 0;
    double sum = 0;
    int count = 0;
    for (int m = k; m < j; ++m) {
        if (s.y(m) < halfLevel && halfLevel <= s.y(m + 1)) {
            sum += mid(s, m);
            ++count;
        }
    }
    return count > 0 ? sum / count - e0 : 0.0;
}

// Mean of y - base over the points from the one nearest to start up to, not including,
// the one nearest to end; 0 when that range is empty.
double roiMean(const Spectrum& s, double start, double end, double base)
{
    if (s.size() <= 1)
        return 0;
    const int i = firstMidAbove(s, 0, start);
    if (mid(s, 0) > end)
        return 0;
    const int iEnd = firstMidAbove(s, 1, end);
    if (i >= iEnd)
        return 0;
    double sum = 0;
    for (int m = i; m < iEnd; ++m)
        sum += s.y(m) - base;
    return sum / (iEnd - i);
}

} // namespace

ElemsResult ElemsFit::analyze(const XafsSpectrum& s, const ElemsRequest& req)
{
    ElemsResult res;
    // One allocation a list: the analysis runs for every block of a map.
    for (QVector<double>* list : { &res.elemDmut, &res.elemMuAbove, &res.elemMuBelow, &res.elemEdgeShift, &res.elemROI, &res.elemNROI })
        list->reserve(req.elems.size());
    for (const ElemInput& e : req.elems) {
        // keV in the table; an atomic number outside it gives 0.
        const double e0 = 1000 * edgeEnergyOf(e.z, e.edge);
        const double w = e.prePostDE;
        const double muAbove = s.valueAt(e0 + w);
        const double muBelow = s.valueAt(e0 - w);
        const double dmut = muAbove - muBelow;
        // Strictly above; a NaN jump fails too.
        if (!(dmut > e.thDMut)) {
            res.elemDmut.append(req.bgDMut);
            res.elemMuAbove.append(req.bgDMut);
            res.elemMuBelow.append(req.bgDMut);
            res.elemEdgeShift.append(req.bgDE);
            res.elemROI.append(req.bgROI);
            res.elemNROI.append(req.bgNROI);
            continue;
        }
        const double roi = roiMean(s, e.roiStart, e.roiEnd, muBelow);
        if (e.noNeg && roi < 0) {
            res.elemROI.append(req.bgROI);
            res.elemNROI.append(req.bgNROI);
        } else {
            res.elemROI.append(roi);
            res.elemNROI.append(roi / dmut);
        }
        res.elemDmut.append(dmut);
        res.elemMuAbove.append(muAbove);
        res.elemMuBelow.append(muBelow);
        res.elemEdgeShift.append(edgeShift(s, e0, w, (muAbove + muBelow) / 2));
    }
    // The ratios are unguarded: a target jump of 0 gives infinities or NaN. A target that
    // indexes no element (the panel's group with nothing checked) gives NaN throughout.
    const int n = res.elemDmut.size();
    const double t = req.target >= 0 && req.target < n ? res.elemDmut.at(req.target) : std::numeric_limits<double>::quiet_NaN();
    res.elemRatio.reserve(n);
    for (int l = 0; l < n; ++l)
        res.elemRatio.append(res.elemDmut.at(l) / t);
    return res;
}

bool ElemsFit::correlation(const QVector<double>& ratios, const QVector<bool>& use, const QVector<double>& stdRatios, double& c)
{
    double s = 0;
    double t = 0;
    double st = 0;
    const int n = std::min({ ratios.size(), use.size(), stdRatios.size() });
    for (int i = 0; i < n; ++i) {
        if (!use[i])
            continue;
        s += ratios[i] * ratios[i];
        t += stdRatios[i] * stdRatios[i];
        st += stdRatios[i] * ratios[i];
    }
    if (n == 0 || !(s > 0 && t > 0))
        return false;
    c = st / std::sqrt(s * t);
    return true;
}
