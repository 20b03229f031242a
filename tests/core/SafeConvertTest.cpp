#include "core/SafeConvert.h"
#include "widgets/ScreenCoord.h"

#include <QTest>
#include <limits>

class SafeConvertTest : public QObject {
    Q_OBJECT
private slots:
    void truncClampCases_data();
    void truncClampCases();
    void screenPixel_data();
    void screenPixel();
};

void SafeConvertTest::truncClampCases_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // Limits 0..255, NaN to 0: the grey-lookup shape.
    QTest::newRow("inside truncates") << 127.9 << 127;
    QTest::newRow("small negative truncates to 0") << -0.7 << 0;
    QTest::newRow("top") << 256.0 << 255;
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

void SafeConvertTest::screenPixel_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("px");
    QTest::newRow("truncates toward zero") << 10.9 << true << 10;
    QTest::newRow("negative truncates toward zero") << -10.9 << true << -10;
    QTest::newRow("huge is limited") << 1e300 << true << 1000000;
    QTest::newRow("nan skipped") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("inf skipped") << std::numeric_limits<double>::infinity() << false << 0;
}

void SafeConvertTest::screenPixel()
{
    QFETCH(double, v);
    QFETCH(bool, ok);
    QFETCH(int, px);
    int out = 0;
    QCOMPARE(toScreenPixel(v, out), ok);
    if (ok)
        QCOMPARE(out, px);
}

QTEST_APPLESS_MAIN(SafeConvertTest)
#include "SafeConvertTest.moc"
