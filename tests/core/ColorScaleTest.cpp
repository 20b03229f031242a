/*
 * Checks that frames and maps report their shown range to the colour bar and take their picture
 * colours from it. A StandInScale plays the bar and keeps its redraws as pairs of limits; the
 * tests hand it over through a frame's colorBar pointer or the global mainColorBar.
 */
#include "core/ColorScale.h"

#include "common/MapFill.h"
#include "common/MemoryFrame.h"
#include "common/StandInScale.h"
#include "core/Analyzed2DRes.h"
#include "core/ColorTables.h"
#include "core/Globals.h"

#include <QImage>
#include <QTest>

#include <utility>
#include <vector>

// Frames and maps reach the bar only through this floor: a shown range must also redraw the bar
// (stale labels otherwise), and the pictures must follow the bar's own mapping.
class ColorScaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initColorTables(); }
    // Each test's bar is a local, so the global would otherwise still point at a destroyed object
    // when the next test starts.
    void cleanup() { mainColorBar = nullptr; }
    void shownRangesRedrawTheBar();
    void picturesFollowTheBarsMapping();
};

void ColorScaleTest::shownRangesRedrawTheBar()
{
    StandInScale scale;
    auto f = memoryFrame(2, 1, [](int x, int) { return quint16(10 + 5 * x); });
    f->colorBar = &scale;
    f->applyColorScale();
    QCOMPARE(scale.redraws, (std::vector<std::pair<double, double>> { { 10.0, 15.0 } }));

    mainColorBar = &scale;
    // Drops the frame's entry, so the comparison below sees the map's redraws alone.
    scale.redraws.clear();
    Analyzed2DRes m("a2d test");
    walkWholeGrid(m, 2, 2, 0);
    fillBlocks(m, [](int cx, int) { return cx == 0 ? -1.0 : 3.0; });
    m.setScale(0, 2);
    m.setFixedScale(true);
    QCOMPARE(scale.redraws, (std::vector<std::pair<double, double>> { { -1.0, 3.0 }, { 0.0, 2.0 } }));
}

void ColorScaleTest::picturesFollowTheBarsMapping()
{
    StandInScale scale;
    scale.colourMode = colourModeHeat;
    scale.lo = 0.5; // the lower half of the range takes the first colour
    mainColorBar = &scale;

    auto f = memoryFrame(3, 1, [](int x, int) { return quint16(100 * x); });
    f->makeImage();
    QVERIFY(f->image != nullptr);
    QCOMPARE(f->image->format(), QImage::Format_RGB888);
    for (int x = 0; x < 3; ++x)
        QCOMPARE(f->image->pixelColor(x, 0), scale.colorOf(x / 2.0));
    // The value 100 in 0 to 200 is the fraction 0.5, right on the lower limit, so it takes the
    // first colour, black.
    QCOMPARE(f->image->pixelColor(1, 0), QColor(0, 0, 0));

    Analyzed2DRes m("a2d test");
    walkWholeGrid(m, 3, 1, 0);
    // The cells hold 0, 4 and 8, so the outer two are the ends of the range: black and white.
    fillBlocks(m, [](int cx, int) { return 4.0 * cx; });
    m.genImg();
    QCOMPARE(m.img()->format(), QImage::Format_RGB888);
    QCOMPARE(m.img()->pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(m.img()->pixelColor(2, 0), QColor(255, 255, 255));
}

QTEST_APPLESS_MAIN(ColorScaleTest)
#include "ColorScaleTest.moc"
