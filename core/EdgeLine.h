#ifndef CORE_EDGELINE_H
#define CORE_EDGELINE_H

#include "core/EnergyWavelength.h"
#include "core/Spectrum.h"

// A background under an absorption edge: fitted by least squares to the points of a
// spectrum in an energy window [eLow, eHigh), then evaluated at every energy of that
// spectrum, so point i of the line belongs to point i of the spectrum.
// Models: straight line c0 + slope E, or Victoreen c0 + c1 l^3 + c2 l^4 with l = hc / E.
class EdgeLine : public Spectrum {
public:
    bool victoreen = true; // model of the last fit
    double c0 = 0;
    double c1 = 0;
    double c2 = 0;
    double slope = 0;

    // eLow, eHigh in eV in s's reader's frame (x minus its shift while shifted). Without
    // evaluate, only the coefficients: the line keeps no points, and valueAlong reads it.
    void fit(const Spectrum& s, double eLow, double eHigh, bool useVictoreen, bool evaluate = true);
    // a.fit(s, windows[0], windows[1], ...) then b.fit(s, windows[2], windows[3], ...), the sums of
    // both windows taken side by side.
    static void fitBoth(EdgeLine& a, EdgeLine& b, const Spectrum& s, const double (&windows)[4], bool useVictoreen, bool evaluate);
    // A window's sums of the normal equations of either model (for the fits' own helpers).
    struct LinearSums;
    struct VictoreenSums;
    // What valueAt(e) gives after a fit to s that evaluated the line at s's points: for a single
    // energy of a line fitted for every block of a map.
    double valueAlong(const Spectrum& s, double e) const
    {
        return hasLine ? s.valueAt(e, [&](int i) { return modelAt(s.x(i)); }) : 0.0;
    }

private:
    // The model at e, eV.
    double modelAt(double e) const
    {
        if (!victoreen)
            return c0 + slope * e;
        const double l = energyWavelengthProduct / e;
        return c0 + (c2 * l + c1) * l * l * l;
    }
    // The model for a fit to s; false, and an empty line, where s has too few points for it.
    bool takeModel(const Spectrum& s, bool useVictoreen);
    // The coefficients from a window's sums.
    void solve(const LinearSums& t);
    void solve(const VictoreenSums& t);
    // Too few points to fit: an empty line, never the line of the spectrum fitted before.
    void reset();
    // The line at every point of s, or no points.
    void finish(const Spectrum& s, bool evaluate);
    void evaluate(const Spectrum& s);

    bool hasLine = false; // the last fit had points enough
};

#endif
