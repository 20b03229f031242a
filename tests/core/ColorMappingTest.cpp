/*
 * Compares two ways of turning values into colour bytes: a whole row at once through colorRow, and
 * one value at a time through colorBytes, which serves as the reference. Each data row gives a
 * colour mode, a base and a range, and the test body runs it under thirteen pairs of limits. The
 * colour tables are set up once, in initTestCase, before the first row runs.
 */
#include "core/ColorMapping.h"

#include "core/ColorTables.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// colorRow must give colorBytes' bytes for every value, whatever shortcut it takes.
class ColorMappingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initColorTables(); }
    void sameAsColorBytes_data();
    void sameAsColorBytes();
};

void ColorMappingTest::sameAsColorBytes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("range");
    QTest::newRow("grey, map of shifts") << colourModeGrey << -3.0 << 10.0;
    QTest::newRow("grey, falling range") << colourModeGrey << 7.0 << -10.0;
    QTest::newRow("grey, large offset") << colourModeGrey << 1.0e6 << 0.5;
    // The reference divides by this zero, so 2.0 itself becomes NaN and other values become
    // infinities.
    QTest::newRow("grey, zero range") << colourModeGrey << 2.0 << 0.0;
    QTest::newRow("heat") << colourModeHeat << -3.0 << 10.0;
}

// Values at, just beside and between the level boundaries of the bar (where a rounding on either
// path decides the level), runs of equal values, NaN, infinities and huge values, under rising,
// falling, dragged and equal limits.
void ColorMappingTest::sameAsColorBytes()
{
    QFETCH(int, mode);
    QFETCH(double, base);
    QFETCH(double, range);
    ColorMapping bar;
    bar.colourMode = mode;
    // The fixed seed gives the same limits and values on every run, so a failure can be repeated.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> limit(-0.3, 1.3);
    std::vector<std::pair<double, double>> limits { { 0, 1 }, { 1, 0 }, { 0.4, 0.4 } };
    for (int i = 0; i < 10; ++i)
        limits.push_back({ limit(rng), limit(rng) });
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& l : limits) {
        bar.lo = l.first;
        bar.hi = l.second;
        std::vector<double> v { std::nan(""), inf, -inf, 1e300, -1e300, 0.0, -0.0, base, base + range };
        for (int k = -2; k <= 258; ++k) {
            // Step k = 0 is the lower limit and 256 the upper, with two steps beyond each. For
            // base -3, range 10 and limits 0 and 1, k = 128 gives 2.
            const double at = base + range * (bar.lo + (bar.hi - bar.lo) * k / 256.0);
            v.insert(v.end(), { at, std::nextafter(at, inf), std::nextafter(at, -inf), at });
        }
        // The distribution needs its lower bound first, and a negative range swaps the ends: base
        // 7 and range -10 give 17 and -13.
        std::uniform_real_distribution<double> any(std::min(base - range, base + 2 * range), std::max(base - range, base + 2 * range));
        for (int i = 0; i < 700; ++i)
            v.push_back(any(rng));
        const int bpp = mode == colourModeHeat ? 3 : 1;
        std::vector<uchar> got(v.size() * bpp + 1, 0xAB), want(v.size() * bpp + 1, 0xAB);
        uchar* end = bar.colorRow(v.data(), int(v.size()), base, range, got.data());
        QCOMPARE(end, got.data() + v.size() * bpp);
        uchar* p = want.data();
        // colorBytes takes the value as a fraction of the range and returns where the next pixel
        // starts.
        for (double x : v)
            p = bar.colorBytes((x - base) / range, p);
        for (size_t i = 0; i < v.size(); ++i)
            if (std::memcmp(&got[i * bpp], &want[i * bpp], size_t(bpp)) != 0)
                QFAIL(qPrintable(QString("value %1 under limits %2 %3: %4, colorBytes %5")
                                     .arg(v[i], 0, 'g', 17)
                                     .arg(bar.lo)
                                     .arg(bar.hi)
                                     .arg(got[i * bpp])
                                     .arg(want[i * bpp])));
        QCOMPARE(got.back(), uchar(0xAB)); // nothing written past the row
    }
}

QTEST_APPLESS_MAIN(ColorMappingTest)
#include "ColorMappingTest.moc"
