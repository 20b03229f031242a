/*
 * Builds the display list for one paint of the plot from the window's check boxes, spectra and
 * zoom ranges; nothing is painted here. compose sets the screen side of the window's coord, a view
 * then sets its real ranges, and the frame, grid and labels are placed from the ranges that view
 * left behind, so the order of the calls matters. The spectrum views add their curves before this
 * common layer, while the raw and Fourier views add their one curve after it. A value that maps to
 * no pixel breaks its curve, and a range that cannot be mapped yields neither curve nor grid.
 */
#include "widgets/KurvexScene.h"

#include "core/ColorTables.h"
#include "core/SafeConvert.h"
#include "widgets/Kurvex.h"
#include "widgets/ScreenCoord.h"

#include <cfloat>
#include <cmath>

namespace {

// The scans start inverted, low above high, so data without a usable value leaves a range that
// plotRangeMappable refuses.
constexpr double rawLoStart = DBL_MAX;
constexpr double rawHiStart = DBL_MIN; // smallest positive normal: all-zero sums get 0..DBL_MIN

int pixelTrunc(double v) { return truncClamp(v, -static_cast<int>(screenCoordLimit), static_cast<int>(screenCoordLimit)); }

QPen solidPen(int r, int g, int b, int width)
{
    QPen pen(QColor(r, g, b));
    pen.setWidth(width);
    return pen;
}

// Takes the pen by value, so a caller can draw its dashed lines and then use the same pen solid.
// Qt counts the pattern in pen widths: 6 on, 2 off at width 1.
QPen dashed(QPen pen)
{
    pen.setDashPattern({ 6.0, 2.0 });
    return pen;
}

bool xMappable(const ChCoord& c) { return plotRangeMappable(c.realX0, c.realX1, c.drawX0, c.drawX1); }
bool yMappable(const ChCoord& c) { return plotRangeMappable(c.realY0, c.realY1, c.drawY0, c.drawY1); }

// Leaves pt untouched on failure; a point counts only when both of its coordinates convert.
bool screenPoint(const ChCoord& c, double x, double y, QPoint& pt)
{
    int px, py;
    if (!toScreenPixel(c.realToScreenX(x), px) || !toScreenPixel(c.realToScreenY(y), py))
        return false;
    pt = QPoint(px, py);
    return true;
}

} // namespace

// Guards the division behind the mapping. An empty or inverted real range (7100 to 7100) is
// refused, and so is a screen extent of zero, which would put every value on one pixel.
bool plotRangeMappable(double r0, double r1, double d0, double d1)
{
    if (!std::isfinite(r0) || !std::isfinite(r1) || !(r1 > r0))
        return false;
    const double scale = (d1 - d0) / (r1 - r0);
    // The quotient can overflow although both ranges are finite: 0..DBL_MIN over 4 or more pixels
    // gives infinity, so all-zero sums draw no curve at such heights.
    return std::isfinite(scale) && scale != 0.0;
}

template <typename X, typename Y> void KurvexScene::polyline(const ChCoord& c, const QPen& pen, int count, X xOf, Y yOf)
{
    if (!xMappable(c) || !yMappable(c))
        return;
    out.beginPolyline(pen);
    for (int i = 0; i < count; ++i) {
        QPoint pt;
        if (screenPoint(c, xOf(i), yOf(i), pt))
            out.addPoint(pt.x(), pt.y());
        else
            out.beginPolyline(pen);
    }
    out.endPolyline();
}

// The returned list is the scene's own and is cleared by the next call, so a caller that needs it
// longer must copy it.
const PlotDisplayList& KurvexScene::compose(Kurvex& k, int w, int h)
{
    out.clear();
    const bool eCorrect = k.ECorrect->isChecked();
    ChCoord& c = k.coord;
    // The vertical limits are passed bottom first, so larger values lie higher: drawY0 is the
    // lower edge of the frame and drawY1 the upper. The margins are applied to this area, hence
    // after it.
    c.setScreenArea(0, h, w, 0);
    c.applyMargins();
    // Zoomed in, curves run past the frame: they are painted inside it only, over neither the
    // margins nor the labels.
    const QRect frame(QPoint(pixelTrunc(c.drawX0), pixelTrunc(c.drawY1)), QPoint(pixelTrunc(c.drawX1), pixelTrunc(c.drawY0)));
    out.setClip(frame);

    const bool showRaw = k.ShowRaw->isChecked();
    const bool showFFT = showRaw && k.ShowFFT->isChecked();
    if (!showRaw) {
        if (k.Normalized->isChecked())
            normalisedView(k, eCorrect);
        else
            muTView(k, eCorrect);
        commonLayer(k);
        return out;
    }
    // The index views set their ranges first and draw their one curve over the common layer.
    const double* magnitudes = showFFT ? fourierRanges(k) : nullptr;
    // The ranges must be in coord before commonLayer, which takes the grid and its end labels from
    // them.
    if (!showFFT)
        rawRanges(k);
    commonLayer(k);
    // commonLayer lifted the clip for its labels, so it is set again before the curve.
    out.setClip(frame);
    auto index = [](int i) { return double(i); };
    if (showFFT)
        polyline(c, solidPen(0, 192, 0, 1), magnitudes ? k.raw.size() / 10 : 0, index, [magnitudes](int i) { return magnitudes[i]; });
    else
        polyline(c, solidPen(192, 0, 0, 1), k.raw.size(), index, [&k](int i) { return k.raw.y(i); });
    return out;
}

// All curves share the main spectrum's vertical range here, so their heights can be compared
// directly; muTView stretches each one instead.
void KurvexScene::normalisedView(Kurvex& k, bool eCorrect)
{
    ChCoord& c = k.coord;
    const Spectrum& d = k.mainSpectrum.doubleNormalizedPreBase;
    c.setRealArea(k.xMin, d.minPoint.y, k.xMax, d.maxPoint.y);

    // curve counts by the standard's own points, so this test keeps it from reading a normalised
    // curve that has none.
    if (k.reference.doubleNormalizedPreBase.size() > 0)
        curve(c, solidPen(255, 0, 0, 1), k.reference, k.reference.doubleNormalizedPreBase);
    for (int i = 0; i < k.others.size(); ++i) {
        const XafsSpectrum* s = k.others[i];
        if (!s || !s->use)
            continue;
        // Pen and palette colour go by the position in others, so switching one spectrum off does
        // not recolour the rest.
        curve(c, i < k.pens.size() ? k.pens[i] : QPen(paletteColor(i)), *s, s->doubleNormalizedPreBase);
    }
    // flushMain takes its pens from the members, so they must be set before mainCurve runs.
    mainPen = solidPen(0, 0, 0, 2);
    mainCurve(c, d, d, nullptr, nullptr, eCorrect ? k.mainSpectrum.eCorr : 0.0);
}

void KurvexScene::muTView(Kurvex& k, bool eCorrect)
{
    ChCoord& c = k.coord;
    const XafsSpectrum& m = k.mainSpectrum;
    c.setRealArea(k.xMin, m.minPoint.y, k.xMax, m.maxPoint.y);

    // The standard and every further spectrum are stretched to the plot height by their own extremes.
    const XafsSpectrum& ref = k.reference;
    if (ref.size() > 0) {
        c.setRealYRange(ref.minPoint.y, ref.maxPoint.y);
        const QPen refLines = dashed(solidPen(220, 192, 0, 1));
        curve(c, refLines, ref, ref.pre);
        curve(c, refLines, ref, ref.post);
        curve(c, solidPen(255, 0, 0, 1), ref, ref);
    }
    for (int i = 0; i < k.others.size(); ++i) {
        const XafsSpectrum* s = k.others[i];
        if (!s || !s->use)
            continue;
        c.setRealYRange(s->minPoint.y, s->maxPoint.y);
        const QPen pen = i < k.pens.size() ? k.pens[i] : QPen(paletteColor(i));
        curve(c, dashed(pen), *s, s->pre);
        curve(c, dashed(pen), *s, s->post);
        curve(c, pen, *s, *s);
    }
    // Back to the main spectrum's range after the stretched ones: mainCurve, the grid labels and
    // the window's wheel read-out use what is left in coord.
    c.setRealYRange(m.minPoint.y, m.maxPoint.y);
    mainPen = solidPen(0, 0, 0, 2);
    linePen = dashed(solidPen(0, 192, 220, 1));
    mainCurve(c, m, m, &m.pre, &m.post, eCorrect ? m.eCorr : 0.0);
}

// The vertical range covers all frames, even when zoomed in, so panning does not rescale the
// curve. Comparisons with NaN are false, so undefined sums are passed over.
void KurvexScene::rawRanges(Kurvex& k)
{
    const int n = k.raw.size();
    double lo = rawLoStart, hi = rawHiStart;
    for (int i = 0; i < n; ++i) {
        const double v = k.raw.y(i);
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    // The full range ends at the count, not at the last index: 200 frames give 0..200, with the
    // last point at 199.
    k.coord.setRealXRange(k.rawRange.whole ? 0 : k.rawRange.lo, k.rawRange.whole ? n : k.rawRange.hi);
    k.coord.setRealYRange(lo, hi);
}

// Shows the first tenth of the magnitudes: 200 frames give m = 20, of which indices 1 to 18 set
// the vertical range. Below 30 frames m - 2 is at most 0, so nothing is scanned and the range
// stays inverted.
const double* KurvexScene::fourierRanges(Kurvex& k)
{
    const int n = k.raw.size();
    const int m = n / 10;
    k.fft.setSize(n);
    k.fft.forward(k.raw);
    const double* mag = k.fft.magnitude();
    double lo = rawLoStart, hi = rawHiStart;
    // The constant term and the last magnitude shown take no part in the range.
    if (n >= 30 && mag) {
        for (int i = 1; i <= m - 2; ++i) {
            if (mag[i] < lo)
                lo = mag[i];
            if (mag[i] > hi)
                hi = mag[i];
        }
    }
    k.coord.setRealXRange(k.fftRange.whole ? 0 : k.fftRange.lo, k.fftRange.whole ? m : k.fftRange.hi);
    k.coord.setRealYRange(lo, hi);
    return mag;
}

// Energies and values come from separate spectra, so a derived line can be drawn over the energies
// of its parent; both are read at the same index.
void KurvexScene::curve(const ChCoord& c, const QPen& pen, const Spectrum& xs, const Spectrum& ys)
{
    polyline(
        c, pen, xs.size(), [&xs](int j) { return xs.x(j); }, [&ys](int j) { return ys.y(j); });
}

// Ends the current segment of all three lines together. The pre and post lines go in first so that
// the main curve lies over them; empty buffers add nothing, so repeated calls are harmless.
void KurvexScene::flushMain(bool withLines)
{
    if (withLines) {
        if (!preBuf.empty())
            out.addPolyline(linePen, preBuf);
        if (!postBuf.empty())
            out.addPolyline(linePen, postBuf);
    }
    if (!curveBuf.empty())
        out.addPolyline(mainPen, curveBuf);
    curveBuf.clear();
    preBuf.clear();
    postBuf.clear();
}

// Draws the main spectrum in segments, broken at energy gaps and undefined values. eShift is
// subtracted from each energy, so a correction of 1.5 eV puts a point at 7112 on 7110.5; gap
// widths do not change.
void KurvexScene::mainCurve(const ChCoord& c, const Spectrum& xs, const Spectrum& ys, const Spectrum* pre, const Spectrum* post, double eShift)
{
    curveBuf.clear();
    preBuf.clear();
    postBuf.clear();
    const int n = xs.size();
    if (n == 0 || !xMappable(c) || !yMappable(c))
        return;
    const bool withLines = pre && post;
    double prev = xs.x(0) - eShift;
    for (int j = 0; j < n; ++j) {
        const double x = xs.x(j) - eShift;
        // Flushed before the point is added, so the point after a gap opens the next segment.
        if (std::fabs(x - prev) > gapLimit)
            flushMain(withLines);
        // A NaN kept here would make the next gap test false whatever the distance.
        if (std::isfinite(x))
            prev = x;
        QPoint pt;
        bool broken = !screenPoint(c, x, ys.y(j), pt);
        if (!broken)
            curveBuf.push_back(pt);
        if (withLines) {
            // One undefined line breaks all three. If only post fails at point 5, the curve and
            // pre still end their segments at 5 and start again at 6.
            QPoint lp;
            if (screenPoint(c, x, pre->y(j), lp))
                preBuf.push_back(lp);
            else
                broken = true;
            if (screenPoint(c, x, post->y(j), lp))
                postBuf.push_back(lp);
            else
                broken = true;
        }
        // An undefined value (a zero jump, say) is a gap, not a line to the next point.
        if (broken)
            flushMain(withLines);
    }
    flushMain(withLines);
}

void KurvexScene::commonLayer(Kurvex& k)
{
    const ChCoord& c = k.coord;
    const int L = pixelTrunc(c.drawX0), R = pixelTrunc(c.drawX1);
    const int B = pixelTrunc(c.drawY0), T = pixelTrunc(c.drawY1);
    const bool xOk = xMappable(c);
    // Labels lie in the margins, outside the frame the curves were clipped to.
    out.setClip(QRect());
    // Vertical lines, and the names beside them, only where they meet the frame.
    auto lineX = [&](double e, int& px) { return e > 0 && xOk && toScreenPixel(c.realToScreenX(e), px) && px >= L && px <= R; };

    int px;
    for (const EdgeMarker& m : k.edgeMarkers)
        if (lineX(m.energy, px))
            out.addLine(m.linePen, QPoint(px, B), QPoint(px, T));

    QPen framePen = solidPen(192, 192, 192, 2);
    out.addLine(framePen, QPoint(L, B), QPoint(R, B));
    out.addLine(framePen, QPoint(L, T), QPoint(R, T));
    out.addLine(framePen, QPoint(L, B), QPoint(L, T));
    out.addLine(framePen, QPoint(R, B), QPoint(R, T));

    framePen.setWidth(1);
    grid(k, true, framePen);
    grid(k, false, framePen);

    // Above the frame and the grid: the selected frame is often the first or last of the range,
    // where the frame line would hide it.
    if (lineX(k.markerE, px))
        out.addLine(solidPen(0, 224, 0, 1), QPoint(px, B), QPoint(px, T));

    if (!k.edgeMarkers.isEmpty() && xOk) {
        const int r = pixelTrunc((B - T) / static_cast<double>(c.labelRows));
        const int q = pixelTrunc(c.labelScale * r);
        for (const EdgeMarker& m : k.edgeMarkers) {
            if (!lineX(m.energy, px))
                continue;
            // The box is as long as the frame is high and q thick, because the turned name runs
            // along its line.
            const QRectF box(c.realToScreenX(m.energy) - q / 2, (B + T) / 2.0 - q, B - T, q);
            out.addRotatedLabel(m.namePen, 270.0, box, Qt::AlignCenter, m.name);
        }
    }
}

// Adds the grid lines of one axis and the labels at its first and last tick, using the range now
// in coord.
void KurvexScene::grid(const Kurvex& k, bool xAxis, const QPen& pen)
{
    const ChCoord& c = k.coord;
    if (xAxis ? !xMappable(c) : !yMappable(c))
        return;
    double step = 0, first = 0, last = 0;
    if (xAxis)
        c.calcTicks(c.realX0, c.realX1, step, first, last);
    else
        c.calcTicks(c.realY0, c.realY1, step, first, last);
    if (!std::isfinite(first) || !std::isfinite(last))
        return;

    const int L = pixelTrunc(c.drawX0), R = pixelTrunc(c.drawX1);
    const int B = pixelTrunc(c.drawY0), T = pixelTrunc(c.drawY1);
    auto toScreen = [&](double t, int& p) { return toScreenPixel(xAxis ? c.realToScreenX(t) : c.realToScreenY(t), p); };

    // Counted with an integer: stepping a double by less than its spacing would never end.
    if (std::isfinite(step) && step > 0 && last >= first) {
        // Rounding absorbs the error of the division: ticks from 7100 to 7500 in steps of 100 give
        // 4, hence 5 lines, even if the quotient comes out just below 4. The cap bounds the list
        // when the step is tiny.
        const int lines = roundClamp((last - first) / step, 0, maxGridLines - 1, 0) + 1;
        for (int i = 0; i < lines; ++i) {
            int p;
            if (!toScreen(first + i * step, p))
                continue;
            if (xAxis)
                out.addLine(pen, QPoint(p, B), QPoint(p, T));
            else
                out.addLine(pen, QPoint(L, p), QPoint(R, p));
        }
    }

    // Only the two ends are labelled.
    const int r = pixelTrunc((B - T) / static_cast<double>(c.labelRows));
    const int cw = pixelTrunc(c.labelScale * pixelTrunc((R - L) / static_cast<double>(c.labelColumns)));
    const int q = pixelTrunc(c.labelScale * r);
    // Label boxes stay in real screen coordinates; only line end points are truncated.
    for (double t : { first, last }) {
        int p;
        if (!toScreen(t, p))
            continue;
        // An x label is centred on its tick, 5 column widths to either side, and ends one label
        // row below the frame. A y label is centred on its tick's height and right-aligned one
        // column width short of the frame.
        const double s = xAxis ? c.realToScreenX(t) : c.realToScreenY(t);
        const QString text = QString::number(t, 'g', 6);
        if (xAxis)
            out.addLabel(pen, QRectF(s - 5 * cw, B + r - q, 10 * cw, q), Qt::AlignCenter, text);
        else
            out.addLabel(pen, QRectF(0, s - r / 2.0, L - cw, r), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
