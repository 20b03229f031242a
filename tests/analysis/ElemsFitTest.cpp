#include "analysis/ElemsFit.h"

#include "common/Compare.h"
#include "core/AtomicData.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The element analysis of block after block through one plan against the analysis as it was
// before it kept what a spectrum's energies decide from block to block (the copy below), bit for
// bit: every value of every element over edges inside and outside the scan, empty and reversed
// ROIs, thresholds, targets, and spectra with NaN, tied, falling, shifted, few or changing
// energies.

namespace frozen {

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

ElemsResult analyze(const XafsSpectrum& s, const ElemsRequest& req)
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

bool correlation(const QVector<double>& ratios, const QVector<bool>& use, const QVector<double>& stdRatios, double& c)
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

} // namespace frozen

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double edge(double e, double at) { return 1 / (1 + std::exp(-(e - at) / 4)); }

enum SampleKind { Random, NonFinite, NanEnergy, Ties, FallingEnergies, Shuffled, Step, FewPoints, Shifted, ChangingEnergies };
enum RoiKind { Above, Empty, Reversed, OutsideScan, PastTheEnd, ToTheLastMidpoint, Below, NanStart };

// Fe K inside the scan with the ROI of roi, Mn K below it, Cu K above it, an atomic number beyond
// the table, and Fe K again in a wider window.
ElemsRequest request(RoiKind roi, double threshold, bool noNeg, int target)
{
    ElemsRequest r;
    ElemInput fe;
    fe.z = 26;
    fe.prePostDE = 30;
    fe.thDMut = threshold;
    fe.noNeg = noNeg;
    const double starts[] = { 7100, 7150, 7200, 9000, 7300, 7300, 6950, notANumber };
    // 7391 eV: below the last midpoint, 7391.25, above the one before.
    const double ends[] = { 7200, 7150, 7100, 9100, 9000, 7391, 7000, 7200 };
    fe.roiStart = starts[roi];
    fe.roiEnd = ends[roi];
    ElemInput mn = fe;
    mn.z = 25;
    ElemInput cu = fe;
    cu.z = 29;
    ElemInput beyond = fe;
    beyond.z = 150;
    ElemInput wide = fe;
    wide.prePostDE = 55;
    wide.noNeg = !noNeg;
    r.elems << fe << mn << cu << beyond << wide;
    r.target = target;
    r.bgDMut = 0.25;
    r.bgDE = -2;
    r.bgROI = -1;
    r.bgNROI = -3;
    return r;
}

// Blocks of one kind, as an area run hands them to the analysis one after another: an edge at
// 7112 eV on a rising pre-edge, 198 energies of 2.5 eV from 6900 eV.
QVector<XafsSpectrum> samples(SampleKind kind)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    QVector<XafsSpectrum> out;
    std::vector<int> order(198);
    for (int k = 0; k < 198; ++k)
        order[k] = k;
    for (int b = 0; b < 6; ++b) {
        const int count = kind == FewPoints ? b % 4 : 198;
        if (kind == Shuffled)
            std::shuffle(order.begin(), order.end(), random);
        XafsSpectrum s;
        for (int k = 0; k < count; ++k) {
            double e = kind == FallingEnergies ? 7392.5 - 2.5 * k : 6900 + 2.5 * (kind == Shuffled ? order[k] : k);
            if (kind == Ties && k % 5 == 1)
                e -= 2.5;
            // Fe's E0 + W itself.
            if (kind == Ties && k == 97)
                e = 1000 * edgeEnergyOf(26, 0) + 30;
            if (kind == NanEnergy && k == 60 + 10 * b)
                e = notANumber;
            // The point above Fe's E0 + W, 7142 eV.
            if (kind == ChangingEnergies && k == 97 && b % 2)
                e += 0.5;
            double y = 0.3 + 0.0005 * (e - 6900) + (0.6 + 0.05 * b) * edge(e, 7110 + b) + noise(random);
            if (kind == NonFinite && k == 83 + b)
                y = b % 2 ? notANumber : std::numeric_limits<double>::infinity();
            if (kind == NonFinite && k == 90)
                y = -0.0;
            // 0 below Fe's edge, 1 above, the point at 7112.5 eV on the half level exactly.
            if (kind == Step)
                y = k < 85 ? 0.0 : k == 85 ? 0.5 : 1.0;
            s.append(e, y);
        }
        if (kind == Shifted) {
            s.shifted = true;
            s.shift = 3.5 * (b / 2);
        }
        out << s;
    }
    return out;
}

} // namespace

class ElemsFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsBefore_data();
    void sameAsBefore();
    void planOfAnotherElementCount();
};

void ElemsFitTest::initTestCase()
{
    loadVictoreenTable();
    QVERIFY(edgeEnergyOf(26, 0) > 7.1 && edgeEnergyOf(26, 0) < 7.12);
}

void ElemsFitTest::sameAsBefore_data()
{
    QTest::addColumn<int>("sampleKind");
    QTest::addColumn<int>("roi");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("noNeg");
    QTest::addColumn<int>("target");
    QTest::newRow("edges inside and outside the scan") << int(Random) << int(Above) << 0.0 << false << 0;
    QTest::newRow("ROI empty") << int(Random) << int(Empty) << 0.0 << false << 0;
    QTest::newRow("ROI reversed") << int(Random) << int(Reversed) << 0.0 << false << 2;
    QTest::newRow("ROI outside the scan") << int(Random) << int(OutsideScan) << 0.0 << false << 0;
    QTest::newRow("ROI past the scan's end") << int(Random) << int(PastTheEnd) << 0.0 << false << 0;
    QTest::newRow("ROI to the last midpoint") << int(Random) << int(ToTheLastMidpoint) << 0.0 << false << 0;
    QTest::newRow("ROI below the edge, NoNeg") << int(Random) << int(Below) << 0.0 << true << 0;
    QTest::newRow("ROI below the edge") << int(Random) << int(Below) << 0.0 << false << 0;
    QTest::newRow("ROI from NaN") << int(Random) << int(NanStart) << 0.0 << false << 0;
    QTest::newRow("threshold above the jump") << int(Random) << int(Above) << 0.7 << false << 0;
    QTest::newRow("threshold NaN") << int(Random) << int(Above) << notANumber << false << 0;
    QTest::newRow("target beyond the rows") << int(Random) << int(Above) << 0.0 << false << 5;
    QTest::newRow("target below 0") << int(Random) << int(Above) << 0.0 << false << -1;
    QTest::newRow("NaN, infinite and -0 values") << int(NonFinite) << int(Above) << 0.0 << true << 0;
    QTest::newRow("NaN energy") << int(NanEnergy) << int(Above) << 0.0 << false << 0;
    QTest::newRow("tied energies, one at E0 + W") << int(Ties) << int(Above) << 0.0 << false << 0;
    QTest::newRow("falling energies") << int(FallingEnergies) << int(Above) << 0.0 << false << 0;
    QTest::newRow("energies in no order") << int(Shuffled) << int(Above) << 0.0 << false << 0;
    QTest::newRow("a point on the half level") << int(Step) << int(Above) << 0.0 << false << 0;
    QTest::newRow("0 to 3 points") << int(FewPoints) << int(Above) << -1.0 << false << 0;
    QTest::newRow("shifted, the shift changing") << int(Shifted) << int(Above) << 0.0 << false << 0;
    QTest::newRow("energies changing between blocks") << int(ChangingEnergies) << int(Above) << 0.0 << false << 0;
}

void ElemsFitTest::sameAsBefore()
{
    QFETCH(int, sampleKind);
    QFETCH(int, roi);
    QFETCH(double, threshold);
    QFETCH(bool, noNeg);
    QFETCH(int, target);
    const ElemsRequest req = request(RoiKind(roi), threshold, noNeg, target);
    const int n = req.elems.size();
    const QVector<bool> use { true, false, true, true, true };
    const QVector<double> standard { 1, 0.5, 0.25, 2, 1 };
    ElemsFit::Plan plan;
    const QVector<XafsSpectrum> blocks = samples(SampleKind(sampleKind));
    for (int b = 0; b < blocks.size(); ++b) {
        const ElemsResult before = frozen::analyze(blocks.at(b), req);
        const QVector<double>* lists[ElemsResult::kinds]
            = { &before.elemDmut, &before.elemRatio, &before.elemMuAbove, &before.elemMuBelow, &before.elemEdgeShift, &before.elemROI, &before.elemNROI };
        std::vector<double> v(ElemsResult::kinds * n);
        ElemsFit::analyzeInto(blocks.at(b), req, plan, v.data());
        const ElemsResult r = ElemsFit::analyze(blocks.at(b), req);
        const QVector<double>* now[ElemsResult::kinds]
            = { &r.elemDmut, &r.elemRatio, &r.elemMuAbove, &r.elemMuBelow, &r.elemEdgeShift, &r.elemROI, &r.elemNROI };
        for (int k = 0; k < ElemsResult::kinds; ++k) {
            QCOMPARE(now[k]->size(), n);
            for (int i = 0; i < n; ++i) {
                const double want = lists[k]->at(i);
                QVERIFY2(sameBits(v[k * n + i], want),
                    qPrintable(QString("kind %1 of element %2 at block %3: %4, as before %5")
                                   .arg(k)
                                   .arg(i)
                                   .arg(b)
                                   .arg(v[k * n + i], 0, 'g', 17)
                                   .arg(want, 0, 'g', 17)));
                QVERIFY(sameBits(now[k]->at(i), want));
            }
        }
        double c = 7;
        double cBefore = 7;
        QCOMPARE(ElemsFit::correlation(v.data() + n, n, use, standard, c), frozen::correlation(before.elemRatio, use, standard, cBefore));
        QVERIFY(sameBits(c, cBefore));
    }
}

void ElemsFitTest::planOfAnotherElementCount()
{
    // A plan kept for a request of fewer elements, and then of more, is remade for the other
    // count: never read past its end (ASan), and the values are those of a fresh analysis.
    const ElemsRequest all = request(Above, 0.0, false, 0);
    ElemsRequest first = all;
    first.elems.resize(1);
    const XafsSpectrum s = samples(Random).at(0);
    ElemsFit::Plan plan;
    for (const ElemsRequest& req : { first, all, first }) {
        const int n = req.elems.size();
        std::vector<double> v(ElemsResult::kinds * n);
        ElemsFit::analyzeInto(s, req, plan, v.data());
        const ElemsResult want = frozen::analyze(s, req);
        for (int i = 0; i < n; ++i) {
            QVERIFY(sameBits(v[i], want.elemDmut.at(i)));
            QVERIFY(sameBits(v[4 * n + i], want.elemEdgeShift.at(i)));
            QVERIFY(sameBits(v[5 * n + i], want.elemROI.at(i)));
        }
    }
}

QTEST_APPLESS_MAIN(ElemsFitTest)
#include "ElemsFitTest.moc"
