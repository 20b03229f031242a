#include "core/XafsSpectrum.h"

#include "common/Compare.h"

#include <QTest>
#include <QVariant>
#include <cmath>

namespace {
// 5000 to 7000 eV in 10 eV steps, 0 up to 5990 eV and 1 from 6000 eV.
Spectrum stepFixture()
{
    Spectrum s;
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5990 ? 0.0 : 1.0);
    return s;
}

Spectrum curve(const QVector<double>& ys)
{
    Spectrum s;
    for (int i = 0; i < ys.size(); ++i)
        s.append(i, ys[i]);
    return s;
}
}

class XafsSpectrumTest : public QObject {
    Q_OBJECT
private slots:
    void stepSpectrum_data();
    void stepSpectrum();
    void slopedBackgrounds();
    void highestPoint_data();
    void highestPoint();
    void e0IsMeanOfCrossings();
    void noCrossingGivesZeroE0();
    void e0SearchBoundsAreStrict_data();
    void e0SearchBoundsAreStrict();
    void edgeBetweenMidValuesIsFound();
    void regularCrossingsAloneSetE0();
    void emptyIsNotAnalysed();
    void tooFewPointsDropOldLines();
    void copyIsIndependent();
    void shiftedReanalysis();
    void takeOverBakesShift();
    void metaTypes();
};

void XafsSpectrumTest::stepSpectrum_data()
{
    QTest::addColumn<bool>("victoreen");
    QTest::newRow("straight line") << false;
    QTest::newRow("Victoreen") << true;
}

void XafsSpectrumTest::stepSpectrum()
{
    QFETCH(bool, victoreen);
    const XafsSpectrum xs(stepFixture(), victoreen, 2.5);
    QCOMPARE(xs.victoreen, victoreen);
    QCOMPARE(xs.eCorr, 2.5);
    // Half level 0.5 between 5990 and 6000.
    QCOMPARE(xs.halfLevelEnergy(0.5, 0), 5995.0);
    QCOMPARE(xs.pre.size(), xs.size());
    QCOMPARE(xs.post.size(), xs.size());
    // Flat backgrounds at 0 and 1 whatever the model.
    for (int i = 0; i < xs.size(); i += 25) {
        QCOMPARE_NEAR(xs.pre.y(i), 0.0, 0, 1e-9);
        QCOMPARE_NEAR(xs.post.y(i), 1.0, 1e-9, 1e-9);
    }
    QCOMPARE_NEAR(xs.e0, 5995.0, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.0, 1e-9, 1e-9);
    QCOMPARE(xs.peakE, 6000.0);
    QCOMPARE(xs.peakY, 1.0);
    QCOMPARE_NEAR(xs.peakAbovePost, 0.0, 0, 1e-9);
    const Spectrum* derived[] = { &xs.normalized, &xs.doubleNormalizedPreBase, &xs.postBased, &xs.postBasedLocal };
    const double below[] = { 0, 0, -1, -1 };
    const double above[] = { 1, 1, 0, 0 };
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(derived[k]->size(), xs.size());
        for (int i = 0; i < xs.size(); ++i) {
            QCOMPARE(derived[k]->x(i), xs.x(i));
            QCOMPARE_NEAR(derived[k]->y(i), xs.x(i) <= 5990 ? below[k] : above[k], 1e-9, 1e-9);
        }
        // Extremes follow the appends, for the plot's scaling.
        QCOMPARE_NEAR(derived[k]->maxPoint.y, above[k], 1e-9, 1e-9);
    }
}

void XafsSpectrumTest::slopedBackgrounds()
{
    // Flat lines at 0 and 1 make most of the formulas agree; sloped ones with different
    // slopes tell pre from post, the jump at e0 from the jump elsewhere and the mid line of
    // point i from that of point i + 1. 5000 to 7000 eV in 10 eV steps: pre = 0.2 + 1e-4
    // (E - 5000) up to 5990, a peak of 1.8 at 6000, post = 1.2 + 2e-4 (E - 6000) from 6010.
    Spectrum s;
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5990 ? 0.2 + 1e-4 * (e - 5000) : e == 6000 ? 1.8 : 1.2 + 2e-4 * (e - 6000));
    const XafsSpectrum xs(s, false, 0);
    // By hand: level (0.2 + 1.8) / 2 = 1 is crossed between 5990 (0.299) and 6000 (1.8):
    // Eh = 5990 + 10 x 0.701 / 1.501. The windows [Eh - 1000, Eh - 100) and [Eh + 10,
    // Eh + 1000) hold only points on the two lines, so both are recovered exactly.
    QCOMPARE_NEAR(xs.halfLevelEnergy(0.5, 0), 5994.670219853431, 1e-12, 0);
    QCOMPARE_NEAR(xs.pre.slope, 1e-4, 1e-7, 0);
    QCOMPARE_NEAR(xs.pre.c0, 0.2 - 0.5, 1e-7, 0);
    QCOMPARE_NEAR(xs.post.slope, 2e-4, 1e-7, 0);
    QCOMPARE_NEAR(xs.post.c0, 1.2 - 1.2, 0, 1e-7);
    // Mid line of point 5990: 0.299 + 0.5 (1.199 - 0.299) = 0.7485, crossed at
    // 5990 + 10 x 0.4495 / 1.501; the segment from 6000 stays above its mid line 0.75.
    QCOMPARE_NEAR(xs.e0, 5992.994670219853, 1e-12, 0);
    // post(e0) - pre(e0) = 1 + 2e-4 (e0 - 6000) - 1e-4 (e0 - 5000).
    const double jump = 0.8992994670219854;
    QCOMPARE_NEAR(xs.jump, jump, 1e-9, 0);
    QCOMPARE(xs.peakE, 6000.0);
    QCOMPARE(xs.peakY, 1.8);
    QCOMPARE_NEAR(xs.peakAbovePost, 0.6, 1e-9, 0);

    struct Expected {
        int index;
        double normalized, doubleNormalizedPreBase, postBased, postBasedLocal;
    };
    // mu, pre, post: 0.25, 0.25, 1.1 at 5500; 1.8, 0.3, 1.2 at 6000; 1.3, 0.35, 1.3 at 6500.
    const Expected rows[] = {
        { 50, (0.25 - 1.1) / jump + 1, 0, (0.25 - 1.1) / jump, -1 },
        { 100, 0.6 / jump + 1, 1.5 / 0.9, 0.6 / jump, 0.6 / 0.9 },
        { 150, 1, 1, 0, 0 },
    };
    for (const Expected& r : rows) {
        QCOMPARE_NEAR(xs.normalized.y(r.index), r.normalized, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.doubleNormalizedPreBase.y(r.index), r.doubleNormalizedPreBase, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.postBased.y(r.index), r.postBased, 1e-9, 1e-9);
        QCOMPARE_NEAR(xs.postBasedLocal.y(r.index), r.postBasedLocal, 1e-9, 1e-9);
    }
}

void XafsSpectrumTest::highestPoint_data()
{
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<double>("peakE");
    QTest::addColumn<double>("peakY");
    QTest::newRow("largest at last point is not taken") << QVector<double> { 1, 3, 2, 5 } << 1.0 << 3.0;
    QTest::newRow("first of equal maxima") << QVector<double> { 1, 4, 2, 4, 0 } << 1.0 << 4.0;
    QTest::newRow("one point") << QVector<double> { 7 } << 0.0 << -1e300;
}

void XafsSpectrumTest::highestPoint()
{
    QFETCH(QVector<double>, ys);
    QFETCH(double, peakE);
    QFETCH(double, peakY);
    const XafsSpectrum xs(curve(ys), false, 0);
    QCOMPARE(xs.peakE, peakE);
    QCOMPARE(xs.peakY, peakY);
    QCOMPARE(xs.normalized.size(), ys.size());
}

void XafsSpectrumTest::e0IsMeanOfCrossings()
{
    // Noise at the edge: 0 up to 5980, then 1, 0, 1 at 5990, 6000, 6010. The post window
    // starts at Eh + 40 (Eh = 5985) so both lines stay flat; the mid line 0.5 is crossed at
    // 5985, 5995 and 6005, mean 5995.
    Spectrum s;
    for (int e = 5000; e <= 7000; e += 10)
        s.append(e, e <= 5980 || e == 6000 ? 0.0 : 1.0);
    XafsSpectrum xs(s, false, 0);
    xs.postStart = 40;
    xs.analyze(false);
    QCOMPARE_NEAR(xs.e0, 5995.0, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.0, 1e-9, 1e-9);
}

void XafsSpectrumTest::noCrossingGivesZeroE0()
{
    // A search window (Eh + 20, Eh + 30) that holds only the point at 6020, where the
    // spectrum is flat: no crossing, e0 0 and the jump read by extrapolation at 0.
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.preEnd = 20;
    xs.postStart = 30;
    xs.analyze(false);
    QCOMPARE(xs.e0, 0.0);
    QCOMPARE_NEAR(xs.jump, xs.post.valueAt(0) - xs.pre.valueAt(0), 1e-12, 1e-12);
}

void XafsSpectrumTest::e0SearchBoundsAreStrict_data()
{
    QTest::addColumn<double>("preEnd");
    QTest::addColumn<double>("postStart");
    QTest::addColumn<double>("e0");
    // The step's only crossing is the segment from 5990; Eh = 5995, so Eh - 5 is 5990 exactly.
    QTest::newRow("segment start inside") << -10.0 << 10.0 << 5995.0;
    QTest::newRow("segment start on the lower bound") << -5.0 << 10.0 << 0.0;
    QTest::newRow("segment start on the upper bound") << -100.0 << -5.0 << 0.0;
}

void XafsSpectrumTest::e0SearchBoundsAreStrict()
{
    QFETCH(double, preEnd);
    QFETCH(double, postStart);
    QFETCH(double, e0);
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.preEnd = preEnd;
    xs.postStart = postStart;
    xs.analyze(false);
    QCOMPARE_NEAR(xs.e0, e0, 1e-12, 1e-9);
}

void XafsSpectrumTest::edgeBetweenMidValuesIsFound()
{
    // A falling post-edge line y = 2 - 1e-3 (E - 9000) over a flat pre-edge at 0, so the mid
    // line is 1 - 5e-4 (E - 9000). The edge rises 0 (8990), 0.5 (9000), 0.998 (9010), 1.98
    // (9020): point 9010 lies below mid(9000) = 1 but above its own mid 0.995, so no segment
    // crosses the mid value of its first point, and e0 = 0 would give a jump of 11.
    Spectrum s;
    for (int e = 8100; e <= 8900; e += 100)
        s.append(e, 0.0);
    s.append(8990, 0.0);
    s.append(9000, 0.5);
    s.append(9010, 0.998);
    for (int e = 9020; e <= 9900; e += 20)
        s.append(e, 2 - 1e-3 * (e - 9000));
    const XafsSpectrum xs(s, false, 0);
    // By hand: the curve minus the mid line goes from -0.5 at 9000 to +0.003 at 9010, zero
    // at 9000 + 10 x 0.5 / 0.503; jump = 2 - 1e-3 (e0 - 9000).
    QCOMPARE_NEAR(xs.e0, 9009.940357852883, 1e-12, 1e-9);
    QCOMPARE_NEAR(xs.jump, 1.990059642147117, 1e-9, 1e-9);
}

void XafsSpectrumTest::regularCrossingsAloneSetE0()
{
    // Lines set by hand (pre 0, post per point) and the e0 window opened wide, so only the
    // crossing rule decides. Segments 0-1 and 1-2 cross their first point's mid value 1 at 0.5
    // and 1.5; segment 2-3 crosses only the mid line through both mid values (1 at 2, 0.8 at 3),
    // at 2 + 1 / 1.1. While regular crossings exist it stays out of the mean: e0 = 1, not 1.64.
    XafsSpectrum xs;
    const double ys[] = { 0, 2, 0, 0.9, 1.0 };
    const double posts[] = { 2, 2, 2, 1.6, 1.6 };
    for (int i = 0; i < 5; ++i) {
        xs.append(i, ys[i]);
        xs.pre.append(i, 0);
        xs.post.append(i, posts[i]);
    }
    xs.preEnd = -1e9;
    xs.postStart = 1e9;
    xs.normalize();
    QCOMPARE(xs.e0, 1.0);
    QCOMPARE(xs.jump, 2.0);
}

void XafsSpectrumTest::emptyIsNotAnalysed()
{
    XafsSpectrum xs(Spectrum(), true, 1);
    xs.analyzeIfData(true);
    QCOMPARE(xs.e0, 0.0);
    QCOMPARE(xs.jump, 0.0);
    QCOMPARE(xs.peakY, -1e300);
    QCOMPARE(xs.pre.size(), 0);
    QCOMPARE(xs.normalized.size(), 0);
    QCOMPARE(xs.isText, 1);
    QCOMPARE(xs.preStart, -1000.0);
    QCOMPARE(xs.postEnd, 1000.0);
}

void XafsSpectrumTest::tooFewPointsDropOldLines()
{
    // Re-analysing with two points: neither line can be fitted, so both are empty and the
    // derived values come from lines that read 0 (a zero jump: not finite).
    XafsSpectrum xs(stepFixture(), false, 0);
    xs.clear();
    xs.append(6000, 1);
    xs.append(6010, 2);
    xs.analyzeIfData(false);
    QCOMPARE(xs.pre.size(), 0);
    QCOMPARE(xs.post.size(), 0);
    QCOMPARE(xs.jump, 0.0);
    QCOMPARE(xs.normalized.size(), 2);
    QVERIFY(!std::isfinite(xs.normalized.y(0)));
}

void XafsSpectrumTest::copyIsIndependent()
{
    const XafsSpectrum a(stepFixture(), true, 3);
    XafsSpectrum b = a;
    QCOMPARE(b.points.constData(), a.points.constData());
    QCOMPARE(b.doubleNormalizedPreBase.points.constData(), a.doubleNormalizedPreBase.points.constData());
    QCOMPARE(b.e0, a.e0);
    QCOMPARE(b.jump, a.jump);
    QCOMPARE(b.peakE, a.peakE);
    QCOMPARE(b.eCorr, 3.0);
    QCOMPARE(b.pre.c1, a.pre.c1);
    b.points[0].y = 5;
    b.analyze(false);
    QCOMPARE(a.y(0), 0.0);
    QCOMPARE_NEAR(a.e0, 5995.0, 1e-12, 1e-9);
    QVERIFY(a.pre.victoreen);
    QCOMPARE(a.normalized.size(), 201);
    // The derived curves were shared too; rebuilding the copy's left the original's alone.
    QVERIFY(b.normalized.points.constData() != a.normalized.points.constData());
    QCOMPARE_NEAR(a.normalized.y(0), 0.0, 0, 1e-9);
    QVERIFY(b.normalized.y(0) > 1);
}

void XafsSpectrumTest::shiftedReanalysis()
{
    XafsSpectrum xs(stepFixture(), false, 7);
    xs.shifted = true;
    xs.shift = 5;
    xs.analyzeIfData(false);
    QCOMPARE_NEAR(xs.e0, 5990.0, 1e-12, 1e-9);
    QCOMPARE(xs.peakE, 5995.0);
    QCOMPARE(xs.pre.x(0), 4995.0);
    QCOMPARE(xs.normalized.x(100), 5995.0);
    QVERIFY(!xs.normalized.shifted);
    QCOMPARE(xs.points.at(0).x, 5000.0);
}

void XafsSpectrumTest::takeOverBakesShift()
{
    // The new spectrum is what readers of the source saw, and is not shifted itself.
    Spectrum s = stepFixture();
    s.shifted = true;
    s.shift = 100;
    s.use = false;
    const XafsSpectrum xs(s, false, 0);
    QVERIFY(xs.use);
    QVERIFY(!xs.shifted);
    QCOMPARE(xs.shift, 0.0);
    QCOMPARE(xs.x(0), 4900.0);
    QCOMPARE(xs.minPoint.x, 4900.0);
    QCOMPARE(xs.maxPoint.x, 6900.0);
    QCOMPARE_NEAR(xs.e0, 5895.0, 1e-12, 1e-9);
    QCOMPARE(s.points.at(0).x, 5000.0);
    // An unshifted source keeps sharing its points.
    const Spectrum plain = stepFixture();
    const XafsSpectrum shared(plain, false, 0);
    QCOMPARE(shared.points.constData(), plain.points.constData());
    QCOMPARE(shared.maxYIndex, plain.maxYIndex);
}

void XafsSpectrumTest::metaTypes()
{
    XafsSpectrum::registerMetaTypes();
    QVERIFY(QMetaType::type("XafsSpectrum") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("XafsSpectrum*") != QMetaType::UnknownType);
    const XafsSpectrum a(stepFixture(), false, 0);
    const QVariant v = QVariant::fromValue(a);
    QCOMPARE(v.value<XafsSpectrum>().e0, a.e0);
}

QTEST_APPLESS_MAIN(XafsSpectrumTest)
#include "XafsSpectrumTest.moc"
