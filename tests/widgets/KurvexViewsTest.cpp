// The plot's zoom, pan and marker as a user meets them: the wheel and the drag act on the axis
// that is shown (energies, or frame indices in the raw and Fourier views), a zoom-in stops at a
// smallest range so that zooming out comes back, and the selected frame's marker stays visible
// on the frame line.
#include "widgets/Kurvex.h"

#include "common/Compare.h"
#include "widgets/DispA.h"
#include "widgets/KurvexFixture.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr int W = 400, H = 300; // the x axis runs from pixel 40 to 380

void mouseEvent(Kurvex& k, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(x, 150), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(k.Xafs, &e);
}

void wheelAt(Kurvex& k, int x, int notches)
{
    mouseEvent(k, QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton);
    const QPoint at(x, 150);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent e(at, k.Xafs->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(k.Xafs, &e);
    }
}

// 40 frames from 90 eV in steps of 2.5 eV; raw sums that vary, so both index views have a range.
XafsSpectrum fortyFrames(Spectrum& raw)
{
    QVector<double> e, mu;
    raw.clear();
    for (int i = 0; i < 40; ++i) {
        e << 90 + 2.5 * i;
        mu << (i < 20 ? 0.1 * i : 2 + 0.01 * i);
        raw.append(e.last(), 1000 + 100 * std::sin(i));
    }
    return plotSpectrum(e, mu, mu);
}

} // namespace

class KurvexViewsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        k = new Kurvex;
        k->Xafs->setFixedSize(W, H);
        k->show();
        QVERIFY(QTest::qWaitForWindowExposed(k));
        Spectrum raw;
        k->setSpectrum(fortyFrames(raw));
        k->setRawSpectrum(raw);
        k->composeScene(W, H);
    }
    void cleanup()
    {
        delete k;
        k = nullptr;
    }

    // Hundreds of notches in, then as many out: the range comes back instead of sticking at a
    // few units of double precision.
    void zoomInStopsSoZoomOutReturns_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("fft");
        QTest::newRow("energy axis") << false << false;
        QTest::newRow("raw view") << true << false;
        QTest::newRow("Fourier view") << true << true;
    }
    void zoomInStopsSoZoomOutReturns()
    {
        QFETCH(bool, raw);
        QFETCH(bool, fft);
        k->ShowRaw->setChecked(raw);
        k->ShowFFT->setChecked(fft);
        const Kurvex::ShownX shown = k->shownX();
        const double span = shown.span;
        QVERIFY(span > 0);
        wheelAt(*k, 200, 400);
        const double smallest = *shown.hi - *shown.lo;
        QCOMPARE_NEAR(smallest, Kurvex::minZoomFraction * span, 1e-9, 0);
        wheelAt(*k, 200, -400);
        QVERIFY2(*shown.hi - *shown.lo > span, qPrintable(QString::number(*shown.hi - *shown.lo)));
    }

    // One notch away from the user about index 10 of the raw view (0..40 over 340 pixels, so
    // pixel 125) gives 10 + (0 - 10) / 1.1 .. 10 + 30 / 1.1; the energy range stays and the
    // curve's own axis is what the next paint draws.
    void wheelZoomsTheIndexAxisOnShow_data()
    {
        QTest::addColumn<bool>("fft");
        QTest::addColumn<int>("pixel");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("raw, about index 10") << false << 125 << 10 - 10 / 1.1 << 10 + 30 / 1.1;
        // Fourier: m = 4 magnitudes on 0..4; pixel 125 is index 1.
        QTest::newRow("Fourier, about index 1") << true << 125 << 1 - 1 / 1.1 << 1 + 3 / 1.1;
    }
    void wheelZoomsTheIndexAxisOnShow()
    {
        QFETCH(bool, fft);
        QFETCH(int, pixel);
        QFETCH(double, lo);
        QFETCH(double, hi);
        k->ShowRaw->setChecked(true);
        k->ShowFFT->setChecked(fft);
        k->composeScene(W, H);
        wheelAt(*k, pixel, 1);
        QCOMPARE(k->xMin, 90.0);
        QCOMPARE(k->xMax, 187.5);
        k->composeScene(W, H);
        QCOMPARE_NEAR(k->coord.realX0, lo, 1e-12, 1e-12);
        QCOMPARE_NEAR(k->coord.realX1, hi, 1e-12, 1e-12);

        // "S.R." brings back the whole index range, which again follows the data.
        k->ResetXScale->click();
        k->composeScene(W, H);
        QCOMPARE(k->coord.realX0, 0.0);
        QCOMPARE(k->coord.realX1, fft ? 4.0 : 40.0);
    }

    // A Fourier view of fewer than 10 frames shows no magnitude: the wheel leaves its range whole,
    // so it follows the data once more frames have arrived.
    void wheelIgnoresAnEmptyIndexAxis()
    {
        Spectrum few;
        for (int i = 0; i < 5; ++i)
            few.append(90 + i, 1000 + i);
        k->setRawSpectrum(few);
        k->ShowRaw->setChecked(true);
        k->ShowFFT->setChecked(true);
        k->composeScene(W, H);
        wheelAt(*k, 200, 3);
        QVERIFY(k->fftRange.whole);
        Spectrum raw;
        fortyFrames(raw);
        k->setRawSpectrum(raw);
        k->composeScene(W, H);
        QCOMPARE(k->coord.realX1, 4.0);
    }

    // A left drag in the raw view moves the index axis by the dragged distance, not the hidden
    // energy range: 85 pixels are 10 indices of 0..40.
    void dragPansTheIndexAxisOnShow()
    {
        k->ShowRaw->setChecked(true);
        k->composeScene(W, H);
        mouseEvent(*k, QEvent::MouseMove, 200, Qt::NoButton, Qt::NoButton);
        mouseEvent(*k, QEvent::MouseButtonPress, 200, Qt::LeftButton, Qt::LeftButton);
        mouseEvent(*k, QEvent::MouseMove, 285, Qt::NoButton, Qt::LeftButton);
        mouseEvent(*k, QEvent::MouseButtonRelease, 285, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(k->xMin, 90.0);
        QCOMPARE(k->xMax, 187.5);
        k->composeScene(W, H);
        QCOMPARE_NEAR(k->coord.realX0, -10.0, 1e-12, 1e-12);
        QCOMPARE_NEAR(k->coord.realX1, 30.0, 1e-12, 1e-12);
    }

    // The selected frame at either end of the energy range lies on the grey frame line; its
    // green marker is drawn over it.
    void markerShowsOnTheFrameLine_data()
    {
        QTest::addColumn<double>("energy");
        QTest::addColumn<int>("column");
        QTest::newRow("first frame") << 90.0 << 40;
        QTest::newRow("last frame") << 187.5 << 380;
    }
    void markerShowsOnTheFrameLine()
    {
        QFETCH(double, energy);
        QFETCH(int, column);
        k->markerE = energy;
        k->update();
        const QImage img = k->Xafs->grab().toImage();
        QCOMPARE(img.pixelColor(column, H / 2), QColor(0, 224, 0));
    }

private:
    Kurvex* k = nullptr;
};

QTEST_MAIN(KurvexViewsTest)
#include "KurvexViewsTest.moc"
