/*
 * Checks how truncClamp turns a double into an int within given limits, one table row per input.
 */
#include "core/SafeConvert.h"

#include <QTest>
#include <limits>

class SafeConvertTest : public QObject {
    Q_OBJECT
private slots:
    void truncClampCases_data();
    void truncClampCases();
};

void SafeConvertTest::truncClampCases_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // Limits 0..255, NaN to 0: the grey-lookup shape.
    QTest::newRow("inside truncates") << 127.9 << 127;
    // Below the lower limit, yet dropping the fraction gives 0 as well.
    QTest::newRow("small negative truncates to 0") << -0.7 << 0;
    QTest::newRow("top") << 256.0 << 255;
    // No int can hold 1e300 and a plain cast would be undefined, so the limit has to apply before
    // the conversion.
    QTest::newRow("huge") << 1e300 << 255;
    QTest::newRow("minus huge") << -1e300 << 0;
    QTest::newRow("inf") << inf << 255;
    QTest::newRow("-inf") << -inf << 0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void SafeConvertTest::truncClampCases()
{
    QFETCH(double, v);
    QFETCH(int, expected);
    QCOMPARE(truncClamp(v, 0, 255), expected);
}

QTEST_APPLESS_MAIN(SafeConvertTest)
#include "SafeConvertTest.moc"
