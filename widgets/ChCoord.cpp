/*
 * Converts positions and lengths between widget pixels and real values by straight-line
 * interpolation between the drawing area and the real area. The screen area takes no part in the
 * conversions; it supplies the extent for margins and for the screen-edge tests. Setting it also
 * resets the drawing area, so applyMargins or setDrawArea must come afterwards. The tick and step
 * helpers choose round grid spacings, and only niceStepX depends on the current mapping.
 */
#include "widgets/ChCoord.h"

#include "core/SafeConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole pixels of a margin: truncated toward zero, as for every screen coordinate.
double truncatedMargin(double ratio, double extent) { return std::trunc(ratio * extent); }

// The bounds may come in either order, because a real range can run downward: 12 with bounds 10
// and 0 gives 10. A NaN fails the comparisons and passes through.
double clampInto(double v, double a, double b)
{
    if (b > a)
        return std::min(std::max(v, a), b);
    return std::min(std::max(v, b), a);
}

bool nearEdge(double s, double a, double b, double ratio)
{
    const double band = ratio * std::fabs(b - a);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return s < lo + band || s > hi - band;
}

}

ChCoord::ChCoord()
    : QObject(nullptr)
{
}

void ChCoord::setScreenArea(double x0, double y0, double x1, double y1)
{
    screenX0 = drawX0 = x0;
    screenY0 = drawY0 = y0;
    screenX1 = drawX1 = x1;
    screenY1 = drawY1 = y1;
}

void ChCoord::setDrawArea(double x0, double y0, double x1, double y1)
{
    drawX0 = x0;
    drawY0 = y0;
    drawX1 = x1;
    drawY1 = y1;
}

// The extents are signed, so margins go inward on a flipped axis as well. With y edges 400 and 0,
// h is -400; margins 0.1 and 0.05 give drawY0 = 360 and drawY1 = 20.
void ChCoord::applyMargins()
{
    const double w = screenX1 - screenX0;
    const double h = screenY1 - screenY0;
    drawX0 = screenX0 + truncatedMargin(marginX0, w);
    drawX1 = screenX1 - truncatedMargin(marginX1, w);
    drawY0 = screenY0 + truncatedMargin(marginY0, h);
    drawY1 = screenY1 - truncatedMargin(marginY1, h);
}

void ChCoord::setRealArea(double x0, double y0, double x1, double y1)
{
    realX0 = x0;
    realY0 = y0;
    realX1 = x1;
    realY1 = y1;
}

void ChCoord::setRealXRange(double x0, double x1)
{
    realX0 = x0;
    realX1 = x1;
}

void ChCoord::setRealYRange(double y0, double y1)
{
    realY0 = y0;
    realY1 = y1;
}

double ChCoord::realToScreenX(double x) const { return (drawX1 - drawX0) / (realX1 - realX0) * (x - realX0) + drawX0; }
double ChCoord::realToScreenY(double y) const { return (drawY1 - drawY0) / (realY1 - realY0) * (y - realY0) + drawY0; }
// Lengths scale without the origin and keep their sign, so a positive real length turns negative
// on a flipped axis.
double ChCoord::realToScreenDX(double d) const { return (drawX1 - drawX0) / (realX1 - realX0) * d; }
double ChCoord::realToScreenDY(double d) const { return (drawY1 - drawY0) / (realY1 - realY0) * d; }
double ChCoord::screenToRealX(double s) const { return (realX1 - realX0) / (drawX1 - drawX0) * (s - drawX0) + realX0; }
double ChCoord::screenToRealY(double s) const { return (realY1 - realY0) / (drawY1 - drawY0) * (s - drawY0) + realY0; }
double ChCoord::screenToRealDX(double d) const { return (realX1 - realX0) / (drawX1 - drawX0) * d; }
double ChCoord::screenToRealDY(double d) const { return (realY1 - realY0) / (drawY1 - drawY0) * d; }
// Measured from the start of the real range: realX0 is left out, unlike in screenToRealX.
double ChCoord::screenToRealOffsetX(double s) const { return (realX1 - realX0) / (drawX1 - drawX0) * (s - drawX0); }
double ChCoord::screenToRealOffsetY(double s) const { return (realY1 - realY0) / (drawY1 - drawY0) * (s - drawY0); }
double ChCoord::screenToRealClampedX(double s) const { return clampInto(screenToRealX(s), realX0, realX1); }
double ChCoord::screenToRealClampedY(double s) const { return clampInto(screenToRealY(s), realY0, realY1); }

bool ChCoord::isNearDrawEdgeX(double s) const { return nearEdge(s, drawX0, drawX1, drawEdgeRatio); }
bool ChCoord::isNearDrawEdgeY(double s) const { return nearEdge(s, drawY0, drawY1, drawEdgeRatio); }
bool ChCoord::isNearScreenEdgeX(double s) const { return nearEdge(s, screenX0, screenX1, screenEdgeRatio); }
bool ChCoord::isNearScreenEdgeY(double s) const { return nearEdge(s, screenY0, screenY1, screenEdgeRatio); }

void ChCoord::calcTicks(double min, double max, double& step, double& first, double& last) const
{
    const double range = max - min;
    // Written as a negation so that a NaN range is caught along with zero and negative ones.
    if (!(range > 0) || !std::isfinite(range)) {
        step = first = last = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Indexed by the leading digit of the range, this keeps the range about 4 to 15 steps long.
    // For 3 to 47 the range is 44, p is 10 and the digit 4, so the step is 5, first is 5 and last
    // is 45.
    static const double multiplier[9] = { 0.2, 0.2, 0.5, 0.5, 1.0, 1.0, 1.0, 2.0, 2.0 };
    const double p = std::pow(10.0, std::floor(std::log10(range)));
    // log10 and the division round: the leading digit can come out as 0 (0.3 - 0.2) or
    // 10 (999.9999999999999); keep it a digit.
    const int m = truncClamp(range / p, 1, 9);
    step = p * multiplier[m - 1];
    first = step * std::ceil(min / step);
    last = step * std::floor(max / step);
}

double ChCoord::niceStepX(double unit, int minPixels) const
{
    const double scale = (drawX1 - drawX0) / (realX1 - realX0);
    double d = 1;
    // Candidates rise as 1, 2, 5, 10, 20, 50, so the first that passes is the smallest. At 2
    // pixels per real unit, with unit 1 and minPixels 50, 20 covers only 40 pixels and 50 is
    // returned.
    for (int round = 0; round < 8; ++round) {
        for (double c : { 1.0, 2.0, 5.0 }) {
            const double candidate = c * unit * d;
            if (candidate * scale > minPixels)
                return candidate;
        }
        d *= 10;
    }
    return unit * 1e8;
}
