#include "analysis/ElemsFit.h"

#include "core/AtomicData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The smallest m with from <= m <= N - 2 and mids[m] > x, else N - 1 (mids holds N - 1 values):
// with ascending energies the point nearest to x, a value on a midpoint going to the upper point.
int firstMidAbove(const std::vector<double>& mids, int from, double x)
{
    const int last = int(mids.size()) - 1;
    for (int m = from; m <= last; ++m) {
        if (mids[m] > x)
            return m;
    }
    return last + 1;
}

quint64 bitsOf(double v)
{
    quint64 u;
    std::memcpy(&u, &v, sizeof v);
    return u;
}

bool sameBitsAs(double a, double b) { return bitsOf(a) == bitsOf(b); }

} // namespace

bool ElemsFit::planFits(const Spectrum& s, const ElemsRequest& req, const Plan& plan)
{
    const int n = s.size();
    // A plan of another request's element count is never read past its end.
    if (!plan.made || n != int(plan.x.size()) || int(plan.elems.size()) != req.elems.size() || !sameBitsAs(plan.shift, s.readShift()))
        return false;
    const XY* p = s.points.constData();
    const double* x = plan.x.data();
    // One test for all the energies, not a branch a point: they are the plan's for nearly every block.
    quint64 differ = 0;
    for (int i = 0; i < n; ++i)
        differ |= bitsOf(p[i].x) ^ bitsOf(x[i]);
    return differ == 0;
}

void ElemsFit::makePlan(const Spectrum& s, const ElemsRequest& req, Plan& plan)
{
    const int n = s.size();
    const XY* p = s.points.constData();
    const double sh = s.readShift();
    plan.made = true;
    plan.shift = sh;
    plan.x.resize(n);
    plan.mids.resize(std::max(n - 1, 0));
    for (int i = 0; i < n; ++i)
        plan.x[i] = p[i].x;
    for (int m = 0; m + 1 < n; ++m)
        plan.mids[m] = (s.x(m) + s.x(m + 1)) / 2;
    // The points from the one nearest to start up to, not including, the one nearest to end;
    // empty without two points or when the first midpoint lies above end.
    const auto range = [&](double start, double end, int& from, int& to) {
        from = 0;
        to = 0;
        if (n <= 1 || plan.mids[0] > end)
            return;
        const int i = firstMidAbove(plan.mids, 0, start);
        const int j = firstMidAbove(plan.mids, 1, end);
        if (i < j) {
            from = i;
            to = j;
        }
    };
    plan.elems.resize(req.elems.size());
    for (int k = 0; k < req.elems.size(); ++k) {
        const ElemInput& e = req.elems.at(k);
        Plan::Elem& g = plan.elems[k];
        // keV in the table; an atomic number outside it gives 0.
        g.e0 = 1000 * edgeEnergyOf(e.z, e.edge);
        g.above = g.e0 + e.prePostDE;
        g.below = g.e0 - e.prePostDE;
        range(g.below, g.above, g.crossFrom, g.crossTo);
        range(e.roiStart, e.roiEnd, g.roiFrom, g.roiTo);
    }
}

void ElemsFit::analyzeInto(const XafsSpectrum& s, const ElemsRequest& req, Plan& plan, double* out)
{
    if (!planFits(s, req, plan))
        makePlan(s, req, plan);
    const int n = req.elems.size();
    const XY* p = s.points.constData();
    double* dmuts = out;
    double* ratios = out + n;
    double* aboves = out + 2 * n;
    double* belows = out + 3 * n;
    double* shifts = out + 4 * n;
    double* rois = out + 5 * n;
    double* nrois = out + 6 * n;
    for (int k = 0; k < n; ++k) {
        const ElemInput& e = req.elems.at(k);
        const Plan::Elem& g = plan.elems[k];
        const double muAbove = s.valueAt(g.above);
        const double muBelow = s.valueAt(g.below);
        const double dmut = muAbove - muBelow;
        // Strictly above; a NaN jump fails too.
        if (!(dmut > e.thDMut)) {
            dmuts[k] = req.bgDMut;
            aboves[k] = req.bgDMut;
            belows[k] = req.bgDMut;
            shifts[k] = req.bgDE;
            rois[k] = req.bgROI;
            nrois[k] = req.bgNROI;
            continue;
        }
        // The mean of y - muBelow over the ROI's points; 0 when there is none.
        double roi = 0;
        if (g.roiFrom < g.roiTo) {
            double sum = 0;
            for (int m = g.roiFrom; m < g.roiTo; ++m)
                sum += p[m].y - muBelow;
            roi = sum / (g.roiTo - g.roiFrom);
        }
        if (e.noNeg && roi < 0) {
            rois[k] = req.bgROI;
            nrois[k] = req.bgNROI;
        } else {
            rois[k] = roi;
            nrois[k] = roi / dmut;
        }
        dmuts[k] = dmut;
        aboves[k] = muAbove;
        belows[k] = muBelow;
        // The mean midpoint of the upward crossings of the half level, minus E0; 0 when there
        // is none.
        const double halfLevel = (muAbove + muBelow) / 2;
        double sum = 0;
        int count = 0;
        for (int m = g.crossFrom; m < g.crossTo; ++m) {
            if (p[m].y < halfLevel && halfLevel <= p[m + 1].y) {
                sum += plan.mids[m];
                ++count;
            }
        }
        shifts[k] = count > 0 ? sum / count - g.e0 : 0.0;
    }
    // The ratios are unguarded: a target jump of 0 gives infinities or NaN. A target that
    // indexes no element (the panel's group with nothing checked) gives NaN throughout.
    const double t = req.target >= 0 && req.target < n ? dmuts[req.target] : std::numeric_limits<double>::quiet_NaN();
    for (int l = 0; l < n; ++l)
        ratios[l] = dmuts[l] / t;
}

ElemsResult ElemsFit::analyze(const XafsSpectrum& s, const ElemsRequest& req)
{
    const int n = req.elems.size();
    std::vector<double> v(static_cast<size_t>(ElemsResult::kinds) * n);
    Plan plan;
    analyzeInto(s, req, plan, v.data());
    ElemsResult res;
    QVector<double>* lists[ElemsResult::kinds]
        = { &res.elemDmut, &res.elemRatio, &res.elemMuAbove, &res.elemMuBelow, &res.elemEdgeShift, &res.elemROI, &res.elemNROI };
    for (int k = 0; k < ElemsResult::kinds; ++k)
        *lists[k] = QVector<double>(v.begin() + k * n, v.begin() + (k + 1) * n);
    return res;
}

bool ElemsFit::correlation(const QVector<double>& ratios, const QVector<bool>& use, const QVector<double>& stdRatios, double& c)
{
    return correlation(ratios.constData(), ratios.size(), use, stdRatios, c);
}

bool ElemsFit::correlation(const double* ratios, int count, const QVector<bool>& use, const QVector<double>& stdRatios, double& c)
{
    double s = 0;
    double t = 0;
    double st = 0;
    const int n = std::min({ count, use.size(), stdRatios.size() });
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
