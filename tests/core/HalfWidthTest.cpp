/*
 * Checks how text typed for a half width becomes a number. One table drives both conversions:
 * parse keeps the sign and read gives the magnitude, so each row lists the two results side by
 * side. Text that is no integer gives 0, while an integer too large for the limit is clamped to it
 * with its sign. A second table gives magnitude the ends of the int range directly, without text.
 */
#include "core/HalfWidth.h"

#include <QTest>

#include <limits>

class HalfWidthTest : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parsed"); // as a batch line writes it back into the field
        QTest::addColumn<int>("read"); // what a block uses
        QTest::newRow("plain") << "10" << 10 << 10;
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("negative counts by magnitude") << "-3" << -3 << 3;
        QTest::newRow("blanks around") << " 7 " << 7 << 7;
        QTest::newRow("no integer") << "1.5" << 0 << 0;
        QTest::newRow("word") << "abc" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("at the limit") << "16777216" << HalfWidth::limit << HalfWidth::limit;
        // Beyond int: the widest block, not a one-pixel one.
        QTest::newRow("beyond int") << "3000000000" << HalfWidth::limit << HalfWidth::limit;
        QTest::newRow("beyond int, negative") << "-3000000000" << -HalfWidth::limit << HalfWidth::limit;
        // -2^63 has no positive counterpart in 64 bits, so negating it before clamping would
        // overflow.
        QTest::newRow("smallest 64-bit") << "-9223372036854775808" << -HalfWidth::limit << HalfWidth::limit;
        // A 64-bit conversion fails here just as it does for "abc", yet the text is an integer and
        // must give the limit, not 0.
        QTest::newRow("beyond 64 bits") << "123456789012345678901234567890" << HalfWidth::limit << HalfWidth::limit;
        QTest::newRow("non-ASCII digits are no integer") << QString::fromUtf8("\u0663") << 0 << 0;
    }
    void read()
    {
        QFETCH(QString, text);
        QTEST(HalfWidth::parse(text), "parsed");
        QTEST(HalfWidth::read(text), "read");
    }

    void magnitudeOfExtremes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("expected");
        // The negative of int min does not fit an int, so the clamp has to come before or without
        // a plain negation.
        QTest::newRow("int min") << std::numeric_limits<int>::min() << HalfWidth::limit;
        QTest::newRow("int max") << std::numeric_limits<int>::max() << HalfWidth::limit;
        QTest::newRow("below the limit") << -(HalfWidth::limit - 1) << HalfWidth::limit - 1;
    }
    void magnitudeOfExtremes()
    {
        QFETCH(int, w);
        QTEST(HalfWidth::magnitude(w), "expected");
    }
};

QTEST_APPLESS_MAIN(HalfWidthTest)
#include "HalfWidthTest.moc"
