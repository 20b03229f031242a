/*
 * Checks DrawText by painting into small in-memory images and comparing the rectangles, font sizes
 * and pixels that come out. Font metrics differ between machines, so the fitting tests first
 * measure the text at 10 pt, build their boxes as multiples of that extent, and expect sizes
 * scaled from 10. Where pixels are examined, the painter is ended first and the image is then
 * searched for ink or sampled at single points. Other tests pin the side effects on the painter
 * and on the caller's rectangles.
 */
#include "widgets/DrawText.h"

#include "common/ImageInk.h"

#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace {

// QPainter::font() is resolved against the device, so compare what a caller set.
bool sameFont(const QFont& a, const QFont& b) { return a.family() == b.family() && a.pointSizeF() == b.pointSizeF(); }

QImage whiteImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; without the fill, leftovers could be taken for ink.
    img.fill(Qt::white);
    return img;
}

}

// Qt Test runs the private slots in declaration order and calls fittedSize once for each row of
// fittedSize_data, pairing them by name. Each slot builds its own image, painter and DrawText, so
// none depends on an earlier one.
class DrawTextTest : public QObject {
    Q_OBJECT
private slots:
    void fittedSize_data();
    void fittedSize();
    void unfittedUsesFont();
    void rectsAreNormalised();
    void painterStateRestored();
    void rotatedLabelIsCentredAndVertical();
    void fitFontSizeRatios();
    void checkBoxAndPlacedRects();
};

void DrawTextTest::fittedSize_data()
{
    QTest::addColumn<double>("wFactor");
    QTest::addColumn<double>("hFactor");
    QTest::addColumn<double>("maxPointSize");
    QTest::addColumn<double>("expectedSize");
    // Box sides as multiples of the text's 10 pt extent; the size is 10 pt times the
    // smaller factor, capped by a positive maximum.
    QTest::newRow("box of the text's own size") << 1.0 << 1.0 << -1.0 << 10.0;
    QTest::newRow("twice as wide: height limits") << 2.0 << 1.0 << -1.0 << 10.0;
    QTest::newRow("4 x 4 grows to 40") << 4.0 << 4.0 << -1.0 << 40.0;
    QTest::newRow("cap 12") << 4.0 << 4.0 << 12.0 << 12.0;
    QTest::newRow("cap 0 is no cap") << 4.0 << 4.0 << 0.0 << 40.0;
    // The smaller factor 2 gives 10 x 2 = 20, which the cap of 50 leaves alone.
    QTest::newRow("cap above the fit") << 2.0 << 3.0 << 50.0 << 20.0;
    QTest::newRow("half size") << 0.5 << 2.0 << -1.0 << 5.0;
    QTest::newRow("zero width: size 0 refused, 10 pt") << 0.0 << 4.0 << -1.0 << 10.0;
}

void DrawTextTest::fittedSize()
{
    QFETCH(double, wFactor);
    QFETCH(double, hFactor);
    QFETCH(double, maxPointSize);
    QFETCH(double, expectedSize);
    QImage img = whiteImage(600, 400);
    QPainter p(&img);
    QFont other("Serif", 3); // the caller's font: its family is fitted, its size must not matter
    QFont font = other;
    font.setPointSizeF(10);
    QString text = "Fe-K 7112";
    p.setFont(font);
    const QRectF ref = p.boundingRect(QRectF(0, 0, 5000, 5000), Qt::AlignCenter, text);
    // The box is sized from the 10 pt measurement while the call receives the 3 pt font, so a fit
    // that started from the caller's size would miss the expected value.
    QRectF rect(5, 5, wFactor * ref.width(), hFactor * ref.height());
    const QRectF got = DrawText().drawTextInRect(&p, &rect, &other, Qt::AlignCenter, 1, &text, maxPointSize);
    // The painter came in with the 10 pt font, so the call has to leave the font it was passed
    // set, not the earlier one.
    QVERIFY(sameFont(p.font(), other));
    QCOMPARE(other.pointSizeF(), 3.0);
    QFont sized = other;
    sized.setPointSizeF(expectedSize);
    p.setFont(sized);
    // The returned rectangle is that of the text centred in a 1000 x 1000 box at the corner of
    // rect, not in rect itself.
    const QRectF expected = p.boundingRect(QRectF(5, 5, 1000, 1000), Qt::AlignCenter, text);
    QCOMPARE(got, expected);
}

void DrawTextTest::unfittedUsesFont()
{
    QImage img = whiteImage(200, 50);
    QPainter p(&img);
    QFont font;
    font.setPointSizeF(9);
    QString text = "abc";
    QRectF rect(0, 0, 200, 50);
    // With the fit flag 0 the result is an empty rectangle although text is drawn, so the ink
    // check below is what proves the drawing.
    QCOMPARE(DrawText().drawTextInRect(&p, &rect, &font, Qt::AlignLeft | Qt::AlignVCenter, 0, &text, -1), QRectF(0, 0, 0, 0));
    p.end();
    QVERIFY(!inkBox(img).isEmpty());
}

void DrawTextTest::rectsAreNormalised()
{
    QImage img = whiteImage(200, 100);
    QPainter p(&img);
    QFont font;
    QString text = "x";
    DrawText d;
    QRectF rect(100, 80, -60, -40);
    d.drawTextInRect(&p, &rect, &font, Qt::AlignCenter, 1, &text, -1);
    // The caller's rectangle is rewritten in place: 100 - 60 = 40 and 80 - 40 = 40 become the
    // corner, and both sides turn positive.
    QCOMPARE(rect, QRectF(40, 40, 60, 40));
    QRectF turned(100, 50, -60, 20);
    d.drawRotatedText(&p, 90, &turned, &font, Qt::AlignCenter, 1, &text, -1, false, nullptr);
    QCOMPARE(turned, QRectF(100, 50, -60, 20)); // works on a copy
    QRectF probe(10, 10, -5, -5);
    d.addPlacedRect(QRectF(0, 0, 6, 6));
    // Normalised, the probe spans 5 to 10 on both axes and so shares the strip from 5 to 6 with
    // the placed rectangle.
    QVERIFY(d.overlapsPlaced(&probe));
    QCOMPARE(probe, QRectF(5, 5, 5, 5));
}

void DrawTextTest::painterStateRestored()
{
    QImage img = whiteImage(200, 200);
    QPainter p(&img);
    p.translate(30, 40);
    p.scale(1.5, 1.0);
    // A shifted and unevenly scaled transform shows up a reset to identity, which an untouched
    // painter would hide.
    const QTransform before = p.transform();
    QFont font("Serif", 7);
    QString text = "label";
    QRectF rect(50, 50, 95, 20);
    QColor fill(200, 0, 0);
    DrawText d;
    for (double angle : { 90.0, 33.0, -45.0 }) {
        d.drawRotatedText(&p, angle, &rect, &font, Qt::AlignCenter, 1, &text, 10, true, &fill);
        QCOMPARE(p.transform(), before);
        QVERIFY(sameFont(p.font(), font));
    }
    d.drawTextInRect(&p, &rect, &font, Qt::AlignCenter, 1, &text, 10);
    QVERIFY(sameFont(p.font(), font));
}

void DrawTextTest::rotatedLabelIsCentredAndVertical()
{
    const int w = 40;
    QImage img = whiteImage(w, 120);
    QPainter p(&img);
    p.setPen(Qt::black);
    QFont font;
    QString text = "0.123456";
    // The x and y of the rectangle are the centre of the turned box, not a corner. At 90 degrees
    // the 95 runs vertically, from 2.5 to 97.5, and the 40 spans the image's width.
    QRectF rect(w / 2, 50, 95, w);
    DrawText().drawRotatedText(&p, 90, &rect, &font, Qt::AlignLeft | Qt::AlignVCenter, 1, &text, 10, false, nullptr);
    p.end();
    const QRect ink = inkBox(img);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.height() > 2 * ink.width(), qPrintable(QString("%1 x %2").arg(ink.width()).arg(ink.height())));
    QVERIFY(std::abs(ink.center().x() - w / 2) <= 3);
    // Left-aligned in the turned box: the text starts at its top end, 50 - 95 / 2.
    QVERIFY(ink.top() >= 2 && ink.top() <= 6);
    QVERIFY(ink.bottom() <= 98);
}

void DrawTextTest::fitFontSizeRatios()
{
    QImage img = whiteImage(10, 10);
    QPainter p(&img);
    QFont ten;
    ten.setPointSizeF(10);
    p.setFont(ten);
    QString text = "Set All";
    const QRectF b = p.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignVCenter, text);
    QFont font("Serif", 5);
    DrawText d;
    QRectF box(0, 0, 2 * b.width(), 3 * b.height());
    // The tighter side decides: twice the width and three times the height allow 10 x 2 = 20 pt,
    // whatever the 5 pt of the font passed in.
    QCOMPARE(d.fitFontSize(&p, &box, &font, Qt::AlignLeft | Qt::AlignVCenter, &text), 20.0);
    QVERIFY(sameFont(p.font(), font));
    QRectF noWidth(0, 0, 0, 0.5 * b.height()); // width ratio counts as 1, height ratio 2
    // Ratios here are text over box, and the larger one divides the 10 pt: 10 / 2 = 5.
    QCOMPARE(d.fitFontSize(&p, &noWidth, &font, Qt::AlignLeft | Qt::AlignVCenter, &text), 5.0);
    QString empty;
    QCOMPARE(d.fitFontSize(&p, &box, &font, Qt::AlignLeft | Qt::AlignVCenter, &empty), 10.0);
}

void DrawTextTest::checkBoxAndPlacedRects()
{
    DrawText d;
    QImage img = whiteImage(200, 40);
    QPainter p(&img);
    QString text = "std";
    d.drawCheckEntry(&p, true, &text, 10, 150, 30, 12);
    p.end();
    // Square with its lower-left corner at (10, 29): inside filled, edge outlined.
    QCOMPARE(QColor(img.pixel(16, 23)), d.selectedFill);
    QCOMPARE(QColor(img.pixel(10, 23)), d.frameColor);

    auto at = [](QPointF pos) { return QMouseEvent(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); };
    QMouseEvent inside = at(QPointF(15.6, 24.4)); // rounds to (16, 24)
    QMouseEvent onEdge = at(QPointF(10, 24));
    QVERIFY(d.isInCheckBox(&inside, 10, 30, 12));
    // The edge does not count as inside: x = 10 is the left side of the box.
    QVERIFY(!d.isInCheckBox(&onEdge, 10, 30, 12));

    QRectF apart(50, 50, 10, 10);
    // With nothing placed yet there is no overlap; the same rectangle overlaps once one covering
    // 55 to 65 is added.
    QVERIFY(!d.overlapsPlaced(&apart));
    d.addPlacedRect(QRectF(55, 55, 10, 10));
    QVERIFY(d.overlapsPlaced(&apart));
}

QTEST_MAIN(DrawTextTest)
#include "DrawTextTest.moc"
