/*
 * Checks that toScreenPixel cuts a double down to an int pixel, limits huge values and returns
 * false for NaN and infinity.
 */
#include "widgets/ScreenCoord.h"

#include <QTest>
#include <limits>

class ScreenCoordTest : public QObject {
    Q_OBJECT
private slots:
    void screenPixel_data();
    void screenPixel();
};

void ScreenCoordTest::screenPixel_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("px");
    QTest::newRow("truncates toward zero") << 10.9 << true << 10;
    QTest::newRow("negative truncates toward zero") << -10.9 << true << -10;
    // Converting a double outside the int range is undefined in C++, so the limit has to apply
    // before the conversion.
    QTest::newRow("huge is limited") << 1e300 << true << 1000000;
    QTest::newRow("nan skipped") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("inf skipped") << std::numeric_limits<double>::infinity() << false << 0;
}

void ScreenCoordTest::screenPixel()
{
    QFETCH(double, v);
    QFETCH(bool, ok);
    QFETCH(int, px);
    int out = 0;
    QCOMPARE(toScreenPixel(v, out), ok);
    // The 0 in the skipped rows is a filler and is not compared.
    if (ok)
        QCOMPARE(out, px);
}

QTEST_APPLESS_MAIN(ScreenCoordTest)
#include "ScreenCoordTest.moc"
