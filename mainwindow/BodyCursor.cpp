// The spectrum, profiles, value read-out and overlay at the cursor.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "core/Globals.h"
#include "core/HalfWidth.h"
#include "core/Interpolate.h"
#include "core/SafeConvert.h"
#include "core/TextUtil.h"
#include "core/TiffData.h"
#include "mainwindow/SelectDataFiles.h"
#include "mainwindow/WindowSums.h"
#include "widgets/Kurvex.h"
#include "widgets/ScreenCoord.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// An image position as a pixel index, truncated toward zero; NaN lands outside every image.
int toPixel(double v) { return truncClamp(v, -1000000000, 1000000000, -1); }

// The rectangle of image pixels x, y, w, h on the screen; false when a corner cannot be drawn.
bool screenRect(const ChCoord& c, double x, double y, double w, double h, QRect& r)
{
    int left, top, width, height;
    if (!toScreenPixel(c.realToScreenX(x), left) || !toScreenPixel(c.realToScreenY(y), top) || !toScreenPixel(c.realToScreenDX(w), width)
        || !toScreenPixel(c.realToScreenDY(h), height))
        return false;
    r = QRect(left, top, width, height);
    return true;
}

bool screenLine(const ChCoord& c, double x1, double y1, double x2, double y2, QLine& l)
{
    QPoint a, b;
    if (!toScreenPixel(c.realToScreenX(x1), c.realToScreenY(y1), a) || !toScreenPixel(c.realToScreenX(x2), c.realToScreenY(y2), b))
        return false;
    l = QLine(a, b);
    return true;
}

} // namespace

int Body::halfWidthX() const { return HalfWidth::read(HWidth->text()); }

int Body::halfWidthY() const { return HalfWidth::read(VWidth->text()); }

Spectrum Body::xafsSpectrumAt(int x, int y, int xw, int yw) const
{
    BlockStack::Buffers b;
    return blockStack().xafsSpectrum(x, y, xw, yw, b);
}

Spectrum Body::rawSpectrumAt(int x, int y, int xw, int yw) const
{
    BlockStack::Buffers b;
    return blockStack().rawSpectrum(x, y, xw, yw, b);
}

const TiffData* Body::profileFrame(bool isI1) const
{
    const QVector<TiffData*>& frames = isI1 ? i1Frames : i0Frames;
    const int i = activePanel()->Selected->currentIndex();
    return (i >= 0 && i < frames.count()) ? frames[i] : nullptr;
}

// An I1 profile is mu t whatever FluoType says; an I0 profile is the plain window sum. Every pixel
// of one profile takes I0 at the same energy, so the same two I0 frames serve the whole line.
Spectrum Body::profileOf(const TiffData* frame, bool alongRow, int at, int dx, int dy, bool isI1) const
{
    Spectrum s;
    const int count = alongRow ? imgWidth : imgHeight;
    const QVector<double> v = lineWindowSums(*frame, alongRow, at, dx, dy, count);
    if (!isI1) {
        for (int p = 0; p < count; p++)
            s.append(p, v[p]);
        return s;
    }
    const int n = i0Frames.count();
    const double e = frame->energy;
    QVector<double> lo, hi;
    I0Bracket b { 0, 0 };
    if (n == 1) {
        lo = lineWindowSums(*i0Frames[0], alongRow, at, dx, dy, count);
    } else if (n >= 2) {
        b = i0BracketAt(i0Frames, e);
        lo = lineWindowSums(*i0Frames[b.lo], alongRow, at, dx, dy, count);
        hi = lineWindowSums(*i0Frames[b.hi], alongRow, at, dx, dy, count);
    }
    for (int p = 0; p < count; p++) {
        double i0 = 1.0;
        if (n == 1)
            i0 = lo[p];
        else if (n >= 2)
            i0 = interpolate(e, i0Frames[b.lo]->energy, lo[p], i0Frames[b.hi]->energy, hi[p]);
        s.append(p, BlockStack::muT(i0, v[p]));
    }
    return s;
}

Spectrum Body::hCrossSection(int y, int dx, int dy, bool isI1) const
{
    const TiffData* frame = profileFrame(isI1);
    if (!frame || y < 0 || y >= imgHeight)
        return Spectrum();
    return profileOf(frame, true, y, dx, dy, isI1);
}

Spectrum Body::vCrossSection(int x, int dx, int dy, bool isI1) const
{
    const TiffData* frame = profileFrame(isI1);
    if (!frame || x < 0 || x >= imgWidth)
        return Spectrum();
    return profileOf(frame, false, x, dx, dy, isI1);
}

void Body::onMouseMovedInDispA()
{
    // A position set from code keeps its exact image coordinates; a screen pixel may span several.
    const ChCoord& c = dispA->coord;
    const int x = toPixel(dispA->realMousePosValid ? dispA->realMousePos.x() : c.screenToRealX(dispA->mouse.pos.x()));
    const int y = toPixel(dispA->realMousePosValid ? dispA->realMousePos.y() : c.screenToRealY(dispA->mouse.pos.y()));
    const bool isI1 = showingI1();

    HCross->profile = hCrossSection(y, 1, halfWidthY(), isI1);
    HCross->position = x;
    HCross->update();
    // The column profile sums xw rows: kept as the window has always drawn it.
    VCross->profile = vCrossSection(x, 1, halfWidthX(), isI1);
    VCross->position = y;
    VCross->update();

    double v = 0;
    if (!ShowResAnalysis->isChecked()) {
        const TiffData* frame = currentActiveFrame();
        if (!frame)
            return;
        v = frame->sampleAt(x, y);
    } else {
        const Analyzed2DRes* m = currentResultMap();
        if (!m)
            return;
        v = m->valueAt(x, y);
    }
    Value->setText(withThousandsSep(QString::number(v, 'g', 6)));
}

void Body::showXafsSpectrum(double x, double y)
{
    cursorX = toPixel(x);
    cursorY = toPixel(y);
    cursorValid = true;
    showXafsSpectrum();
}

void Body::showXafsSpectrum()
{
    cursorSpectrumQueued = false;
    ++cursorBuilds;
    // The frame on show when the display shows one of the active stack, else the panel's entry.
    const TiffData* frame = activeFrames().contains(dispA->tiffData) ? dispA->tiffData : currentActiveFrame();
    spectrumPlot->markerE = frame ? frame->energy : -1;
    spectrumPlot->update();

    const double d = eShiftMap.valueAt(cursorX, cursorY);
    const bool victoreen = targetVictoreen();
    const int xw = halfWidthX();
    const int yw = halfWidthY();
    // The I1 sums are taken once and serve the spectrum and the raw spectrum alike.
    const BlockStack stack = blockStack();
    BlockStack::Buffers sums;
    stack.sums(cursorX, cursorY, xw, yw, true, sums);
    const XafsSpectrum xs(stack.xafsSpectrum(sums), victoreen, d);
    const double h = spectrumPlot->setSpectrum(xs);
    if (!mappingRuns())
        analyzer->analyzeAndShowSpectrum(xs);

    Position->setText(QString::asprintf("(% 4d, % 4d)", cursorX, cursorY));
    EShiftOnTbl->setText(QString::asprintf("%5.2f", d));
    EShiftFromStd->setText(QString::asprintf("%5.2f", h));
    spectrumPlot->setRawSpectrum(stack.rawSpectrum(sums));
}

void Body::draw(QPainter* p)
{
    const ChCoord& c = dispA->coord;
    QRect r;
    QLine l;
    if (cursorValid) {
        const int xw = halfWidthX();
        const int yw = halfWidthY();
        p->setPen(QPen(QColor(255, 0, 0), 2));
        if (screenRect(c, cursorX - xw, cursorY - yw, 2 * xw + 1, 2 * yw + 1, r))
            p->drawRect(r);
        p->setPen(QPen(QColor(192, 192, 0), 1));
        if (screenLine(c, cursorX, 0, cursorX, imgHeight, l))
            p->drawLine(l);
        if (screenLine(c, 0, cursorY, imgWidth, cursorY, l))
            p->drawLine(l);
    }
    if (dispA->selecting || dispA->areaSelected) {
        const QRectF& a = dispA->selectedArea;
        p->setPen(QPen(QColor(192, 192, 255), 1));
        if (screenRect(c, a.x(), a.y(), a.width(), a.height(), r))
            p->drawRect(r);
    }
    CBar->update();
}
