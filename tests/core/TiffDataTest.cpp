/*
 * Builds small frames in memory whose samples can be summed by hand, and checks how they are read,
 * summed over a window, interpolated between energies, cleared and deleted. Window coordinates are
 * display coordinates: the frame's shift is subtracted from them to find the stored sample, and
 * whatever falls outside the frame counts as 0. The interpolation cases stack one-sample frames,
 * so that a window sum is simply the chosen number. Qt Test takes the rows for a slot from the
 * slot of the same name ending in _data.
 */
#include "core/TiffData.h"

#include "common/Compare.h"

#include <QTest>

#include <cfloat>
#include <climits>
#include <memory>

namespace {

// A w x h frame of 2-byte samples, sample (x, y) = 10 * y + x + 1 unless a constant is given.
std::unique_ptr<TiffData> frameOf(int w, int h, int constant = -1)
{
    auto f = std::make_unique<TiffData>();
    f->width = w;
    f->height = h;
    f->pixelType = TiffData::ImU16;
    for (int y = 0; y < h; ++y) {
        // The row is a plain array handed to the frame's list; the test keeps no pointer to it and
        // does not delete it.
        auto* row = new quint16[w];
        for (int x = 0; x < w; ++x)
            row[x] = static_cast<quint16>(constant >= 0 ? constant : 10 * y + x + 1);
        f->rows.append(row);
    }
    return f;
}

// A 1 x 1 frame whose window sum is value, at energy e.
TiffData* i0Frame(double e, quint16 value)
{
    // A quint16 widens to a non-negative int, so the constant branch is taken even for 0 and the
    // one sample is exactly value.
    auto f = frameOf(1, 1, value);
    f->energy = e;
    // Ownership passes to the caller, which frees the frame through deleteTiffDataList.
    return f.release();
}

} // namespace

class TiffDataTest : public QObject {
    Q_OBJECT
private slots:
    void newFrameIsEmpty();
    void windowSum_data();
    void windowSum();
    void sampleTypes();
    void interpolation_data();
    void interpolation();
    void clearKeepsSizeAndRange();
    void deleteListSkipsNulls();
};

void TiffDataTest::newFrameIsEmpty()
{
    TiffData f;
    QCOMPARE(f.pixelType, int(TiffData::NoSamples));
    QCOMPARE(f.min, DBL_MAX);
    // DBL_MIN is the smallest positive normal double, not the most negative one.
    QCOMPARE(f.max, DBL_MIN);
    QCOMPARE(f.sampleAt(0, 0), 0.0);
    QCOMPARE(f.windowSum(0, 0, 3, 3), 0.0);
    QVERIFY(f.image == nullptr);
}

void TiffDataTest::windowSum_data()
{
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    // Samples of the 5 x 4 frame: row y holds 10y+1 .. 10y+5.
    QTest::addColumn<double>("expected");
    QTest::newRow("corner: 4 samples only") << 0 << 0 << 0 << 0 << 1 << 1 << (1.0 + 2 + 11 + 12);
    QTest::newRow("negative half widths count as magnitude") << 0 << 0 << 2 << 1 << -2 << -1 << (15.0 + 65 + 115);
    QTest::newRow("positive half widths, same block") << 0 << 0 << 2 << 1 << 2 << 1 << (15.0 + 65 + 115);
    // Shift 2 in x: display (3, 1) +-1 covers stored columns 0..2 of rows 0..2.
    QTest::newRow("shifted block") << 2 << 0 << 3 << 1 << 1 << 1 << (6.0 + 36 + 66);
    QTest::newRow("shifted out of frame") << 2 << 0 << 0 << 0 << 0 << 0 << 0.0;
    // Stored x is display x + 3 and stored y is display y + 2, so the block asks for columns 3 to
    // 5 of rows 2 to 4; column 5 and row 4 do not exist.
    QTest::newRow("negative shift reaches past the right edge") << -3 << -2 << 1 << 1 << 1 << 1 << (24.0 + 25 + 34 + 35);
    QTest::newRow("whole frame and beyond") << 0 << 0 << 2 << 2 << 100 << 100 << 360.0;
    // The magnitude of INT_MIN is 2147483648, which an int cannot hold. Counted in a wider type,
    // the left edge is 2147483647 - 2147483648 = -1, so the block still covers the whole frame.
    QTest::newRow("extreme arguments stay defined") << 0 << 0 << INT_MAX << 0 << INT_MIN << INT_MIN << 360.0;
}

void TiffDataTest::windowSum()
{
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(double, expected);
    auto f = frameOf(5, 4);
    f->shiftX = shiftX;
    f->shiftY = shiftY;
    QCOMPARE(f->windowSum(x, y, dx, dy), expected);
    // The sum is the sum of sampleAt over the block.
    if (qAbs(static_cast<long long>(dx)) < 200 && qAbs(static_cast<long long>(dy)) < 200) {
        // The INT_MIN row stays out: its magnitude overflows qAbs on int, and the loops would
        // visit billions of columns. Half widths of 100 do get here and read many points outside
        // the frame, which must add 0.
        double byHand = 0;
        for (int i = x - qAbs(dx); i <= x + qAbs(dx); ++i)
            for (int j = y - qAbs(dy); j <= y + qAbs(dy); ++j)
                byHand += f->sampleAt(i, j);
        QCOMPARE(byHand, expected);
    }
}

void TiffDataTest::sampleTypes()
{
    TiffData f;
    f.width = 2;
    f.height = 1;
    f.pixelType = TiffData::ImU32;
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so a signed read would come
    // out negative.
    f.rows.append(new quint32[2] { 4000000000u, 7u });
    QCOMPARE(f.sampleAt(0, 0), 4000000000.0);
    QCOMPARE(f.windowSum(0, 0, 1, 0), 4000000007.0);
    f.shiftX = 1;
    QCOMPARE(f.sampleAt(1, 0), 4000000000.0);
    QCOMPARE(f.sampleAt(0, 0), 0.0);

    TiffData g;
    g.width = 2;
    g.height = 1;
    g.pixelType = TiffData::KvdaFloat;
    g.rows.append(new float[2] { 1.5f, 0.25f });
    QCOMPARE(g.windowSum(0, 0, 1, 1), 1.75);
}

void TiffDataTest::interpolation_data()
{
    QTest::addColumn<QVector<double>>("energies");
    QTest::addColumn<QVector<int>>("sums");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("expected");
    const QVector<double> two = { 100, 200 };
    const QVector<int> twoSums = { 10, 20 };
    QTest::newRow("empty stack") << QVector<double>() << QVector<int>() << 5.0 << 1.0;
    QTest::newRow("one frame, any energy") << QVector<double> { 100 } << QVector<int> { 42 } << -1e9 << 42.0;
    // Line through (100, 10) and (200, 20): 10 + (e - 100) / 10.
    QTest::newRow("between") << two << twoSums << 150.0 << 15.0;
    QTest::newRow("below: extrapolated") << two << twoSums << 50.0 << 5.0;
    QTest::newRow("above: extrapolated") << two << twoSums << 250.0 << 25.0;
    QTest::newRow("at last") << two << twoSums << 200.0 << 20.0;
    QTest::newRow("at first") << two << twoSums << 100.0 << 10.0;
    // No line runs through two frames at one energy, so the mean (10 + 30) / 2 is expected
    // whatever energy is asked for.
    QTest::newRow("equal energies: mean") << QVector<double> { 100, 100 } << QVector<int> { 10, 30 } << 7.0 << 20.0;
    // Five frames at 1..5 eV with sums 1, 4, 9, 16, 25: 3.5 eV lies between 9 and 16.
    const QVector<double> five = { 1, 2, 3, 4, 5 };
    const QVector<int> fiveSums = { 1, 4, 9, 16, 25 };
    QTest::newRow("five: between 3 and 4") << five << fiveSums << 3.5 << 12.5;
    QTest::newRow("five: exactly 3") << five << fiveSums << 3.0 << 9.0;
    QTest::newRow("five: between 1 and 2") << five << fiveSums << 1.25 << 1.75;
    // 25 + (25 - 16) = 34: the slope of the last segment is carried on, not that of the whole
    // stack.
    QTest::newRow("five: above, from the last two") << five << fiveSums << 6.0 << 34.0;
    QTest::newRow("five: below, from the first two") << five << fiveSums << 0.0 << -2.0;
}

void TiffDataTest::interpolation()
{
    QFETCH(QVector<double>, energies);
    QFETCH(QVector<int>, sums);
    QFETCH(double, e);
    QFETCH(double, expected);
    QVector<TiffData*> stack;
    for (int k = 0; k < energies.size(); ++k)
        stack << i0Frame(energies[k], static_cast<quint16>(sums[k]));
    QCOMPARE_NEAR(interpolateWindowSum(stack, e, 0, 0, 0, 0), expected, 1e-12, 1e-12);
    deleteTiffDataList(stack);
}

void TiffDataTest::clearKeepsSizeAndRange()
{
    auto f = frameOf(3, 2);
    f->min = 1;
    f->max = 13;
    f->clear();
    f->clear();
    QVERIFY(f->rows.isEmpty());
    QCOMPARE(f->width, 3u);
    QCOMPARE(f->height, 2u);
    QCOMPARE(f->min, 1.0);
    QCOMPARE(f->max, 13.0);
    // Width and height still say 3 x 2, so the read must go by the missing rows and not by the
    // size.
    QCOMPARE(f->sampleAt(0, 0), 0.0);
    QCOMPARE(f->windowSum(1, 1, 1, 1), 0.0);
}

void TiffDataTest::deleteListSkipsNulls()
{
    // The null sits in the middle so that the frame after it has to be reached too.
    QVector<TiffData*> list = { frameOf(2, 2).release(), nullptr, frameOf(1, 1).release() };
    deleteTiffDataList(list);
    QVERIFY(list.isEmpty());
}

QTEST_APPLESS_MAIN(TiffDataTest)
#include "TiffDataTest.moc"
