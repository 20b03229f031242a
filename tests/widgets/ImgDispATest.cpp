#include "widgets/ImgDispA.h"

#include "common/Compare.h"
#include "common/MapFill.h"
#include "common/MemoryFrame.h"
#include "core/Analyzed2DRes.h"
#include "core/ColorTables.h"
#include "core/Globals.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace {

// A frame of 16-bit samples made in memory, shown through the main colour bar. With the
// range 0..255 a sample v draws as the grey level v.
std::unique_ptr<TiffData> makeFrame(int w, int h, const std::function<quint16(int, int)>& sample)
{
    auto f = memoryFrame(w, h, sample);
    f->min = 0;
    f->max = 255;
    f->colorBar = mainColorBar;
    return f;
}

std::unique_ptr<TiffData> flatFrame(int w, int h)
{
    return makeFrame(w, h, [](int, int) { return quint16(100); });
}

struct MouseStep {
    QEvent::Type type;
    QPoint pos;
    Qt::MouseButton button; // the button pressed or released; held through the moves between
    Qt::KeyboardModifiers modifiers;
};

void send(QWidget* w, const MouseStep& s)
{
    const Qt::MouseButtons held = s.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(s.button);
    QMouseEvent e(s.type, s.pos, s.type == QEvent::MouseMove ? Qt::NoButton : s.button, held, s.modifiers);
    QCoreApplication::sendEvent(w, &e);
}

MouseStep press(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return { QEvent::MouseButtonPress, QPoint(x, y), b, m };
}
MouseStep move(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) { return { QEvent::MouseMove, QPoint(x, y), b, m }; }
MouseStep release(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return { QEvent::MouseButtonRelease, QPoint(x, y), b, m };
}

void plainMove(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void wheelNotch(QWidget* w, int angle)
{
    QWheelEvent e(QPointF(0, 0), QPointF(0, 0), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

void compareRect(const QRectF& actual, const QRectF& expected)
{
    QCOMPARE_NEAR(actual.x(), expected.x(), 1e-12, 1e-9);
    QCOMPARE_NEAR(actual.y(), expected.y(), 1e-12, 1e-9);
    QCOMPARE_NEAR(actual.width(), expected.width(), 1e-12, 1e-9);
    QCOMPARE_NEAR(actual.height(), expected.height(), 1e-12, 1e-9);
}

// A 4 x 2 map of the values 1..8, imaged with its data range.
void fillMap(Analyzed2DRes& map)
{
    walkWholeGrid(map, 4, 2, 0);
    fillBlocks(map, [](int x, int y) { return 1 + x + 4 * y; });
    map.genImg();
}

}

Q_DECLARE_METATYPE(QVector<MouseStep>)

enum class Shown { Frame, Map, NullMap, UnbuiltMap };
Q_DECLARE_METATYPE(Shown)

class ImgDispATest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void selection_data();
    void selection();
    void selectionSlots();
    void wheelZoom_data();
    void wheelZoom();
    void viewWindowFollowsFirstFrame();
    void cursorInImagePixels();
    void visibleImage_data();
    void visibleImage();
    void colourBarLabels_data();
    void colourBarLabels();
    void shiftedFramePixels();
    void paintTakesRebuiltFrameImage();
    void degenerateInputsPaint();

private:
    ColorBar* bar = nullptr;
};

void ImgDispATest::initTestCase()
{
    initColorTables();
    bar = new ColorBar(nullptr);
    mainColorBar = bar;
}

void ImgDispATest::cleanupTestCase()
{
    mainColorBar = nullptr;
    delete bar;
}

void ImgDispATest::selection_data()
{
    QTest::addColumn<bool>("priorSelection"); // setSelectedArea(20, 20, 60, 60) first
    QTest::addColumn<bool>("panEnabled");
    QTest::addColumn<QVector<MouseStep>>("steps");
    QTest::addColumn<bool>("selecting");
    QTest::addColumn<bool>("areaSelected");
    QTest::addColumn<QRectF>("selectedArea");
    QTest::addColumn<QRectF>("viewW");

    // The widget and the frame are both 200 x 100, so widget pixels are image pixels.
    const QRectF whole(0, 0, 200, 100);
    const QRectF prior(20, 20, 40, 40);
    const auto C = Qt::ControlModifier;
    const auto S = Qt::ShiftModifier;
    const auto L = Qt::LeftButton;
    QTest::newRow("left drag selects") << false << true << QVector<MouseStep> { press(10, 10), move(50, 40), release(50, 40) } << false << true
                                       << QRectF(10, 10, 40, 30) << whole;
    QTest::newRow("dragged up and left, normalised") << false << true << QVector<MouseStep> { press(50, 40), move(10, 10), release(10, 10) } << false << true
                                                     << QRectF(10, 10, 40, 30) << whole;
    QTest::newRow("while dragging, unnormalised") << false << true << QVector<MouseStep> { press(50, 40), move(10, 30) } << true << false
                                                  << QRectF(50, 40, -40, -10) << whole;
    QTest::newRow("ctrl drag zooms to the selection") << false << true << QVector<MouseStep> { press(10, 10, L, C), move(5, 30, L, C), release(5, 30, L, C) }
                                                      << false << true << QRectF(5, 10, 5, 20) << QRectF(5, 10, 5, 20);
    QTest::newRow("zero-width drag selects nothing") << false << true << QVector<MouseStep> { press(10, 10), move(10, 40), release(10, 40) } << false << false
                                                     << QRectF(10, 10, 0, 30) << whole;
    QTest::newRow("zero-height ctrl drag zooms nothing")
        << false << true << QVector<MouseStep> { press(10, 10, L, C), move(60, 10, L, C), release(60, 10, L, C) } << false << false << QRectF(10, 10, 50, 0)
        << whole;
    QTest::newRow("click after a selection leaves none")
        << true << true << QVector<MouseStep> { press(30, 30), release(30, 30) } << false << false << QRectF(30, 30, 0, 0) << whole;
    QTest::newRow("right click clears") << true << true << QVector<MouseStep> { press(30, 30, Qt::RightButton), release(30, 30, Qt::RightButton) } << false
                                        << false << QRectF() << whole;
    QTest::newRow("shift drag pans, keeps the selection")
        << true << true << QVector<MouseStep> { press(100, 50, L, S), move(90, 40, L, S), release(90, 40, L, S) } << false << true << prior
        << QRectF(10, 10, 200, 100);
    QTest::newRow("shift drag with panning off") << false << false << QVector<MouseStep> { press(100, 50, L, S), move(90, 40, L, S), release(90, 40, L, S) }
                                                 << false << false << QRectF() << whole;
    QTest::newRow("middle drag does nothing") << true << true
                                              << QVector<MouseStep> { press(10, 10, Qt::MiddleButton), move(50, 40, Qt::MiddleButton),
                                                     release(50, 40, Qt::MiddleButton) }
                                              << false << true << prior << whole;
}

void ImgDispATest::selection()
{
    QFETCH(bool, priorSelection);
    QFETCH(bool, panEnabled);
    QFETCH(QVector<MouseStep>, steps);

    auto frame = flatFrame(200, 100);
    ImgDispA d;
    d.resize(200, 100);
    d.setData(frame.get());
    d.panEnabled = panEnabled;
    if (priorSelection)
        d.setSelectedArea(20, 20, 60, 60);
    QSignalSpy moved(&d, &ImgDispA::mouseMoved);
    for (const MouseStep& s : steps)
        send(&d, s);

    QTEST(d.selecting, "selecting");
    QTEST(d.areaSelected, "areaSelected");
    QFETCH(QRectF, selectedArea);
    QFETCH(QRectF, viewW);
    compareRect(d.selectedArea, selectedArea);
    compareRect(d.viewW, viewW);
    QCOMPARE(moved.count(), 0); // moves with a button held are drags, not cursor reports
    d.setData(nullptr);
}

void ImgDispATest::selectionSlots()
{
    auto frame = flatFrame(200, 100);
    ImgDispA d;
    d.resize(200, 100);
    d.setData(frame.get());

    // Stored as given, also when it runs right to left.
    d.setSelectedArea(10, 20, 5, 40);
    QVERIFY(d.areaSelected);
    QCOMPARE(d.selectedArea, QRectF(10, 20, -5, 20));
    // Zooming to it shows the same pixels the right way round.
    d.setViewWAsSelectedArea();
    QCOMPARE(d.viewW, QRectF(5, 20, 5, 20));

    d.resetImageViewWindow();
    QCOMPARE(d.viewW, QRectF(0, 0, 200, 100));
    send(&d, press(30, 30, Qt::RightButton));
    send(&d, release(30, 30, Qt::RightButton));
    d.setViewWAsSelectedArea();
    QCOMPARE(d.viewW, QRectF(0, 0, 200, 100));
    d.setData(nullptr);
}

void ImgDispATest::wheelZoom_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QVector<int>>("angles");
    QTest::addColumn<bool>("zoomEnabled");
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QRectF>("expected");

    // Widget 200 x 200. At the centre (fractions 0.5): x = 0 + 55 - 55 / 1.1 = 5, w = 110 / 1.1 = 100.
    QTest::newRow("in at the centre") << QPoint(100, 100) << QVector<int> { 120 } << true << QRectF(0, 0, 110, 110) << QRectF(5, 5, 100, 100);
    QTest::newRow("out at the centre") << QPoint(100, 100) << QVector<int> { -120 } << true << QRectF(5, 5, 100, 100) << QRectF(0, 0, 110, 110);
    // Fractions 0.25 and 0.75: x = 27.5 - 25 = 2.5, y = 82.5 - 75 = 7.5.
    QTest::newRow("in off centre") << QPoint(50, 150) << QVector<int> { 120 } << true << QRectF(0, 0, 110, 110) << QRectF(2.5, 7.5, 100, 100);
    QTest::newRow("in and back out") << QPoint(37, 181) << QVector<int> { 120, 120, -120, -120 } << true << QRectF(3, 4, 150, 80) << QRectF(3, 4, 150, 80);
    QTest::newRow("zoom disabled") << QPoint(100, 100) << QVector<int> { 120 } << false << QRectF(0, 0, 110, 110) << QRectF(0, 0, 110, 110);
}

void ImgDispATest::wheelZoom()
{
    QFETCH(QPoint, cursor);
    QFETCH(QVector<int>, angles);
    QFETCH(bool, zoomEnabled);
    QFETCH(QRectF, start);
    QFETCH(QRectF, expected);

    auto frame = flatFrame(200, 200);
    ImgDispA d;
    d.resize(200, 200);
    d.setData(frame.get());
    d.zoomEnabled = zoomEnabled;
    d.viewW = start;
    // The zoom centre is the last recorded cursor position.
    QSignalSpy moved(&d, &ImgDispA::mouseMoved);
    plainMove(&d, cursor);
    const double ix = moved.last().at(0).toDouble();
    const double iy = moved.last().at(1).toDouble();
    for (int a : angles) {
        wheelNotch(&d, a);
        // The image point under the cursor stays under it.
        plainMove(&d, cursor);
        QCOMPARE_NEAR(moved.last().at(0).toDouble(), ix, 1e-12, 1e-9);
        QCOMPARE_NEAR(moved.last().at(1).toDouble(), iy, 1e-12, 1e-9);
    }
    compareRect(d.viewW, expected);
    d.setData(nullptr);
}

void ImgDispATest::viewWindowFollowsFirstFrame()
{
    auto first = flatFrame(100, 50);
    auto second = flatFrame(30, 20);
    ImgDispA d;
    d.resize(200, 100);
    d.resetImageViewWindow(); // no frame yet: nothing
    QCOMPARE(d.viewW, QRectF());
    d.setData(first.get());
    QCOMPARE(d.viewW, QRectF(0, 0, 100, 50));
    d.setData(second.get());
    QCOMPARE(d.viewW, QRectF(0, 0, 100, 50));
    d.resetImageViewWindow();
    QCOMPARE(d.viewW, QRectF(0, 0, 30, 20));

    // A view collapsed to one column is replaced by the next frame's whole extent.
    d.setSelectedArea(10, 10, 10, 40);
    d.setViewWAsSelectedArea();
    QCOMPARE(d.viewW.width(), 0.0);
    d.setData(first.get());
    QCOMPARE(d.viewW, QRectF(0, 0, 100, 50));

    // Taking the frame away keeps the view for the next one.
    d.setData(nullptr);
    QVERIFY(!d.image);
    QCOMPARE(d.viewW, QRectF(0, 0, 100, 50));
}

void ImgDispATest::cursorInImagePixels()
{
    ImgDispA d;
    d.resize(200, 100);
    QSignalSpy moved(&d, &ImgDispA::mouseMoved);
    // No frame: the empty view window puts every point at its origin.
    plainMove(&d, QPoint(50, 50));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.last().at(0).toDouble(), 0.0);
    QCOMPARE(moved.last().at(1).toDouble(), 0.0);

    auto frame = flatFrame(300, 200);
    d.setData(frame.get());
    d.viewW = QRectF(10, 20, 100, 50);
    // 50 / 200 x 100 + 10 = 35, 50 / 100 x 50 + 20 = 45.
    plainMove(&d, QPoint(50, 50));
    QCOMPARE(moved.last().at(0).toDouble(), 35.0);
    QCOMPARE(moved.last().at(1).toDouble(), 45.0);

    // Placed in image pixels through the mapping of the last paint, the cursor is reported exactly
    // although its screen pixel spans several image pixels.
    d.viewW = QRectF(0, 0, 300, 200);
    d.grab();
    d.setRealMousePos(13, 7);
    QCOMPARE(moved.last().at(0).toDouble(), 13.0);
    QCOMPARE(moved.last().at(1).toDouble(), 7.0);
    QCOMPARE(d.mouse.pos, QPoint(8, 3)); // trunc(13 x 200 / 300), trunc(7 x 100 / 200)
    d.setData(nullptr);
}

void ImgDispATest::visibleImage_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QSize>("size");

    // Both corners are included: a whole-number view of w x h gives (w + 1) x (h + 1) pixels.
    QTest::newRow("whole frame") << Shown::Frame << QRectF(0, 0, 100, 50) << QSize(101, 51);
    QTest::newRow("fractional view touches every pixel") << Shown::Frame << QRectF(10.5, 20.25, 2, 1) << QSize(3, 2);
    QTest::newRow("map in overlay mode") << Shown::Map << QRectF(0, 0, 4, 2) << QSize(5, 3);
    QTest::newRow("null map") << Shown::NullMap << QRectF(0, 0, 4, 2) << QSize(0, 0);
    QTest::newRow("map without image") << Shown::UnbuiltMap << QRectF(0, 0, 4, 2) << QSize(0, 0);
}

void ImgDispATest::visibleImage()
{
    QFETCH(Shown, shown);
    QFETCH(QRectF, view);
    QFETCH(QSize, size);

    auto frame = makeFrame(100, 50, [](int x, int y) { return quint16((x + 2 * y) % 200 + 1); });
    Analyzed2DRes map("test");
    fillMap(map);
    Analyzed2DRes unbuilt("unbuilt");
    ImgDispA d;
    d.resize(200, 100);
    d.setData(frame.get());
    d.viewW = view;
    d.showOverlayer = shown != Shown::Frame;
    d.overlayer = shown == Shown::Map ? &map : shown == Shown::UnbuiltMap ? &unbuilt : nullptr;

    const QImage img = d.visibleImage();
    QCOMPARE(img.size(), size);
    if (size.isEmpty()) {
        QVERIFY(img.isNull());
        d.setData(nullptr);
        return;
    }
    const QImage& source = shown == Shown::Frame ? *frame->image : *map.img();
    const QPoint origin(int(view.x()), int(view.y()));
    QCOMPARE(img.pixel(0, 0), source.pixel(origin));
    QCOMPARE(img.pixel(size.width() - 2, size.height() - 2), source.pixel(origin + QPoint(size.width() - 2, size.height() - 2)));
    if (view.right() == source.width()) {
        // The last column and row lie outside the image and are 0.
        QCOMPARE(qGray(img.pixel(size.width() - 1, 0)), 0);
        QCOMPARE(qGray(img.pixel(0, size.height() - 1)), 0);
    }
    d.setData(nullptr);
}

void ImgDispATest::colourBarLabels_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("fixedScale");
    QTest::addColumn<bool>("showProc");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");

    // The map holds 1..8, its processed range is set to -2..3 and its fixed scale to 10..20.
    QTest::newRow("data range") << true << false << false << 1.0 << 8.0;
    QTest::newRow("processed range") << true << false << true << -2.0 << 3.0;
    QTest::newRow("fixed scale") << true << true << false << 10.0 << 20.0;
    QTest::newRow("fixed scale wins over processed") << true << true << true << 10.0 << 20.0;
    // Frame mode: the frame's own range (0..255 for the test frames).
    QTest::newRow("frame") << false << true << true << 0.0 << 255.0;
}

void ImgDispATest::colourBarLabels()
{
    QFETCH(bool, overlay);
    QFETCH(bool, fixedScale);
    QFETCH(bool, showProc);

    auto frame = flatFrame(4, 2);
    Analyzed2DRes map("test");
    fillMap(map);
    map.procMin = -2;
    map.procMax = 3;
    map.fixedMin = 10;
    map.fixedMax = 20;
    map.fixedScale = fixedScale;
    map.showProc = showProc;

    ImgDispA d;
    d.resize(40, 20);
    d.setData(frame.get());
    d.overlayer = &map;
    d.setShowOverlayer(overlay);
    bar->bottomValue = -99;
    bar->topValue = 99;
    const QImage img = d.grab().toImage();
    QTEST(bar->bottomValue, "bottom");
    QTEST(bar->topValue, "top");
    // What is drawn is the map's image in overlay mode, the frame's otherwise.
    const QImage& source = overlay ? *map.img() : *frame->image;
    QCOMPARE(img.pixel(35, 15), source.pixel(3, 1));
    d.setData(nullptr);
}

void ImgDispATest::shiftedFramePixels()
{
    // Stored sample (0, 0) is 200, the rest 0; shifted by 2 to the right it draws at pixel (2, 0).
    auto frame = makeFrame(4, 2, [](int x, int y) { return quint16(x == 0 && y == 0 ? 200 : 0); });
    frame->shiftX = 2;
    ImgDispA d;
    d.resize(40, 20);
    d.setData(frame.get());
    const QImage img = d.grab().toImage();
    QCOMPARE(img.pixel(25, 5), qRgb(200, 200, 200));
    QCOMPARE(img.pixel(5, 5), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(35, 15), qRgb(0, 0, 0));
    d.setData(nullptr);
}

// A rebuild of the frame's image frees the one the display last drew; the next paint and the
// screenshot take the new one (AddressSanitizer reports any use of the old).
void ImgDispATest::paintTakesRebuiltFrameImage()
{
    auto frame = makeFrame(4, 2, [](int x, int y) { return quint16(x == 0 && y == 0 ? 200 : 0); });
    ImgDispA d;
    d.resize(40, 20);
    d.setData(frame.get());
    QCOMPARE(d.grab().toImage().pixel(5, 5), qRgb(200, 200, 200));

    frame->shiftX = 1;
    frame->makeImage();
    const QImage img = d.grab().toImage();
    QCOMPARE(img.pixel(5, 5), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(15, 5), qRgb(200, 200, 200));
    QCOMPARE(d.image, frame->image);
    frame->makeImage();
    QCOMPARE(d.visibleImage().pixel(1, 0), qRgb(200, 200, 200));
    d.setData(nullptr);
}

void ImgDispATest::degenerateInputsPaint()
{
    ImgDispA d;
    d.resize(200, 100);
    QSignalSpy moved(&d, &ImgDispA::mouseMoved);

    // A view window one column thin: drawn and mapped one pixel wide about its position.
    auto frame = makeFrame(40, 40, [](int x, int) { return quint16(x == 10 ? 200 : 0); });
    d.setData(frame.get());
    d.setSelectedArea(10, 5, 10, 35);
    d.setViewWAsSelectedArea();
    QImage img = d.grab().toImage();
    QCOMPARE_NEAR(d.coord.realToScreenX(10), 100, 1e-12, 1e-9);
    QVERIFY(std::isfinite(d.coord.screenToRealX(150)));
    QCOMPARE(img.pixel(150, 50), qRgb(200, 200, 200));
    plainMove(&d, QPoint(150, 50));
    QCOMPARE(moved.last().at(0).toDouble(), 10.0);
    d.setRealMousePos(10, 20);
    QCOMPARE(moved.last().at(1).toDouble(), 20.0);
    // Panning and zooming a collapsed view keep it finite.
    wheelNotch(&d, 120);
    send(&d, press(100, 50, Qt::LeftButton, Qt::ShiftModifier));
    send(&d, move(80, 30, Qt::LeftButton, Qt::ShiftModifier));
    QVERIFY(std::isfinite(d.viewW.x()) && std::isfinite(d.viewW.y()));
    d.grab();

    // An empty frame has no image: nothing drawn, nothing to copy, the cursor at the origin.
    auto empty = std::make_unique<TiffData>();
    empty->colorBar = mainColorBar;
    ImgDispA e;
    e.resize(200, 100);
    QSignalSpy emptyMoved(&e, &ImgDispA::mouseMoved);
    e.setData(empty.get());
    QVERIFY(!e.image);
    QCOMPARE(e.viewW, QRectF());
    img = e.grab().toImage();
    QCOMPARE(img.pixel(100, 50), qRgb(255, 255, 255));
    QVERIFY(e.visibleImage().isNull());
    plainMove(&e, QPoint(150, 50));
    QCOMPARE(emptyMoved.last().at(0).toDouble(), 0.0);
    e.setRealMousePos(3, 4);
    e.resetImageViewWindow();
    QCOMPARE(e.viewW, QRectF());

    // An empty map in overlay mode.
    Analyzed2DRes map("empty");
    map.genImg();
    e.overlayer = &map;
    e.setShowOverlayer(true);
    img = e.grab().toImage();
    QCOMPARE(img.pixel(100, 50), qRgb(255, 255, 255));
    e.visibleImage();

    // A widget not laid out (no extent) reports its view origin.
    ImgDispA z;
    z.resize(0, 0);
    z.setData(frame.get());
    QSignalSpy zMoved(&z, &ImgDispA::mouseMoved);
    plainMove(&z, QPoint(3, 3));
    QCOMPARE(zMoved.last().at(0).toDouble(), 0.0);
    wheelNotch(&z, 120);
    QVERIFY(std::isfinite(z.viewW.x()));
    z.setData(nullptr);
    e.setData(nullptr);
    d.setData(nullptr);
}

QTEST_MAIN(ImgDispATest)
#include "ImgDispATest.moc"
