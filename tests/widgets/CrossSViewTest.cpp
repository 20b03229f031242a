#include "widgets/CrossSView.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <limits>

namespace {

struct Probe {
    QPoint at;
    QRgb colour;
};

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb lineColour = qRgb(192, 192, 0);

// 100 pixel positions: a low plateau (2.5) in the first half, a high one (7.5) in the second,
// with the extremes 0 and 10 at the two ends so the value range is 0..10.
Spectrum stepProfile(double xOffset)
{
    Spectrum s;
    for (int i = 0; i < 100; ++i) {
        const double v = i == 0 ? 0.0 : i == 99 ? 10.0 : i < 50 ? 2.5 : 7.5;
        s.append(i + xOffset, v);
    }
    return s;
}

Spectrum flatProfile(double v)
{
    Spectrum s;
    for (int i = 0; i < 100; ++i)
        s.append(i, v);
    return s;
}

}

Q_DECLARE_METATYPE(Spectrum)
Q_DECLARE_METATYPE(QVector<Probe>)

class CrossSViewTest : public QObject {
    Q_OBJECT
private slots:
    void constructedState();
    void pixels_data();
    void pixels();
    void eventsChangeNothing();
};

void CrossSViewTest::constructedState()
{
    CrossSView v;
    QVERIFY(!v.zoomEnabled);
    QVERIFY(!v.panEnabled);
    QCOMPARE(v.vertical, 0);
    QCOMPARE(v.position, 0);
    QCOMPARE(v.profile.size(), 0);
}

void CrossSViewTest::pixels_data()
{
    QTest::addColumn<Spectrum>("profile");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<Probe>>("probes");

    // Horizontal, 200 x 100: x = i * 200 / 99, y = 100 - v * 10. Plateaus at rows 75 and 25;
    // position 50 at column trunc(101.01) = 101.
    const QVector<Probe> horizontal { { { 50, 75 }, black }, { { 150, 25 }, black }, { { 50, 25 }, white }, { { 150, 75 }, white }, { { 101, 90 }, lineColour },
        { { 101, 5 }, lineColour } };
    QTest::newRow("horizontal") << stepProfile(0) << 0 << 50 << QSize(200, 100) << horizontal;

    // The shift moves the points and the x extremes alike, so the picture is unchanged;
    // the position line is not shifted.
    Spectrum shifted = stepProfile(10);
    shifted.shifted = true;
    shifted.shift = 10;
    QTest::newRow("shifted") << shifted << 0 << 50 << QSize(200, 100) << horizontal;

    // Turned, 100 x 200: value to the right (x = v * 10), position upward (y = 200 - i * 200 / 99):
    // the first half is at the bottom. Position 50 at row trunc(98.99) = 98.
    QTest::newRow("turned") << stepProfile(0) << 1 << 50 << QSize(100, 200)
                            << QVector<Probe> { { { 25, 150 }, black }, { { 75, 50 }, black }, { { 25, 50 }, white }, { { 75, 150 }, white },
                                   { { 10, 98 }, lineColour }, { { 90, 98 }, lineColour } };

    QTest::newRow("empty: white, no line") << Spectrum() << 0 << 0 << QSize(50, 40)
                                           << QVector<Probe> { { { 0, 0 }, white }, { { 0, 20 }, white }, { { 25, 20 }, white } };

    // A flat profile draws at mid-height (row 50 of 100), its position line still at 101.
    QTest::newRow("flat, horizontal") << flatProfile(3) << 0 << 50 << QSize(200, 100)
                                      << QVector<Probe> { { { 60, 50 }, black }, { { 60, 49 }, white }, { { 101, 10 }, lineColour } };
    QTest::newRow("flat, turned") << flatProfile(3) << 1 << 50 << QSize(100, 200)
                                  << QVector<Probe> { { { 50, 150 }, black }, { { 49, 150 }, white }, { { 10, 98 }, lineColour } };

    // One point: both ranges collapse; the point and its position line sit mid-widget.
    Spectrum one;
    one.append(7, 3);
    QTest::newRow("one point") << one << 0 << 7 << QSize(200, 100) << QVector<Probe> { { { 100, 10 }, lineColour }, { { 99, 10 }, white } };

    // An infinite value leaves no finite value range: no curve, but the position line stays.
    Spectrum inf = flatProfile(3);
    inf.append(100, std::numeric_limits<double>::infinity());
    QTest::newRow("infinite value") << inf << 0 << 50 << QSize(200, 100) << QVector<Probe> { { { 60, 50 }, white }, { { 100, 10 }, lineColour } };

    // A NaN value breaks the curve and leaves the rest in place (range 0..10 from the ends).
    Spectrum nan = stepProfile(0);
    nan.points[20].y = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("NaN value") << nan << 0 << 50 << QSize(200, 100)
                               << QVector<Probe> { { { 60, 75 }, black }, { { 150, 25 }, black }, { { 101, 90 }, lineColour } };
}

void CrossSViewTest::pixels()
{
    QFETCH(Spectrum, profile);
    QFETCH(int, vertical);
    QFETCH(int, position);
    QFETCH(QSize, size);
    QFETCH(QVector<Probe>, probes);

    CrossSView v;
    v.resize(size);
    v.profile = profile;
    v.vertical = vertical;
    v.position = position;
    const QImage img = v.grab().toImage();
    for (const Probe& p : probes)
        QVERIFY2(img.pixel(p.at) == p.colour,
            qPrintable(QString("pixel (%1, %2) is %3, expected %4").arg(p.at.x()).arg(p.at.y()).arg(img.pixel(p.at), 0, 16).arg(p.colour, 0, 16)));
}

// The view neither zooms nor pans: a wheel turn and a drag leave the next paint's mapping alone.
void CrossSViewTest::eventsChangeNothing()
{
    CrossSView v;
    v.resize(200, 100);
    v.profile = stepProfile(0);
    const QImage before = v.grab().toImage();
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&v, &wheel);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&v, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 60), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&v, &move);
    QCOMPARE(v.grab().toImage(), before);
}

QTEST_MAIN(CrossSViewTest)
#include "CrossSViewTest.moc"
