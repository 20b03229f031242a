/*
 * Drives an image widget with synthetic events and grabs its painting, to pin how the source
 * rectangle links image and widget coordinates. While the source is empty the whole image is
 * stretched over the widget, mouse moves report (0, 0) and the wheel does nothing. After resetView
 * the source is the image's rectangle: moves then report image coordinates, and the wheel scales
 * the source about the pointer unless zooming is switched off.
 */
#include "widgets/ProcDispA.h"

#include "common/Compare.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// sendEvent delivers before it returns, so a signal spy can be read straight afterwards.
void moveTo(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The angle is in eighths of a degree; 120 is one notch of a usual wheel.
void wheelNotch(QWidget* w, QPoint pos, int angle)
{
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// A 4 x 2 image with a distinct colour in every pixel.
QImage quadrants()
{
    QImage img(4, 2, QImage::Format_RGB32);
    // Red encodes the column and green the row: pixel (3, 1) is (120, 100, 200).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, qRgb(40 * x, 100 * y, 200));
    return img;
}

}

class ProcDispATest : public QObject {
    Q_OBJECT
private slots:
    void noImagePaintsWhite();
    void emptySourceStretchesWholeImage();
    void resetViewMapsMouseAndZooms();
    void wheelInertUntilViewSet();
    void wheelDisabled();
};

void ProcDispATest::noImagePaintsWhite()
{
    ProcDispA d;
    d.resize(30, 20);
    const QImage img = d.grab().toImage();
    QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(29, 19), qRgb(255, 255, 255));
}

// As the panel uses it: setImage only, so the source stays empty and the whole image fills the widget.
void ProcDispATest::emptySourceStretchesWholeImage()
{
    // Declared before the widget, the image is destroyed after it, so the pointer given to
    // setImage stays valid.
    QImage src = quadrants();
    ProcDispA d;
    d.resize(40, 20);
    d.setImage(&src);
    const QImage img = d.grab().toImage();
    // Each image pixel covers 10 x 10 widget pixels. The samples lie at block centres, away from
    // any blending at the edges: (35, 15) falls in pixel (3, 1).
    QCOMPARE(img.pixel(5, 5), src.pixel(0, 0));
    QCOMPARE(img.pixel(35, 15), src.pixel(3, 1));
    QCOMPARE(img.pixel(25, 5), src.pixel(2, 0));
    // The mapping describes what was drawn, not a zero-width range.
    QCOMPARE_NEAR(d.coord.realToScreenX(2), 20, 1e-12, 1e-12);
    QCOMPARE_NEAR(d.coord.realToScreenY(1), 10, 1e-12, 1e-12);

    QSignalSpy moved(&d, &ProcDispA::mouseMoved);
    moveTo(&d, QPoint(30, 15));
    // The signal still comes, but with zeros, although the drawn mapping would put this point at
    // (3, 1.5).
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toDouble(), 0.0);
    QCOMPARE(moved.at(0).at(1).toDouble(), 0.0);
}

void ProcDispATest::resetViewMapsMouseAndZooms()
{
    QImage src(400, 300, QImage::Format_RGB32);
    src.fill(Qt::red);
    ProcDispA d;
    d.resize(200, 150);
    d.setImage(&src);
    d.resetView();
    QCOMPARE(d.source, QRectF(0, 0, 400, 300));

    QSignalSpy moved(&d, &ProcDispA::mouseMoved);
    // The source is twice the widget's size, so (100, 75) is image point (200, 150).
    moveTo(&d, QPoint(100, 75));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toDouble(), 200.0);
    QCOMPARE(moved.at(0).at(1).toDouble(), 150.0);

    // One notch away at (100, 75), fractions 0.5: x = 200 - 200 / 1.1, w = 400 / 1.1.
    wheelNotch(&d, QPoint(100, 75), 120);
    // About 18.18, with a width of about 363.64. Halfway across is 18.18 + 181.82 = 200, the point
    // that was under the mouse.
    QCOMPARE_NEAR(d.source.x(), 200 - 200 / 1.1, 1e-12, 1e-9);
    QCOMPARE_NEAR(d.source.y(), 150 - 150 / 1.1, 1e-12, 1e-9);
    QCOMPARE_NEAR(d.source.width(), 400 / 1.1, 1e-12, 1e-9);
    QCOMPARE_NEAR(d.source.height(), 300 / 1.1, 1e-12, 1e-9);
    // The image point under the mouse stays there; a notch back restores the view.
    moveTo(&d, QPoint(100, 75));
    QCOMPARE_NEAR(moved.last().at(0).toDouble(), 200, 1e-12, 1e-9);
    wheelNotch(&d, QPoint(100, 75), -120);
    QCOMPARE_NEAR(d.source.x(), 0, 1e-12, 1e-9);
    QCOMPARE_NEAR(d.source.width(), 400, 1e-12, 1e-9);
}

// Without resetView there is no rectangle to scale; the source must stay empty, and the image must
// still be drawn whole.
void ProcDispATest::wheelInertUntilViewSet()
{
    QImage src = quadrants();
    ProcDispA d;
    d.resize(40, 20);
    d.setImage(&src);
    wheelNotch(&d, QPoint(10, 10), 120);
    QCOMPARE(d.source, QRectF());
    QCOMPARE(d.grab().toImage().pixel(35, 15), src.pixel(3, 1));
}

void ProcDispATest::wheelDisabled()
{
    QImage src = quadrants();
    ProcDispA d;
    d.resize(40, 20);
    d.setImage(&src);
    // Gives the wheel a source it could zoom, so only the switch below can hold it back.
    d.resetView();
    d.zoomEnabled = false;
    wheelNotch(&d, QPoint(10, 10), 120);
    QCOMPARE(d.source, QRectF(0, 0, 4, 2));
}

QTEST_MAIN(ProcDispATest)
#include "ProcDispATest.moc"
