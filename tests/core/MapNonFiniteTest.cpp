// Result maps holding NaN or infinite values (an MLCF fraction where the coefficient sum is 0):
// they must stay out of the value ranges, or the display, the colour bar and the 16-bit export
// stretch over them and every sound value comes out one colour; they show and save as the bottom.
#include "core/Analyzed2DRes.h"

#include "common/StandInScale.h"
#include "core/ColorTables.h"
#include "core/Globals.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

class MapNonFiniteTest : public QObject {
    Q_OBJECT

    StandInScale* bar = nullptr;

private slots:
    void initTestCase()
    {
        initColorTables();
        bar = new StandInScale;
        mainColorBar = bar;
    }
    void cleanupTestCase()
    {
        mainColorBar = nullptr;
        delete bar;
    }

    void nonFiniteValues_data()
    {
        const double inf = qInf();
        const double nan = qQNaN();
        QTest::addColumn<QVector<double>>("values"); // one pixel each, in a row
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QVector<double>>("fractions"); // of the range, as drawn
        QTest::addColumn<QVector<int>>("samples"); // 16-bit export over the map's own range
        QTest::newRow("among sound values") << QVector<double> { 0, inf, 5, nan, 10, -inf } << 0.0 << 10.0 << QVector<double> { 0, 0, 0.5, 0, 1, 0 }
                                            << QVector<int> { 0, 0, 32767, 0, 65535, 0 };
        QTest::newRow("infinity beside a negative range")
            << QVector<double> { -4, inf, -2 } << -4.0 << -2.0 << QVector<double> { 0, 0, 1 } << QVector<int> { 0, 0, 65535 };
        QTest::newRow("nothing sound") << QVector<double> { inf, nan, -inf } << 1e300 << -1e300 << QVector<double> { 0, 0, 0 } << QVector<int> { 0, 0, 0 };
    }
    void nonFiniteValues()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QVector<double>, fractions);
        QFETCH(QVector<int>, samples);
        const int n = values.size();
        Analyzed2DRes m(QStringLiteral("LCF Ref 2"));
        ScanIter s;
        s.setup(n, 1, 0, 0, QRectF(0, 0, n, 1), -1, -1);
        m.resetArea(s);
        for (int i = 0; i < n; ++i)
            m.setData(i, 0, 0, 0, values[i]);
        QCOMPARE(m.dataMin, lo);
        QCOMPARE(m.dataMax, hi);

        m.setFixedScale(false); // builds the image and sets the main colour bar
        QCOMPARE(bar->bottomValue, lo);
        QCOMPARE(bar->topValue, hi);
        const uchar* row = m.img()->constScanLine(0);
        for (int i = 0; i < n; ++i) {
            uchar expected = 0;
            bar->colorBytes(fractions[i], &expected);
            QCOMPARE(int(row[i]), int(expected));
        }

        std::unique_ptr<quint16[]> out(m.tiffDataForSave(false, 0, 0, false));
        QVERIFY(out != nullptr);
        for (int i = 0; i < n; ++i)
            QCOMPARE(int(out[i]), samples[i]);

        m.deglitch(); // the processed copy keeps to finite values as well
        QVERIFY(std::isfinite(m.procMin) && std::isfinite(m.procMax));
    }

    // A fixed scale typed as "inf" once made the whole map and the colour bar one colour.
    void nonFiniteScaleLimitsAreRefused_data()
    {
        const double inf = qInf();
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("keptMin");
        QTest::addColumn<double>("keptMax");
        QTest::newRow("infinite top") << 0.0 << inf << 0.0 << 10.0;
        QTest::newRow("infinite bottom") << -inf << 10.0 << 0.0 << 10.0;
        QTest::newRow("NaN top") << 0.0 << qQNaN() << 0.0 << 10.0;
        QTest::newRow("both infinite") << inf << inf << 0.0 << 10.0;
        QTest::newRow("sound bottom is taken") << 2.0 << inf << 2.0 << 10.0;
    }
    void nonFiniteScaleLimitsAreRefused()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, keptMin);
        QFETCH(double, keptMax);
        Analyzed2DRes m(QStringLiteral("a2d DMut"));
        ScanIter s;
        s.setup(3, 1, 0, 0, QRectF(0, 0, 3, 1), -1, -1);
        m.resetArea(s);
        for (int i = 0; i < 3; ++i)
            m.setData(i, 0, 0, 0, 5.0 * i);
        m.fixedScale = true;
        m.setScale(0, 10);
        const int refused = int(!std::isfinite(min)) + int(!std::isfinite(max));
        for (int i = 0; i < refused; ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("display scale (min|max) .* is not a finite number, kept"));
        m.setScale(min, max);
        QCOMPARE(m.fixedMin, keptMin);
        QCOMPARE(m.fixedMax, keptMax);
        QCOMPARE(bar->bottomValue, keptMin);
        QCOMPARE(bar->topValue, keptMax);
        const uchar* row = m.img()->constScanLine(0);
        for (int i = 0; i < 3; ++i) {
            uchar expected = 0;
            bar->colorBytes((5.0 * i - keptMin) / (keptMax - keptMin), &expected);
            QCOMPARE(int(row[i]), int(expected));
        }
        QVERIFY(row[0] != row[2]);
    }
};

QTEST_MAIN(MapNonFiniteTest)
#include "MapNonFiniteTest.moc"
