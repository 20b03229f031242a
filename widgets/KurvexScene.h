#ifndef WIDGETS_KURVEXSCENE_H
#define WIDGETS_KURVEXSCENE_H

// Composes one paint of the spectrum plot into a display list: the view the window's
// boxes choose (normalised, mu t, raw or Fourier), then the marker, edge lines, frame,
// grid and labels. Keeps nothing between paints but the capacity of its buffers, so a
// repaint on every cursor move allocates nothing per point.
//
// A curve is drawn only where its ranges can be mapped (finite, of positive width, with a
// finite scale); a point whose screen coordinate is not finite ends its piece. The grid
// of an axis is drawn, and labelled, only when that axis can be mapped. Curves are clipped
// to the frame; a marker or edge line outside it is left out, with its name.

#include "widgets/PlotDisplayList.h"

#include <QPen>
#include <vector>

class ChCoord;
class Kurvex;
class Spectrum;
class XafsSpectrum;

class KurvexScene {
public:
    const PlotDisplayList& compose(Kurvex& k, int w, int h);
    const PlotDisplayList& list() const { return out; }

    // At most this many grid lines per axis: a step below the spacing of doubles at the
    // axis values must not loop for ever.
    static constexpr int maxGridLines = 1000;
    // eV; consecutive main-curve points further apart are not joined.
    static constexpr double gapLimit = 50.0;

private:
    void normalisedView(Kurvex& k, bool eCorrect);
    void muTView(Kurvex& k, bool eCorrect);
    void rawRanges(Kurvex& k);
    const double* fourierRanges(Kurvex& k); // the magnitudes, null without frames
    // Polyline of (xOf(i), yOf(i)) for i below count, when both ranges can be mapped.
    template <typename X, typename Y> void polyline(const ChCoord& c, const QPen& pen, int count, X xOf, Y yOf);
    void commonLayer(Kurvex& k);
    void grid(const Kurvex& k, bool xAxis, const QPen& pen);

    // Polyline of (x of xs point j, y of ys point j) for j over the points of xs.
    void curve(const ChCoord& c, const QPen& pen, const Spectrum& xs, const Spectrum& ys);
    // The main curve with the gap rule; pre and post lines too when given (mu t view).
    void mainCurve(const ChCoord& c, const Spectrum& xs, const Spectrum& ys, const Spectrum* pre, const Spectrum* post, double eShift);
    void flushMain(bool withLines);

    PlotDisplayList out;
    // Working storage of the gap rule, reused from paint to paint.
    std::vector<QPoint> curveBuf, preBuf, postBuf;
    QPen mainPen, linePen;
};

// Whether the real range r0..r1 maps onto the screen range d0..d1 with a finite,
// non-zero scale. An inverted range (an empty curve's extremes) does not.
bool plotRangeMappable(double r0, double r1, double d0, double d1);

#endif
