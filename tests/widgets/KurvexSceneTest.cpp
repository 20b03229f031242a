/*
 * Composes scenes with a Kurvex widget and checks the display list that comes back: which
 * polylines, lines and labels it holds, with which pens, at which pixels. A typical test sets
 * public fields and check boxes, calls composeScene for a 400 x 300 area and filters the items by
 * colour, pen width and dash, since that is how the curves are told apart. Expected pixels come
 * from sx and sy, which repeat the axis mapping here. The last two tests paint a shown widget
 * instead and read pixels from the grabbed image. The colour and edge tables are globals filled
 * once beforehand.
 */
#include "widgets/KurvexScene.h"

#include "common/Compare.h"
#include "core/AtomicData.h"
#include "core/ColorTables.h"
#include "widgets/Kurvex.h"
#include "widgets/KurvexFixture.h"

#include <QCheckBox>
#include <QTest>
#include <cmath>
#include <limits>

// A plot area of 400 x 300 pixels has the frame L 40, R 380, B 270, T 15 (margins 10 %
// left and bottom, 5 % right and top, truncated).
namespace {
// L, R, B and T below are worked out by hand from this size, so a change here must be carried into
// them: R is 400 - 20 = 380 and B is 300 - 30 = 270.
constexpr int W = 400, H = 300;
constexpr int L = 40, R = 380, B = 270, T = 15;
// The frame (width 2), the grid (width 1) and the tick labels share this colour, so a search must
// give the width as well to tell frame from grid.
const QColor grey(192, 192, 192);
const QColor black(0, 0, 0);

int sx(double v, double lo, double hi) { return static_cast<int>((R - L) / (hi - lo) * (v - lo) + L); }
// T - B is negative, so larger values get a smaller y: 0.5 in 0..1 gives -255 * 0.5 + 270 = 142.5,
// cut to 142.
int sy(double v, double lo, double hi) { return static_cast<int>((T - B) / (hi - lo) * (v - lo) + B); }

// Turns polylines into their point counts, in the order given, so that one comparison checks both
// how many pieces a curve was cut into and where. {2, 2} means four points cut in the middle.
std::vector<int> sizesOf(const PlotDisplayList& list, const std::vector<const PlotDisplayList::Item*>& items)
{
    std::vector<int> sizes;
    for (const auto* item : items)
        sizes.push_back(static_cast<int>(list.pointsOf(*item).size()));
    return sizes;
}

// Sets the three boxes together, so that a test states its whole view and does not lean on the
// widget's start-up state, in which Normalized is ticked.
void setView(Kurvex& k, bool raw, bool fft, bool normalized)
{
    k.ShowRaw->setChecked(raw);
    k.ShowFFT->setChecked(fft);
    k.Normalized->setChecked(normalized);
}
} // namespace

// Qt Test runs these slots in the order declared and repeats one for each row its _data partner
// adds. Each test builds its own Kurvex, so only the global tables carry over from one to the
// next.
class KurvexSceneTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpShowsFrameAndXGridOnly();
    void viewChoice_data();
    void viewChoice();
    void gapRule_data();
    void gapRule();
    void energyCorrectionMovesOnlyTheMainCurve();
    void othersTakeStoredPensThenPalette();
    void muTCurvesUseTheirOwnRanges();
    void rawAndFourierRanges();
    void labelGeometry();
    void onlyEndTicksAreLabelled();
    void verticalMarkers_data();
    void verticalMarkers();
    void degenerateInputs_data();
    void degenerateInputs();
    void paintedPixels();
    void zoomedCurvesStayInsideTheFrame_data();
    void zoomedCurvesStayInsideTheFrame();
};

// Qt Test calls this once before the first test. Palette colours and edge energies are read from
// global tables, so these must be filled before a scene is composed.
void KurvexSceneTest::initTestCase()
{
    initColorTables();
    // The one edge-table row these tests mark (iron; keV).
    victoreenTable[26].z = 26;
    // The table holds keV while the plots use eV, hence the factor 1000 wherever a test turns this
    // into a marker: 7.11326288 becomes 7113.26288.
    victoreenTable[26].edge[0] = 7.11326288;
}

// A new widget has no points, so no curve may appear, yet the frame and the x axis of the default
// range are still drawn.
void KurvexSceneTest::startUpShowsFrameAndXGridOnly()
{
    Kurvex k;
    const PlotDisplayList& list = k.composeScene(W, H);
    QCOMPARE(linesWith(list, grey, 2).size(), size_t(4));
    const auto grid = linesWith(list, grey, 1);
    // x range 0..1: lines every 0.2, at 40 + 340 t; the empty spectrum's inverted y range has none.
    const std::vector<int> expected { 40, 108, 176, 244, 312, 380 };
    QCOMPARE(grid.size(), expected.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        // The order of the two ends matters to this check: a vertical grid line starts at the
        // bottom edge and ends at the top edge.
        QCOMPARE(grid[i].first, QPoint(expected[i], B));
        QCOMPARE(grid[i].second, QPoint(expected[i], T));
    }
    const auto labels = labelsOf(list);
    // Both labels belong to the x axis, at its first and last line. Without a usable y range there
    // are no y labels.
    QCOMPARE(labels.size(), size_t(2));
    QCOMPARE(labels[0]->text, QString("0"));
    QCOMPARE(labels[1]->text, QString("1"));
    QVERIFY(polylinesWith(list, black, 2, false).empty());
}

// Raw decides first. FFT counts only while Raw is ticked, and Normalized chooses between the two
// energy views only while Raw is not.
void KurvexSceneTest::viewChoice_data()
{
    QTest::addColumn<bool>("raw");
    QTest::addColumn<bool>("fft");
    QTest::addColumn<bool>("normalized");
    QTest::addColumn<QString>("view");
    QTest::newRow("normalised") << false << false << true << "normalised";
    QTest::newRow("FFT without Raw is still normalised") << false << true << true << "normalised";
    QTest::newRow("mu t") << false << false << false << "mut";
    QTest::newRow("FFT without Raw is still mu t") << false << true << false << "mut";
    QTest::newRow("raw") << true << false << true << "raw";
    QTest::newRow("raw ignores Normalized") << true << false << false << "raw";
    QTest::newRow("Fourier") << true << true << false << "fourier";
}

// Tells the view from the pens found: solid black of width 2 for the main curve, dashed blue-green
// for its pre and post lines, red for the raw sums, green for the Fourier curve. A failed QCOMPARE
// leaves the function, so the size checks also guard the indexing after them.
void KurvexSceneTest::viewChoice()
{
    QFETCH(bool, raw);
    QFETCH(bool, fft);
    QFETCH(bool, normalized);
    QFETCH(QString, view);

    Kurvex k;
    // mu t 2, 4, 2.5 and normalised 0, 1, 0.5 put the third point at different heights.
    k.mainSpectrum = plotSpectrum({ 100, 110, 120 }, { 2, 4, 2.5 }, { 0, 1, 0.5 });
    k.xMin = 100;
    k.xMax = 120;
    // Forty sums are enough for a Fourier curve; degenerateInputs shows that 35 give none.
    Spectrum sums;
    for (int i = 0; i < 40; ++i)
        sums.append(7000 + i, 1 + (i % 3));
    k.raw = sums;
    setView(k, raw, fft, normalized);
    const PlotDisplayList& list = k.composeScene(W, H);

    const auto main = polylinesWith(list, black, 2, false);
    const auto lines = polylinesWith(list, QColor(0, 192, 220), 1, true);
    const auto rawCurve = polylinesWith(list, QColor(192, 0, 0), 1, false);
    const auto fourier = polylinesWith(list, QColor(0, 192, 0), 1, false);
    if (view == "normalised" || view == "mut") {
        QCOMPARE(main.size(), size_t(1));
        QVERIFY(rawCurve.empty() && fourier.empty());
        const auto pts = list.pointsOf(*main[0]);
        QCOMPARE(pts.size(), size_t(3));
        // The second point is the maximum of both curves, so it lies on T in either view, at x
        // 210.
        QCOMPARE(pts[1], QPoint(sx(110, 100, 120), T));
        // 0.5 in 0..1 lands on 142, while 2.5 in 2..4 gives -127.5 * 0.5 + 270 = 206.25, cut to
        // 206.
        QCOMPARE(pts[2].y(), view == "normalised" ? sy(0.5, 0, 1) : sy(2.5, 2, 4));
        QCOMPARE(lines.size(), view == "mut" ? size_t(2) : size_t(0));
    } else {
        QVERIFY(main.empty() && lines.empty());
        QCOMPARE(rawCurve.size(), view == "raw" ? size_t(1) : size_t(0));
        QCOMPARE(fourier.size(), view == "fourier" ? size_t(1) : size_t(0));
        // The two size checks above make sure that the list chosen here holds an item.
        const auto* curve = view == "raw" ? rawCurve[0] : fourier[0];
        QCOMPARE(list.pointsOf(*curve).size(), view == "raw" ? size_t(40) : size_t(4));
        // The index curves come after the common layer.
        QCOMPARE(curve, &list.items().back());
    }
}

// More than 50 eV between neighbours cuts the curve, exactly 50 does not: 140 to 200 is a step of
// 60 and gives pieces of 2 and 2, while 140 to 190 is joined.
void KurvexSceneTest::gapRule_data()
{
    QTest::addColumn<QVector<double>>("energies");
    QTest::addColumn<bool>("normalized");
    QTest::addColumn<std::vector<int>>("pieces");
    QTest::newRow("step of 60 eV splits") << QVector<double> { 100, 140, 200, 250 } << true << std::vector<int> { 2, 2 };
    QTest::newRow("steps of exactly 50 eV join") << QVector<double> { 100, 140, 190, 240 } << true << std::vector<int> { 4 };
    QTest::newRow("mu t splits the same way") << QVector<double> { 100, 140, 200, 250 } << false << std::vector<int> { 2, 2 };
    QTest::newRow("mu t joins at 50") << QVector<double> { 100, 140, 190, 240 } << false << std::vector<int> { 4 };
    // A point cut off from its neighbours is still kept, as a piece of one point.
    QTest::newRow("isolated point") << QVector<double> { 100, 200, 210 } << true << std::vector<int> { 1, 2 };
}

void KurvexSceneTest::gapRule()
{
    QFETCH(QVector<double>, energies);
    QFETCH(bool, normalized);
    QFETCH(std::vector<int>, pieces);

    Kurvex k;
    QVector<double> ys;
    for (int i = 0; i < energies.size(); ++i)
        ys << i;
    // The same y values serve as mu t and as normalised curve, so one expected list of pieces fits
    // both views.
    k.mainSpectrum = plotSpectrum(energies, ys, ys);
    k.xMin = 100;
    k.xMax = 250;
    setView(k, false, false, normalized);
    const PlotDisplayList& list = k.composeScene(W, H);
    QCOMPARE(sizesOf(list, polylinesWith(list, black, 2, false)), pieces);
    if (!normalized) {
        // pre then post before each curve piece, cut at the same places.
        std::vector<int> linePieces;
        for (int n : pieces)
            linePieces.insert(linePieces.end(), { n, n });
        QCOMPARE(sizesOf(list, polylinesWith(list, QColor(0, 192, 220), 1, true)), linePieces);
        // In this view the curves open the display list, unlike the raw and Fourier curves, which
        // come last. That is why the first three items can be picked by index.
        const auto& items = list.items();
        QVERIFY(items.size() >= 3);
        QVERIFY(samePen(items[0].pen, QColor(0, 192, 220), 1, true));
        QVERIFY(samePen(items[1].pen, QColor(0, 192, 220), 1, true));
        QVERIFY(samePen(items[2].pen, black, 2, false));
    }
    // Nothing carries over from one paint to the next.
    const auto first = sizesOf(list, polylinesWith(list, black, 2, false));
    // The sizes were copied out before this second call, so the comparison holds even if both
    // calls return the same list object.
    const PlotDisplayList& again = k.composeScene(W, H);
    QCOMPARE(sizesOf(again, polylinesWith(again, black, 2, false)), first);
}

// eCorr is taken off the main curve's energies only while ECorrect is ticked; the reference and
// the marker stay where they are. The x range is fixed by hand, so a moved curve shows as moved
// pixels.
void KurvexSceneTest::energyCorrectionMovesOnlyTheMainCurve()
{
    Kurvex k;
    // 100 to 150 is a step of exactly 50 eV, so the curve stays one polyline and its first point
    // is the one at 100.
    k.mainSpectrum = plotSpectrum({ 100, 150, 160 }, { 0, 1, 2 }, { 0, 1, 2 });
    k.mainSpectrum.eCorr = 20;
    k.reference = plotSpectrum({ 100, 150, 160 }, { 0, 1, 2 }, { 0, 1, 2 });
    k.markerE = 150;
    k.xMin = 50;
    k.xMax = 200;
    for (bool normalized : { true, false }) {
        for (bool correct : { true, false }) {
            k.Normalized->setChecked(normalized);
            k.ECorrect->setChecked(correct);
            const PlotDisplayList& list = k.composeScene(W, H);
            const auto main = polylinesWith(list, black, 2, false);
            QCOMPARE(main.size(), size_t(1));
            // Uncorrected, 100 in 50..200 gives 340 / 150 * 50 + 40 = 153.3, cut to 153.
            // Corrected, the point stands at 80 eV, some 45 pixels further left.
            const int mainX = sx(100 - (correct ? 20 : 0), 50, 200);
            QCOMPARE(list.pointsOf(*main[0])[0].x(), mainX);
            // The main spectrum's pre and post lines move with it.
            for (const auto* line : polylinesWith(list, QColor(0, 192, 220), 1, true))
                QCOMPARE(list.pointsOf(*line)[0].x(), mainX);
            const auto ref = polylinesWith(list, QColor(255, 0, 0), 1, false);
            QCOMPARE(ref.size(), size_t(1));
            QCOMPARE(list.pointsOf(*ref[0])[0].x(), sx(100, 50, 200));
            const auto marker = linesWith(list, QColor(0, 224, 0), 1);
            QCOMPARE(marker.size(), size_t(1));
            // 150 eV gives 340 / 150 * 100 + 40 = 266.7, cut to 266, with or without the
            // correction.
            QCOMPARE(marker[0].first, QPoint(sx(150, 50, 200), B));
        }
    }
}

// An entry of others takes the pen stored at its own index; past the end of pens it takes the
// palette colour of that index. Unused entries are counted too, so entry 3 keeps its colour
// although entry 2 is switched off.
void KurvexSceneTest::othersTakeStoredPensThenPalette()
{
    Kurvex k;
    k.mainSpectrum = plotSpectrum({ 100, 110 }, { 0, 1 }, { 0, 1 });
    k.xMin = 100;
    k.xMax = 110;
    // others stores addresses, so this array must stay in place until the last scene is composed.
    XafsSpectrum entries[4];
    for (XafsSpectrum& e : entries) {
        e = plotSpectrum({ 100, 105, 110 }, { 0, 1, 2 }, { 0, 0.5, 1 });
        k.others << &e;
    }
    entries[2].use = false;
    QPen fitPen(QColor(255, 128, 192));
    fitPen.setWidth(2);
    k.pens << fitPen;

    for (bool normalized : { true, false }) {
        k.Normalized->setChecked(normalized);
        const PlotDisplayList& list = k.composeScene(W, H);
        // Entry 0 has the stored pen; 1 and 3 keep their own places for the palette; 2 is skipped.
        QCOMPARE(polylinesWith(list, QColor(255, 128, 192), 2, false).size(), size_t(1));
        QCOMPARE(polylinesWith(list, QColor(0, 255, 0), 1, false).size(), size_t(1));
        QCOMPARE(polylinesWith(list, QColor(255, 200, 0), 1, false).size(), size_t(1));
        QVERIFY(polylinesWith(list, QColor(0, 0, 255), 1, false).empty());
        // In the mu t view each entry's pre and post lines use a dashed copy of its pen.
        QCOMPARE(polylinesWith(list, QColor(255, 128, 192), 2, true).size(), normalized ? size_t(0) : size_t(2));
        QCOMPARE(polylinesWith(list, QColor(0, 255, 0), 1, true).size(), normalized ? size_t(0) : size_t(2));
    }
    // The dashed lines must be drawn with a copy: a changed stored pen would make the curve itself
    // dashed at the next paint.
    QCOMPARE(k.pens[0].style(), Qt::SolidLine);
}

void KurvexSceneTest::muTCurvesUseTheirOwnRanges()
{
    Kurvex k;
    k.mainSpectrum = plotSpectrum({ 100, 110, 120 }, { 0, 1, 0.5 }, { 0, 1, 0.5 });
    k.reference = plotSpectrum({ 100, 110, 120 }, { 0, 10, 5 }, { 0, 1, 0.5 });
    XafsSpectrum other = plotSpectrum({ 100, 110, 120 }, { 100, 200, 150 }, { 0, 1, 0.5 });
    k.others << &other;
    k.xMin = 100;
    k.xMax = 120;
    k.Normalized->setChecked(false);
    const PlotDisplayList& list = k.composeScene(W, H);

    // The standard (red) and the entry without a stored pen (palette colour 0, red too)
    // each span the plot height by their own extremes.
    QCOMPARE(paletteColor(0), QColor(255, 0, 0));
    const auto curves = polylinesWith(list, QColor(255, 0, 0), 1, false);
    QCOMPARE(curves.size(), size_t(2));
    // Minimum, maximum and half height in pixels: 270, 15 and 142.
    const int full[] = { B, T, sy(0.5, 0, 1) };
    for (const auto* c : curves) {
        const auto pts = list.pointsOf(*c);
        QCOMPARE(pts.size(), size_t(3));
        for (int j = 0; j < 3; ++j)
            QCOMPARE(pts[j].y(), full[j]);
    }
    // The grid and the y labels show the main spectrum's range, set back after the others.
    QCOMPARE(k.coord.realY0, 0.0);
    QCOMPARE(k.coord.realY1, 1.0);
    QStringList texts;
    for (const auto* l : labelsOf(list))
        texts << l->text;
    // Labels come in a fixed order, first and last of x, then first and last of y; other tests
    // index them by it.
    QCOMPARE(texts, QStringList({ "100", "120", "0", "1" }));
}

// Raw sums are plotted against their index and Fourier magnitudes against k. The x range ends at
// the number of points and not at the last index, so the last point stays short of the right edge.
void KurvexSceneTest::rawAndFourierRanges()
{
    Kurvex k;
    Spectrum sums;
    // The energies 7000 to 7020 must have no influence on the plot, since the index takes their
    // place.
    fillCurve(sums, { 7000, 7010, 7020 }, { 5, 9, 7 });
    k.setRawSpectrum(sums);
    setView(k, true, false, true);
    const PlotDisplayList& list = k.composeScene(W, H);
    QCOMPARE(k.coord.realX0, 0.0);
    QCOMPARE(k.coord.realX1, 3.0);
    QCOMPARE(k.coord.realY0, 5.0);
    QCOMPARE(k.coord.realY1, 9.0);
    auto curve = polylinesWith(list, QColor(192, 0, 0), 1, false);
    QCOMPARE(curve.size(), size_t(1));
    // Sums against their place in the list: x 0, 1, 2 of the range 0..3.
    const std::vector<QPoint> expected { QPoint(40, B), QPoint(153, T), QPoint(266, sy(7, 5, 9)) };
    QCOMPARE(list.pointsOf(*curve[0]), expected);

    // 40 frames of 1 + cos(2 pi j / 40) + 0.5 cos(4 pi j / 40): |F_k| = 40, 20, 10, 0 for
    // k = 0..3 (a cosine of amplitude a gives a n / 2 at its frequency); m = 4 and the
    // range comes from |F_1| and |F_2| only.
    Spectrum frames;
    for (int j = 0; j < 40; ++j)
        frames.append(j, 1 + std::cos(2 * M_PI * j / 40) + 0.5 * std::cos(4 * M_PI * j / 40));
    k.setRawSpectrum(frames);
    k.ShowFFT->setChecked(true);
    const PlotDisplayList& f = k.composeScene(W, H);
    // Four magnitudes in a range of 0..4 stand 340 / 4 = 85 pixels apart, at 40, 125, 210 and 295.
    QCOMPARE(k.coord.realX1, 4.0);
    // |F_0| is the plain sum of the frames, here 40. It is left out of the y range, where it would
    // squeeze the other magnitudes, but is still a point of the curve.
    QCOMPARE_NEAR(k.coord.realY0, 10.0, 1e-9, 1e-9);
    QCOMPARE_NEAR(k.coord.realY1, 20.0, 1e-9, 1e-9);
    curve = polylinesWith(f, QColor(0, 192, 0), 1, false);
    QCOMPARE(curve.size(), size_t(1));
    const auto pts = f.pointsOf(*curve[0]);
    QCOMPARE(pts.size(), size_t(4));
    // y of 40 lies 3 range heights above the bottom; of 0 one below. One pixel of slack
    // for the transform's rounding before truncation.
    const int ys[] = { B - 3 * (B - T), T, B, B + (B - T) };
    // In numbers the heights are -495, 15, 270 and 525: the display list keeps points that lie far
    // outside the frame.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pts[i].x(), 40 + 85 * i);
        QVERIFY2(std::abs(pts[i].y() - ys[i]) <= 1, qPrintable(QString("k %1: y %2").arg(i).arg(pts[i].y())));
    }
}

// Pins the text boxes for two plot sizes. The first gives even r and q, where halving is exact;
// the second gives odd ones and so tells the exact half of r (6.5) from the truncated half of q
// (5).
void KurvexSceneTest::labelGeometry()
{
    Kurvex k;
    k.mainSpectrum = plotSpectrum({ 7000, 7100, 7200 }, { 0, 1, 0.5 }, { 0, 1, 0.5 });
    k.xMin = 7000;
    k.xMax = 7200;
    EdgeMarker fe;
    fe.name = "Fe-K";
    fe.energy = 1000.0 * edgeEnergyOf(26, 0);
    k.edgeMarkers = { fe };
    const PlotDisplayList& list = k.composeScene(W, H);

    // r = trunc(255 / 20) = 12, c = trunc(0.85 trunc(340 / 25)) = 11, q = trunc(0.85 r) = 10.
    const auto labels = labelsOf(list);
    QCOMPARE(labels.size(), size_t(4));
    QCOMPARE(labels[0]->text, QString("7000"));
    // The box is centred on its tick: 110 wide, it starts 55 left of x 40 and so reaches past the
    // widget's edge. Its top is B + r - q = 270 + 12 - 10 = 272.
    QCOMPARE(labels[0]->rect, QRectF(40 - 55, 272, 110, 10));
    QCOMPARE(labels[1]->rect, QRectF(380 - 55, 272, 110, 10));
    QCOMPARE(labels[0]->flags, 132);
    QCOMPARE(labels[2]->text, QString("0"));
    // The y label boxes end at 29, which is c = 11 left of the frame. They are r = 12 high and
    // start half of that above the tick.
    QCOMPARE(labels[2]->rect, QRectF(0, B - 6, 29, 12));
    QCOMPARE(labels[3]->rect, QRectF(0, T - 6, 29, 12));
    QCOMPARE(labels[3]->flags, 130);
    QVERIFY(samePen(labels[0]->pen, grey, 1, false));

    const auto names = labelsOf(list, PlotDisplayList::Kind::RotatedLabel);
    QCOMPARE(names.size(), size_t(1));
    QCOMPARE(names[0]->text, QString("Fe-K"));
    QCOMPARE(names[0]->angle, 270.0);
    // The box is not truncated: sx(7113.26288) = 340 / 200 * 113.26288 + 40 = 232.546896.
    QCOMPARE_NEAR(names[0]->rect.x(), 232.546896 - 5, 1e-9, 1e-6);
    // The top is (270 + 15) / 2 - 10 = 132.5, and the box is as long as the plot is high, 270 - 15
    // = 255, because the text runs upwards.
    QCOMPARE(names[0]->rect.y(), 132.5);
    QCOMPARE(names[0]->rect.size(), QSizeF(255, 10));
    QVERIFY(samePen(names[0]->pen, QColor(192, 192, 0), 1, false));

    // A 400 x 320 area: L 40, R 380, B 320 - 32 = 288, T 16, so r = trunc(272 / 20) = 13 (odd),
    // c = 11, q = trunc(0.85 * 13) = 11. Ticks of 7005..7195 every 20 eV from 7020 to 7180.
    // Label boxes sit at the mapped, untruncated positions.
    k.xMin = 7005;
    // Neither end of 7005..7195 falls on a tick, so the end labels stand at 7020 and 7180, inside
    // the axis.
    k.xMax = 7195;
    const PlotDisplayList& odd = k.composeScene(400, 320);
    const auto oddLabels = labelsOf(odd);
    QCOMPARE(oddLabels.size(), size_t(4));
    QCOMPARE(oddLabels[0]->text, QString("7020"));
    // sx(7020) = 340 / 190 * 15 + 40 = 66.842105; the box is 110 wide, its top B + r - q = 290.
    QCOMPARE_NEAR(oddLabels[0]->rect.x(), 66.842105 - 55, 1e-7, 1e-6);
    QCOMPARE(oddLabels[0]->rect.y(), 290.0);
    // sx(7180) = 340 / 190 * 175 + 40 = 353.157895.
    QCOMPARE_NEAR(oddLabels[1]->rect.x(), 353.157895 - 55, 1e-7, 1e-6);
    // y labels of 0 and 1 centred on 288 and 16: top sy(t) - r / 2 = 281.5 and 9.5.
    QCOMPARE(oddLabels[2]->rect, QRectF(0, 281.5, 29, 13));
    QCOMPARE(oddLabels[3]->rect, QRectF(0, 9.5, 29, 13));
    const auto oddNames = labelsOf(odd, PlotDisplayList::Kind::RotatedLabel);
    QCOMPARE(oddNames.size(), size_t(1));
    // sx(7113.26288) = 340 / 190 * 108.26288 + 40 = 233.733575; left by trunc(11 / 2) = 5;
    // top (288 + 16) / 2 - 11 = 141, 272 long, 11 wide.
    QCOMPARE_NEAR(oddNames[0]->rect.x(), 233.733575 - 5, 1e-8, 1e-6);
    QCOMPARE(oddNames[0]->rect.y(), 141.0);
    QCOMPARE(oddNames[0]->rect.size(), QSizeF(272, 11));
}

// Only the first and last grid line of an axis get a label. The y range starts at 0.02, between
// two ticks, so the lowest line and its label are at 0.05.
void KurvexSceneTest::onlyEndTicksAreLabelled()
{
    Kurvex k;
    k.mainSpectrum = plotSpectrum({ 100, 110 }, { 0.02, 0.5 }, { 0.02, 0.5 });
    k.xMin = 100;
    k.xMax = 110;
    const PlotDisplayList& list = k.composeScene(W, H);
    // Vertical and horizontal lines share the grid pen. Equal y at both ends picks the horizontal
    // ones, and each true adds 1.
    int horizontal = 0;
    for (const auto& line : linesWith(list, grey, 1))
        horizontal += line.first.y() == line.second.y();
    QCOMPARE(horizontal, 10); // 0.05, 0.10, ... 0.5
    const auto labels = labelsOf(list);
    QCOMPARE(labels.size(), size_t(4));
    // Labels 0 and 1 are those of the x axis.
    QCOMPARE(labels[2]->text, QString("0.05"));
    QCOMPARE(labels[3]->text, QString("0.5"));
}

// green and red hold the expected x pixels, and an empty list means no line. One eV is 340 / 200 =
// 1.7 pixels, so 7100 gives 210 and 7113.26288 gives 232.5, cut to 232.
void KurvexSceneTest::verticalMarkers_data()
{
    QTest::addColumn<double>("markerE");
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QVector<int>>("green");
    QTest::addColumn<QVector<int>>("red");
    // Range 7000..7200 eV over 340 pixels.
    QTest::newRow("no marker, Fe K edge") << -1.0 << 26 << 0 << QVector<int>() << QVector<int> { sx(7113.26288, 7000, 7200) };
    QTest::newRow("marker inside") << 7100.0 << 26 << 0 << QVector<int> { 210 } << QVector<int> { sx(7113.26288, 7000, 7200) };
    QTest::newRow("marker outside the frame is not drawn") << 7300.0 << 26 << 0 << QVector<int>() << QVector<int> { sx(7113.26288, 7000, 7200) };
    QTest::newRow("edge outside the frame is not drawn, nor named") << 7300.0 << 29 << 0 << QVector<int>() << QVector<int>();
    QTest::newRow("marker at 0 means none") << 0.0 << 26 << 0 << QVector<int>() << QVector<int> { sx(7113.26288, 7000, 7200) };
    // From here on z or edge names no tabulated energy. What edgeEnergyOf returns for them must
    // lead to neither a line nor a name.
    QTest::newRow("atomic number beyond the edge table") << -1.0 << 110 << 0 << QVector<int>() << QVector<int>();
    QTest::newRow("negative atomic number") << -1.0 << -3 << 0 << QVector<int>() << QVector<int>();
    QTest::newRow("edge index beyond the table") << -1.0 << 26 << 7 << QVector<int>() << QVector<int>();
    QTest::newRow("element without a tabulated edge") << -1.0 << 95 << 0 << QVector<int>() << QVector<int>();
}

// Checks the green marker and the red edge line separately, then asks for as many rotated names as
// there are red lines, so an edge that is not drawn is not named either.
void KurvexSceneTest::verticalMarkers()
{
    QFETCH(double, markerE);
    QFETCH(int, z);
    QFETCH(int, edge);
    QFETCH(QVector<int>, green);
    QFETCH(QVector<int>, red);

    Kurvex k;
    // The 200 eV step cuts the curve apart, which does not matter here, as only the markers are
    // read.
    k.mainSpectrum = plotSpectrum({ 7000, 7200 }, { 0, 1 }, { 0, 1 });
    k.xMin = 7000;
    k.xMax = 7200;
    k.markerE = markerE;
    EdgeMarker row;
    row.name = "X-K";
    row.energy = 1000.0 * edgeEnergyOf(z, edge); // as the analysis panel fills it
    k.edgeMarkers = { row };
    const PlotDisplayList& list = k.composeScene(W, H);

    // Collects the x of each line and adds -1 for one that does not run from B to T. No expected
    // list holds -1, so a short or slanted line fails the comparison.
    auto xsOf = [](const std::vector<std::pair<QPoint, QPoint>>& lines) {
        QVector<int> xs;
        for (const auto& l : lines) {
            xs << l.first.x();
            if (l.first != QPoint(l.first.x(), B) || l.second != QPoint(l.first.x(), T))
                xs << -1;
        }
        return xs;
    };
    QCOMPARE(xsOf(linesWith(list, QColor(0, 224, 0), 1)), green);
    QCOMPARE(xsOf(linesWith(list, QColor(255, 0, 0), 1)), red);
    QCOMPARE(labelsOf(list, PlotDisplayList::Kind::RotatedLabel).size(), size_t(red.size()));
}

// setup is the case number in degenerateInputs, and the two places must be kept in step by hand.
// curve and xGrid say whether a polyline and vertical grid lines must appear or must be absent.
void KurvexSceneTest::degenerateInputs_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<bool>("curve");
    QTest::addColumn<bool>("xGrid");
    QTest::newRow("start-up") << 0 << false << true;
    QTest::newRow("one-point spectrum") << 1 << false << false;
    QTest::newRow("flat spectrum") << 2 << false << true;
    QTest::newRow("NaN inside the normalised curve") << 3 << true << true;
    QTest::newRow("infinite normalised extremes") << 4 << false << true;
    QTest::newRow("Raw ticked without raw data") << 5 << false << false;
    QTest::newRow("all-zero raw sums") << 6 << false << true;
    QTest::newRow("Fourier of 35 frames") << 7 << false << true;
    QTest::newRow("Fourier of 20 frames") << 8 << false << true;
    QTest::newRow("energy axis zoomed below 1e-12 eV") << 9 << true << true;
    QTest::newRow("nearly flat curve") << 10 << true << true;
    QTest::newRow("range wider than a double holds") << 11 << false << false;
    QTest::newRow("NaN range") << 12 << false << false;
}

// Feeds the scene with ranges that are empty, undefined or too wide. Whatever the input, the frame
// must be drawn, the grid must stay within maxGridLines and no label may read nan or inf.
void KurvexSceneTest::degenerateInputs()
{
    QFETCH(int, setup);
    QFETCH(bool, curve);
    QFETCH(bool, xGrid);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    Kurvex k;
    Spectrum sums;
    switch (setup) {
    case 1:
        // A single energy gives a range without width, so neither the x grid nor the curve can be
        // placed.
        k.setSpectrum(plotSpectrum({ 7000 }, { 1 }, { 1 }));
        break;
    case 2:
        // Here x has a range but y has none: the vertical grid lines stay and the curve goes.
        k.setSpectrum(plotSpectrum({ 7000, 7010, 7020 }, { 2, 2, 2 }, { 1, 1, 1 }));
        break;
    case 3:
        // The hole left by the NaN is only 20 eV wide, so the cut into two pieces comes from the
        // NaN and not from the 50 eV rule.
        k.setSpectrum(plotSpectrum({ 7000, 7010, 7020, 7030, 7040 }, { 0, 1, 2, 3, 4 }, { 0, 0.5, nan, 0.7, 1 }));
        break;
    case 4:
        k.setSpectrum(plotSpectrum({ 7000, 7010, 7020 }, { 0, 1, 2 }, { 0, inf, 1 }));
        break;
    case 5:
        setView(k, true, false, true);
        break;
    case 6:
        fillCurve(sums, { 1, 2, 3 }, { 0, 0, 0 });
        k.setRawSpectrum(sums);
        setView(k, true, false, true);
        break;
    case 7:
    case 8:
        for (int i = 0; i < (setup == 7 ? 35 : 20); ++i)
            sums.append(i, i % 4);
        k.setRawSpectrum(sums);
        setView(k, true, true, true);
        break;
    case 9:
        k.setSpectrum(plotSpectrum({ 7000, 7000.5, 7001 }, { 0, 1, 2 }, { 0, 0.5, 1 }));
        k.xMin = 7000.5;
        // Near 7000 neighbouring doubles lie 2^-40, about 9.1e-13, apart, so this range is a
        // single step wide. A grid loop adding anything much finer would never advance.
        k.xMax = 7000.5 + 1e-12;
        break;
    case 10:
        // 1 + 2e-16 rounds to the next double after 1, about 2.2e-16 above it, so the normalised
        // curve is as nearly flat as it can be without being flat.
        k.setSpectrum(plotSpectrum({ 7000, 7010, 7020 }, { 1, 1 + 1e-15, 1 }, { 1, 1 + 2e-16, 1 }));
        break;
    case 11:
        k.setSpectrum(plotSpectrum({ 7000, 7010 }, { 0, 1 }, { 0, 1 }));
        // Both ends are finite, but their difference of 3.4e308 overflows to infinity.
        k.xMin = -1.7e308;
        k.xMax = 1.7e308;
        break;
    case 12:
        k.setSpectrum(plotSpectrum({ 7000, 7010 }, { 0, 1 }, { 0, 1 }));
        // Set after setSpectrum, which fills in the range itself and would overwrite it. The same
        // order matters in cases 9 and 11.
        k.xMin = nan;
        break;
    // Setup 0 is the widget as it starts.
    default:
        break;
    }
    const PlotDisplayList& list = k.composeScene(W, H);

    int curves = 0;
    int vertical = 0, horizontal = 0;
    for (const auto& item : list.items()) {
        if (item.kind == PlotDisplayList::Kind::Polyline)
            ++curves;
        if (item.kind == PlotDisplayList::Kind::Label) {
            QVERIFY2(!item.text.contains("nan", Qt::CaseInsensitive) && !item.text.contains("inf", Qt::CaseInsensitive), qPrintable(item.text));
        }
    }
    for (const auto& line : linesWith(list, grey, 1)) {
        vertical += line.first.x() == line.second.x();
        horizontal += line.first.y() == line.second.y();
    }
    QVERIFY(vertical <= KurvexScene::maxGridLines && horizontal <= KurvexScene::maxGridLines);
    QCOMPARE(curves > 0, curve);
    QCOMPARE(vertical > 0, xGrid);
    // The frame depends on the plot area and not on a data range, so its four sides are required
    // in each row.
    QCOMPARE(linesWith(list, grey, 2).size(), size_t(4));
    if (setup == 3) // the undefined point is a gap
        QCOMPARE(sizesOf(list, polylinesWith(list, black, 2, false)), (std::vector<int> { 2, 2 }));
}

void KurvexSceneTest::paintedPixels()
{
    Kurvex k;
    k.Xafs->setFixedSize(W, H);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    // Steps of exactly 50 eV keep the curve in one piece, so there is ink at x 210.
    k.setSpectrum(plotSpectrum({ 100, 150, 200 }, { 0, 0.5, 1 }, { 0, 0.5, 1 }));
    const QImage img = k.Xafs->grab().toImage();
    // Guards the coordinates below: on a scaled display the grabbed image would be wider than 400
    // pixels and they would point elsewhere.
    QCOMPARE(img.width(), W);
    // The main curve runs from (40, 270) to (380, 15); at x 210 it passes y 142.5.
    bool dark = false;
    // Two pixels of slack either way allow for pen width and smoothing. The limit of 64 accepts
    // black but not the grid's grey of 192.
    for (int dy = -2; dy <= 2; ++dy)
        dark = dark || qGray(img.pixel(210, 142 + dy)) < 64;
    QVERIFY(dark);
    QCOMPARE(QColor(img.pixel(L, 80)), grey); // the frame's left edge, away from the grid lines
    // At x 300 the curve passes y 75, so y 60 is bare ground above it.
    QCOMPARE(QColor(img.pixel(300, 60)), QColor(Qt::white));
}

void KurvexSceneTest::zoomedCurvesStayInsideTheFrame_data()
{
    QTest::addColumn<int>("view"); // 0 normalised, 1 mu t, 2 raw
    QTest::newRow("normalised") << 0;
    QTest::newRow("mu t") << 1;
    QTest::newRow("raw") << 2;
}

// Zoomed in, the curves once ran over the margins and the tick labels.
void KurvexSceneTest::zoomedCurvesStayInsideTheFrame()
{
    QFETCH(int, view);
    Kurvex k;
    k.Xafs->setFixedSize(W, H);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    k.setSpectrum(plotSpectrum({ 100, 150, 200 }, { 0, 0.5, 1 }, { 0, 0.5, 1 }));
    k.reference = plotSpectrum({ 100, 200 }, { 1, 0 }, { 1, 0 });
    // At 17 pixels for one eV the outer points of the main curve map to x -640 and 1060, so lines
    // drawn without clipping would cross both margins.
    k.xMin = 140;
    k.xMax = 160;
    k.markerE = 300; // beyond the zoomed range
    Spectrum sums;
    fillCurve(sums, { 1, 2, 3, 4 }, { 0, 10, 0, 10 });
    k.setRawSpectrum(sums);
    k.rawRange = { 1, 2, false };
    // View 1 leaves both boxes off, which gives the mu t view.
    setView(k, view == 2, false, view == 0);
    // grab paints the widget on the spot, so the fields assigned above need no update() first.
    const QImage img = k.Xafs->grab().toImage();

    // Curve ink: anything but the white ground and the grey of the frame, grid and labels.
    auto ink = [&img](int x, int y) {
        const QColor c(img.pixel(x, y));
        // Light neutral colours pass as background. Black is neutral too, but lies far below 160
        // and so counts as ink.
        return !(c.red() == c.green() && c.green() == c.blue() && c.red() >= 160);
    };
    const QRect frame(QPoint(L - 1, T - 1), QPoint(R + 1, B + 1)); // the frame line is 2 pixels wide
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!ink(x, y))
                continue;
            QVERIFY2(frame.contains(x, y), qPrintable(QString("curve ink at %1, %2").arg(x).arg(y)));
            ++inside;
        }
    // An empty picture would pass the loop above, so some ink must have been seen.
    QVERIFY(inside > 0);
}

// Supplies main() with the application object that widgets need. The moc output is included by
// hand after it because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(KurvexSceneTest)
#include "KurvexSceneTest.moc"
