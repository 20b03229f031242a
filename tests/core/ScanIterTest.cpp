#include "core/ScanIter.h"

#include <QTest>
#include <QVector>

class ScanIterTest : public QObject {
    Q_OBJECT
private slots:
    void setupEdges_data();
    void setupEdges();
    void walkMatchesCountFormula_data();
    void walkMatchesCountFormula();
    void degenerateWidthsAndStepsEnd_data();
    void degenerateWidthsAndStepsEnd();
    void fillBlockClipsToGrid();
    void walkClippedToGrid_data();
    void walkClippedToGrid();
};

void ScanIterTest::setupEdges_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("firstY"); // the first row that overlaps the 100 x 100 grid
    QTest::newRow("fractions truncate") << QRectF(10.7, 20.2, 30.5, 40.9) << 10 << 41 << 20 << 61 << 21;
    QTest::newRow("negative width mirrors") << QRectF(50, 0, -20, 5) << 30 << 50 << 0 << 5 << 1;
    // Rows -2 and above it lie outside the grid: the walk starts on the row centred at 1.
    QTest::newRow("toward zero, not floor") << QRectF(-0.5, -3.5, 10, 10) << 0 << 9 << -3 << 6 << 1;
    // NaN goes to 0, an infinite edge to the largest edge the walker keeps (INT_MAX / 4).
    QTest::newRow("non-finite edges stay defined") << QRectF(qQNaN(), 0, 10, qInf()) << 0 << 0 << 0 << 536870911 << 1;
}

void ScanIterTest::setupEdges()
{
    QFETCH(QRectF, rect);
    QFETCH(int, x0);
    QFETCH(int, x1);
    QFETCH(int, y0);
    QFETCH(int, y1);
    QFETCH(int, firstY);
    ScanIter s;
    s.setup(100, 100, 2, 1, rect, -1, -1);
    QCOMPARE(s.x0, x0);
    QCOMPARE(s.x1, x1);
    QCOMPARE(s.y0, y0);
    QCOMPARE(s.y1, y1);
    QCOMPARE(s.xstep, 5);
    QCOMPARE(s.ystep, 3);
    QCOMPARE(s.cx, x0 + 2);
    QCOMPARE(s.cy, firstY);
}

void ScanIterTest::walkMatchesCountFormula_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("xw");
    QTest::addColumn<int>("yw");
    QTest::addColumn<int>("step");
    QTest::newRow("100 wide, xw 2: 20 blocks a row") << QRectF(0, 0, 100, 9) << 2 << 1 << -1;
    QTest::newRow("ragged last block") << QRectF(3, 4, 23, 17) << 2 << 3 << -1;
    QTest::newRow("pixel blocks") << QRectF(0, 0, 7, 5) << 0 << 0 << -1;
    QTest::newRow("explicit overlapping step") << QRectF(0, 0, 20, 10) << 3 << 2 << 2;
    QTest::newRow("narrower than a block") << QRectF(5, 5, 2, 1) << 2 << 2 << -1;
}

// Walk order and size against the formula the analysed-resolution export relies on:
// (x1 - x0 - xw - 1) / xstep + 1 blocks a row, one block a row when the rectangle is narrower.
void ScanIterTest::walkMatchesCountFormula()
{
    QFETCH(QRectF, rect);
    QFETCH(int, xw);
    QFETCH(int, yw);
    QFETCH(int, step);
    ScanIter s;
    s.setup(100, 100, xw, yw, rect, step, step);
    const int across = s.x1 - s.x0 - xw >= 1 ? (s.x1 - s.x0 - xw - 1) / s.xstep + 1 : 1;
    const int down = s.y1 - s.y0 - yw >= 1 ? (s.y1 - s.y0 - yw - 1) / s.ystep + 1 : 1;

    QVector<QPoint> seen;
    int rowStarts = 0;
    bool newRow = false;
    for (;;) {
        seen << QPoint(s.cx, s.cy);
        const bool more = s.next(&newRow);
        if (newRow)
            ++rowStarts;
        if (!more)
            break;
    }
    QCOMPARE(seen.size(), across * down);
    QCOMPARE(rowStarts, down); // the move that ends the walk raises the flag too
    for (int k = 0; k < seen.size(); ++k) {
        QCOMPARE(seen[k].x(), s.x0 + xw + (k % across) * s.xstep);
        QCOMPARE(seen[k].y(), s.y0 + yw + (k / across) * s.ystep);
    }
    s.restart();
    QCOMPARE(QPoint(s.cx, s.cy), seen.first());
}

void ScanIterTest::degenerateWidthsAndStepsEnd_data()
{
    QTest::addColumn<int>("xw");
    QTest::addColumn<int>("yw");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("xstep");
    QTest::addColumn<int>("ystep");
    QTest::newRow("negative half widths") << -2 << -1 << -1 << 5 << 3;
    QTest::newRow("zero step") << 2 << 1 << 0 << 5 << 3;
    QTest::newRow("negative widths, zero step") << -1 << 0 << 0 << 3 << 1;
}

// These used to move the cursor by zero or backwards, so the walk never ended.
void ScanIterTest::degenerateWidthsAndStepsEnd()
{
    QFETCH(int, xw);
    QFETCH(int, yw);
    QFETCH(int, step);
    QFETCH(int, xstep);
    QFETCH(int, ystep);
    ScanIter s;
    s.setup(40, 40, xw, yw, QRectF(0, 0, 30, 30), step, step);
    QCOMPARE(s.xw, qAbs(xw));
    QCOMPARE(s.yw, qAbs(yw));
    QCOMPARE(s.xstep, xstep);
    QCOMPARE(s.ystep, ystep);
    int blocks = 1;
    bool newRow = false;
    while (s.next(&newRow) && blocks < 10000)
        ++blocks;
    QVERIFY(blocks < 10000);
}

void ScanIterTest::fillBlockClipsToGrid()
{
    // A 5 x 3 grid; a 3 x 3 block centred on the last column must not wrap into the next row.
    QVector<double> grid(15, 0.0);
    ScanIter s;
    s.setup(5, 3, 1, 1, QRectF(0, 0, 5, 3), -1, -1);
    s.cx = 4;
    s.cy = 0;
    s.fillBlock(grid.data(), 7.0);
    const QVector<double> expected = { 0, 0, 0, 7, 7, /**/ 0, 0, 0, 7, 7, /**/ 0, 0, 0, 0, 0 };
    QCOMPARE(grid, expected);
    s.cx = -5; // wholly outside
    s.fillBlock(grid.data(), 9.0);
    QCOMPARE(grid, expected);
}

QTEST_APPLESS_MAIN(ScanIterTest)
#include "ScanIterTest.moc"

void ScanIterTest::walkClippedToGrid_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("hw");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<int>("firstY");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    // A 48 x 36 grid. An area of 2e9 square visits the grid's pixels and nothing more.
    QTest::newRow("huge area, pixel blocks") << QRectF(-1e9, -1e9, 2e9, 2e9) << 0 << 0 << 0 << 48 << 36;
    // Blocks of 5 from -1000: centres -998 + 5 k, so 2 (covering 0 .. 4) is the first to reach the
    // grid; 47 (45 .. 49) the last across, 37 (35 .. 39) the last down.
    QTest::newRow("huge area, blocks of 5") << QRectF(-1000, -1000, 5000, 5000) << 2 << 2 << 2 << 10 << 8;
    // A block centred outside the image that still overlaps it is visited as before.
    QTest::newRow("centre outside, block inside") << QRectF(45, 0, 10, 3) << 1 << 46 << 1 << 1 << 1;
    // Nothing overlaps: the rectangle's first block alone, as before.
    QTest::newRow("wholly outside") << QRectF(100, 100, 30, 30) << 1 << 101 << 101 << 1 << 1;
}

// An area far larger than the image used to be walked block by block for minutes.
void ScanIterTest::walkClippedToGrid()
{
    QFETCH(QRectF, rect);
    QFETCH(int, hw);
    QFETCH(int, firstX);
    QFETCH(int, firstY);
    QFETCH(int, across);
    QFETCH(int, down);
    ScanIter s;
    s.setup(48, 36, hw, hw, rect, -1, -1);
    QCOMPARE(s.cx, firstX);
    QCOMPARE(s.cy, firstY);
    QCOMPARE(s.blocksPerRow(), across);
    QCOMPARE(s.rowCount(), down);
    long long blocks = 1;
    bool newRow = false;
    while (s.next(&newRow) && blocks <= across * down)
        ++blocks;
    QCOMPARE(blocks, static_cast<long long>(across) * down);
}
