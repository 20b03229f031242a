/*
 * Checks that one reader asked for many energies in turn returns the same bits as the curve's own
 * valueAt. Each data row builds a synthetic curve and queries it in rising, falling or shuffled
 * order, so that the position left by one query meets the next. A second test covers energies out
 * of order, where the reader is created with its flag false.
 */
#include "analysis/CurveReader.h"
#include "common/Compare.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

// The fit reads its reference curves through the cursor; a value that differed from the
// bisection's in the last bit would change every published fraction.
class CurveReaderTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsValueAt_data()
    {
        QTest::addColumn<bool>("duplicates");
        QTest::addColumn<double>("shift");
        QTest::addColumn<int>("order"); // 0 ascending, 1 descending, 2 random
        QTest::addColumn<bool>("withSlopes");
        for (bool dup : { false, true })
            for (double shift : { 0.0, 3.7 })
                for (int order : { 0, 1, 2 })
                    for (bool slopes : { false, true })
                        QTest::addRow("%s, shift %g, %s%s", dup ? "repeated energies" : "distinct energies", shift,
                            order == 0       ? "ascending queries"
                                : order == 1 ? "descending queries"
                                             : "random queries",
                            slopes ? ", slopes divided before" : "")
                            << dup << shift << order << slopes;
    }
    void sameAsValueAt()
    {
        QFETCH(bool, duplicates);
        QFETCH(double, shift);
        QFETCH(int, order);
        QFETCH(bool, withSlopes);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> u(0, 1);
        Spectrum c;
        double e = 7000;
        for (int i = 0; i < 60; ++i) {
            // At i = 3, 10, up to 59 the energy repeats the point before, which makes nine ties.
            // Elsewhere it rises by 0.5 to 3.5, so the 0.25 added to the queries below stays short
            // of the next higher energy.
            if (!(duplicates && i % 7 == 3))
                e += 0.5 + 3 * u(rng);
            c.append(e, std::sin(i * 0.3) + u(rng));
        }
        c.shifted = shift != 0;
        c.shift = shift;
        QVERIFY(CurveReader::nonDecreasing(c));
        // The curve's own energies, points between them and beyond both ends.
        QVector<double> xs;
        for (int i = 0; i < c.size(); ++i)
            xs << c.x(i) << c.x(i) + 0.25 << std::nextafter(c.x(i), 0.0);
        xs << c.x(0) - 50 << c.x(c.size() - 1) + 50;
        std::sort(xs.begin(), xs.end());
        if (order == 1)
            std::reverse(xs.begin(), xs.end());
        if (order == 2)
            std::shuffle(xs.begin(), xs.end(), rng);
        // NaN joins only after the sort, because it breaks the ordering std::sort requires; it is
        // therefore the last query in every order.
        xs << std::nan("");
        const std::vector<double> slopes = CurveReader::slopesOf(c);
        CurveReader r(c, true, withSlopes ? slopes.data() : nullptr);
        for (double x : xs) {
            const double want = c.valueAt(x);
            const double got = r.valueAt(x);
            if (!sameBits(got, want))
                QFAIL(qPrintable(QStringLiteral("at %1: %2, valueAt %3").arg(x, 0, 'g', 17).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17)));
        }
    }

    void fallingOrNaNEnergiesAreNotNonDecreasing()
    {
        Spectrum c;
        c.append(1, 0);
        c.append(3, 1);
        c.append(2, 2);
        QVERIFY(!CurveReader::nonDecreasing(c));
        Spectrum d;
        d.append(1, 0);
        d.append(std::nan(""), 1);
        d.append(3, 2);
        QVERIFY(!CurveReader::nonDecreasing(d));
        // Read through valueAt itself.
        CurveReader r(c, false);
        // 2.5 lies in both segments: the line from (1, 0) to (3, 1) gives 0.75 there, the one from
        // (3, 1) to (2, 2) gives 1.5, so reading the wrong segment shows.
        QCOMPARE(r.valueAt(2.5), c.valueAt(2.5));
    }
};

QTEST_APPLESS_MAIN(CurveReaderTest)
#include "CurveReaderTest.moc"
