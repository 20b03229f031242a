/*
 * Drives a shown Kurvex widget of fixed size with made-up mouse and wheel events, and calls its
 * setters and saveData directly. Effects are read from public state: the visible range xMin..xMax,
 * the full range fullXMin..fullXMax that the reset button returns to, the readout text and the
 * number of updated signals. A test that wants its own range sets it after setSpectrum, because
 * the first spectrum with points sets the range itself. The save tests write into a temporary
 * directory and read the files back.
 */
#include "widgets/Kurvex.h"

#include "common/Compare.h"
#include "widgets/DispA.h"
#include "widgets/KurvexFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWheelEvent>

// The plot area is fixed at 400 x 300 pixels: its x axis runs from pixel 40 to 380.
namespace {
constexpr int W = 400, H = 300;

// Hands the event straight to the plot area and returns once it is handled. Only x varies between
// the tests. A move names the held buttons in buttons, while its own button stays NoButton, as Qt
// delivers it.
void sendMove(Kurvex& k, int x, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 150), Qt::NoButton, buttons, mods);
    QApplication::sendEvent(k.Xafs, &e);
}

void sendPress(Kurvex& k, int x, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 150), button, button, mods);
    QApplication::sendEvent(k.Xafs, &e);
}

// At a release the button is named but no longer among the held ones, hence NoButton for the
// state.
void sendRelease(Kurvex& k, int x, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, 150), button, Qt::NoButton, mods);
    QApplication::sendEvent(k.Xafs, &e);
}

// The wheel turns at the position the widget last recorded, so a sendMove must come first to
// choose the energy that stays fixed. One notch is an angle delta of 120; positive notches zoom
// in, negative ones out.
void sendWheel(Kurvex& k, int notches)
{
    const QPoint at(k.mouse->pos);
    QWheelEvent e(at, k.Xafs->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(k.Xafs, &e);
}

// Empty lines are dropped, so indexes count the others only. A file that can not be opened gives
// an empty list, on which value() returns an empty string, so the caller's comparison fails
// instead of crashing.
QStringList readLines(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class KurvexTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nearestIndexReadout_data();
    void nearestIndexReadout();
    void wheelZoomRoundTrip();
    void leftDragPans_data();
    void leftDragPans();
    void handlersIgnoreAnEmptySpectrum();
    void autoXAndScaleReset();
    void firstSpectrumSetsRangeWithoutAutoX();
    void setSpectrumReturnsEdgeShift_data();
    void setSpectrumReturnsEdgeShift();
    void setSpectrumSharesPoints();
    void setters();
    void saveDataNamesAndContents_data();
    void saveDataNamesAndContents();
    void saveDataGoesOnPastAFailure();

private:
    // Owned here: created in init, deleted in cleanup and null in between.
    Kurvex* k = nullptr;
};

// Qt Test runs this before each test and each data row. The width is checked once the window is
// exposed, since the pixel positions used below hold only for 400 pixels.
void KurvexTest::init()
{
    k = new Kurvex;
    k->Xafs->setFixedSize(W, H);
    k->show();
    QVERIFY(QTest::qWaitForWindowExposed(k));
    QCOMPARE(k->Xafs->width(), W);
}

void KurvexTest::cleanup()
{
    delete k;
    k = nullptr;
}

// The readout is the energy followed by the index of the nearest point in brackets. Pixel 159
// gives 90 + 0.125 * 119 = 104.875, below the midpoint 105 of the first two points, so index 0;
// pixel 160 gives exactly 105 and goes to index 1.
void KurvexTest::nearestIndexReadout_data()
{
    QTest::addColumn<QVector<double>>("energies");
    QTest::addColumn<double>("shift");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<QString>("xval");
    // Range 90..132.5 eV over 340 pixels: 0.125 eV a pixel, exact in binary, so
    // X = 90 + 0.125 (pixel - 40).
    const QVector<double> three { 100, 110, 120 };
    QTest::newRow("below the first midpoint") << three << 0.0 << 159 << "104.87500(0)";
    QTest::newRow("on the midpoint goes up") << three << 0.0 << 160 << "105.00000(1)";
    QTest::newRow("beyond the last point") << three << 0.0 << 360 << "130.00000(2)";
    QTest::newRow("one point") << QVector<double> { 100 } << 0.0 << 360 << "130.00000(0)";
    // Shift 2: X + 2 is compared with the stored midpoints 105 and 115.
    QTest::newRow("shifted, X + 2 below 105") << three << 2.0 << 143 << "102.87500(0)";
    // The shift enters only the search: the text shows 103, while 103 + 2 = 105 is looked up.
    QTest::newRow("shifted, X + 2 on 105") << three << 2.0 << 144 << "103.00000(1)";
}

void KurvexTest::nearestIndexReadout()
{
    QFETCH(QVector<double>, energies);
    QFETCH(double, shift);
    QFETCH(int, pixel);
    QFETCH(QString, xval);

    XafsSpectrum s = plotSpectrum(energies, QVector<double>(energies.size(), 1), QVector<double>(energies.size(), 1));
    s.shifted = shift != 0;
    s.shift = shift;
    k->autoX = false;
    k->setSpectrum(s);
    // Assigned after setSpectrum, because the first spectrum with points sets the range even with
    // autoX off.
    k->xMin = 90;
    k->xMax = 132.5;
    sendMove(*k, pixel);
    QCOMPARE(k->XVal->text(), xval);
}

// Zooming keeps the energy under the cursor in place and scales the distances to both ends: 100 -
// 10 * 1.1 = 89 and 100 + 30 * 1.1 = 133. One notch back divides by 1.1 and restores 90 and 130.
void KurvexTest::wheelZoomRoundTrip()
{
    k->setSpectrum(plotSpectrum({ 90, 110, 130 }, { 0, 2, 1 }, { 0, 1, 0.5 }));
    QCOMPARE(k->xMin, 90.0);
    QCOMPARE(k->xMax, 130.0);
    QSignalSpy updated(k, &Kurvex::updated);
    sendMove(*k, 125); // 90 + 40 / 340 * 85 = 100 eV
    // 100 is the midpoint of 90 and 110, which counts for the upper point, index 1.
    QCOMPARE(k->XVal->text(), QString("100.00000(1)"));
    sendWheel(*k, -1); // towards the user: zoom out by 1.1 about 100
    QCOMPARE_NEAR(k->xMin, 89.0, 0, 1e-9);
    QCOMPARE_NEAR(k->xMax, 133.0, 0, 1e-9);
    QCOMPARE(k->XVal->text(), QString("100"));
    QCOMPARE(updated.count(), 1);
    sendWheel(*k, 1);
    QCOMPARE_NEAR(k->xMin, 90.0, 0, 1e-9);
    QCOMPARE_NEAR(k->xMax, 130.0, 0, 1e-9);
    // The full range stays for "S.R.".
    QCOMPARE(k->fullXMin, 90.0);
    QCOMPARE(k->fullXMax, 130.0);
}

void KurvexTest::leftDragPans_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("moved");
    QTest::newRow("left drag pans") << int(Qt::LeftButton) << int(Qt::NoModifier) << -10.0;
    QTest::newRow("shift left does not") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << 0.0;
    QTest::newRow("ctrl left does not") << int(Qt::LeftButton) << int(Qt::ControlModifier) << 0.0;
    QTest::newRow("right drag does not") << int(Qt::RightButton) << int(Qt::NoModifier) << 0.0;
}

// Only a plain left drag pans. Moving 80 pixels to the right lowers both ends by 10 eV, so the
// curve follows the cursor, and the full range kept for the reset does not change.
void KurvexTest::leftDragPans()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(double, moved);
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);

    k->setSpectrum(plotSpectrum({ 90, 110, 130 }, { 0, 2, 1 }, { 0, 1, 0.5 }));
    k->xMin = 90;
    k->xMax = 132.5; // 0.125 eV a pixel: 10 eV is 80 pixels
    sendMove(*k, 100);
    sendPress(*k, 100, b, m);
    sendMove(*k, 180, b, m);
    sendRelease(*k, 180, b, m);
    QCOMPARE(k->xMin, 90 + moved);
    QCOMPARE(k->xMax, 132.5 + moved);
    QCOMPARE(k->fullXMin, 90.0);
    // Moves after the release do not pan.
    sendMove(*k, 250);
    QCOMPARE(k->xMin, 90 + moved);
}

void KurvexTest::handlersIgnoreAnEmptySpectrum()
{
    sendMove(*k, 200);
    sendWheel(*k, 1);
    sendPress(*k, 200, Qt::LeftButton, Qt::NoModifier);
    sendMove(*k, 300, Qt::LeftButton);
    QCOMPARE(k->XVal->text(), QString("0"));
    QCOMPARE(k->xMin, 0.0);
    QCOMPARE(k->xMax, 1.0);
}

// The steps build on each other: with autoX on a spectrum with points sets the visible and the
// full range, an empty one changes neither, and with autoX off a later one changes neither. The
// signal count at the end covers the whole sequence, so an added step changes it.
void KurvexTest::autoXAndScaleReset()
{
    QSignalSpy updated(k, &Kurvex::updated);
    // Nothing arrived yet: "S.R." returns to 0..1.
    k->xMin = 5;
    k->ResetXScale->click();
    QCOMPARE(k->xMin, 0.0);
    QCOMPARE(k->xMax, 1.0);

    // The range comes from the normalised curve, in its readers' frame.
    XafsSpectrum s = plotSpectrum({ 7000, 7100, 7200 }, { 0, 1, 2 }, { 0, 1, 2 });
    // The shift sits on the normalised curve alone and is taken off its stored energies: 7000 - 5
    // = 6995 and 7200 - 5 = 7195.
    s.doubleNormalizedPreBase.shifted = true;
    s.doubleNormalizedPreBase.shift = 5;
    k->setSpectrum(s);
    QCOMPARE(k->xMin, 6995.0);
    QCOMPARE(k->xMax, 7195.0);

    // An empty spectrum has no range: the last one stays.
    k->setSpectrum(XafsSpectrum());
    QCOMPARE(k->xMin, 6995.0);
    QCOMPARE(k->fullXMax, 7195.0);

    k->autoX = false;
    k->setSpectrum(plotSpectrum({ 100, 200 }, { 0, 1 }, { 0, 1 }));
    QCOMPARE(k->xMin, 6995.0);
    QCOMPARE(k->xMax, 7195.0);
    k->xMin = 7050;
    k->xMax = 7060;
    k->ResetXScale->click();
    QCOMPARE(k->xMin, 6995.0);
    QCOMPARE(k->xMax, 7195.0);
    QCOMPARE(updated.count(), 5); // two resets and three spectra
}

void KurvexTest::firstSpectrumSetsRangeWithoutAutoX()
{
    // A stack loaded while the cursor was off the image: autoX is cleared before any
    // spectrum had points, and the first real one must still bring the range.
    k->autoX = false;
    k->setSpectrum(XafsSpectrum());
    // The empty spectrum must not use up the one-time setting of the range, which is still 0..1
    // here.
    QCOMPARE(k->xMax, 1.0);
    k->setSpectrum(plotSpectrum({ 7000, 7100, 7200 }, { 0, 1, 2 }, { 0, 1, 2 }));
    QCOMPARE(k->xMin, 7000.0);
    QCOMPARE(k->fullXMax, 7200.0);
    // Once a spectrum with points has brought a range, autoX off holds it.
    k->setSpectrum(plotSpectrum({ 100, 200 }, { 0, 1 }, { 0, 1 }));
    QCOMPARE(k->xMin, 7000.0);
    QCOMPARE(k->fullXMax, 7200.0);
}

void KurvexTest::setSpectrumReturnsEdgeShift_data()
{
    QTest::addColumn<QVector<double>>("main");
    QTest::addColumn<QVector<double>>("standard");
    QTest::addColumn<double>("expected");
    // y 0, 0, 1, 1 at x a, a + 1, a + 2, a + 3 rises through 0.5 at a + 1.5.
    QTest::newRow("both") << QVector<double> { 7000, 7001, 7002, 7003 } << QVector<double> { 6990, 6991, 6992, 6993 } << 10.0;
    // A curve without points counts as 0, so the result is the other edge alone, negative when
    // only the standard is there: 0 - 6991.5.
    QTest::newRow("no standard") << QVector<double> { 7000, 7001, 7002, 7003 } << QVector<double>() << 7001.5;
    QTest::newRow("empty spectrum") << QVector<double>() << QVector<double> { 6990, 6991, 6992, 6993 } << -6991.5;
}

// setSpectrum returns the energy where the main curve rises through one half, less that of the
// reference: 7001.5 - 6991.5 = 10.
void KurvexTest::setSpectrumReturnsEdgeShift()
{
    QFETCH(QVector<double>, main);
    QFETCH(QVector<double>, standard);
    QFETCH(double, expected);
    const QVector<double> step { 0, 0, 1, 1 };
    auto ys = [&](const QVector<double>& xs) { return xs.isEmpty() ? QVector<double>() : step; };
    // The reference must be in place first, because setSpectrum works out the difference during
    // the call.
    k->reference = plotSpectrum(standard, ys(standard), ys(standard));
    QCOMPARE(k->setSpectrum(plotSpectrum(main, ys(main), ys(main))), expected);
}

// Equal addresses show that both sides use one buffer. constData is the right call for this, since
// it does not make a Qt container detach into a copy of its own.
void KurvexTest::setSpectrumSharesPoints()
{
    const XafsSpectrum s = plotSpectrum({ 1, 2, 3 }, { 4, 5, 6 }, { 0, 0.5, 1 });
    k->setSpectrum(s);
    // The cursor's spectrum arrives on every mouse move: the copy shares point storage.
    QCOMPARE(k->mainSpectrum.points.constData(), s.points.constData());
    QCOMPARE(k->mainSpectrum.doubleNormalizedPreBase.points.constData(), s.doubleNormalizedPreBase.points.constData());
    Spectrum raw;
    fillCurve(raw, { 1, 2 }, { 3, 4 });
    QSignalSpy updated(k, &Kurvex::updated);
    k->setRawSpectrum(raw);
    QCOMPARE(k->raw.points.constData(), raw.points.constData());
    QCOMPARE(updated.count(), 1);
}

void KurvexTest::setters()
{
    QCOMPARE(k->all.size(), 2);
    // all holds the addresses of the widget's own two spectra, the main one first, and not copies.
    QCOMPARE(k->all[0], &k->mainSpectrum);
    QCOMPARE(k->all[1], &k->reference);
    QVERIFY(k->Normalized->isChecked() && k->ECorrect->isChecked());
    k->setNormalize(false);
    k->setEnergyCorrection(false);
    QVERIFY(!k->Normalized->isChecked() && !k->ECorrect->isChecked());
    k->setNormalize(true);
    QVERIFY(k->Normalized->isChecked());
    QSignalSpy updated(k, &Kurvex::updated);
    k->update();
    QCOMPARE(updated.count(), 1);
}

void KurvexTest::saveDataNamesAndContents_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("written");
    // The ending goes in front of the suffix, and entries of others are numbered by their place,
    // starting at 0.
    QTest::newRow("own suffix") << "sample.txt" << QStringList { "sample-T.txt", "sample-std.txt", "sample-other0.txt", "sample-other1.txt" };
    QTest::newRow("no suffix gets dat") << "sample" << QStringList { "sample-T.dat", "sample-std.dat", "sample-other0.dat", "sample-other1.dat" };
}

// Three of the spectra carry different corrections (3, 4 and 9), so one taken off the wrong
// spectrum would show in its first column.
void KurvexTest::saveDataNamesAndContents()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    XafsSpectrum main = plotSpectrum({ 7000, 7010 }, { 1, 2 }, { 0, 1 });
    main.eCorr = 3;
    k->setSpectrum(main);
    k->reference = plotSpectrum({ 6990, 7000 }, { 5, 6 }, { 0, 1 });
    k->reference.eCorr = 4;
    XafsSpectrum fit = plotSpectrum({ 7001 }, { 7 }, { 0.5 });
    XafsSpectrum unused = plotSpectrum({ 7002 }, { 8 }, { 0.25 });
    unused.use = false; // saved all the same
    unused.eCorr = 9;
    k->others << &fit << &unused;

    k->saveData(dir.filePath(chosen));
    // Listing the whole directory also catches a file too many. Both lists are sorted, so the
    // order of writing does not matter.
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    QStringList expected = written;
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    // Only the shown spectrum has its energy correction taken off: 7000 - 3.
    QCOMPARE(readLines(dir.filePath(written[0])).value(2).section('\t', 0, 0), QString("6997"));
    // Index 2 is the first data line, below two header lines.
    QCOMPARE(readLines(dir.filePath(written[1])).value(2).section('\t', 0, 0), QString("6990"));
    QCOMPARE(readLines(dir.filePath(written[2])).value(2).section('\t', 0, 0), QString("7001"));
    // The columns are energy, normalised value and mu t, so 0.25 stands before 8 although
    // plotSpectrum takes mu t first.
    QCOMPARE(readLines(dir.filePath(written[3])).value(2).section('\t', 0, 2), QString("7002\t0.25\t8"));
    QCOMPARE(readLines(dir.filePath(written[3])).value(0), QString("###Orvane::XafsSpectrum"));
}

// A file that can not be opened must cost only itself: the standard and the other spectrum are
// still written.
void KurvexTest::saveDataGoesOnPastAFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A directory where the "-T" file would go cannot be opened for writing.
    QVERIFY(QDir(dir.path()).mkdir("sample-T.dat"));
    k->setSpectrum(plotSpectrum({ 7000 }, { 1 }, { 1 }));
    k->reference = plotSpectrum({ 6990 }, { 5 }, { 1 });
    XafsSpectrum fit = plotSpectrum({ 7001 }, { 7 }, { 0.5 });
    k->others << &fit;
    // Must stand before saveData. It announces the expected message, and the test also fails if
    // that message does not appear.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Can not open .*sample-T\\.dat"));
    k->saveData(dir.filePath("sample"));
    // Three lines are the two of the header and one for the single point.
    QCOMPARE(readLines(dir.filePath("sample-std.dat")).size(), 3);
    QCOMPARE(readLines(dir.filePath("sample-other0.dat")).size(), 3);
}

QTEST_MAIN(KurvexTest)
#include "KurvexTest.moc"
