#ifndef CORE_XAFSSPECTRUM_H
#define CORE_XAFSSPECTRUM_H

#include "core/EdgeLine.h"
#include "core/Spectrum.h"

#include <QMetaType>
#include <QString>

class QTextStream;

// A measured XAFS spectrum (x energy in eV, y mu t or the fluorescence ratio) with its
// pre-edge and post-edge backgrounds, edge position, edge jump, highest point and the
// normalised forms derived from them. A value type copied member-wise; the point lists
// are shared between copies, so sending one to a worker by value is cheap.
// The lines, e0, peakE and the derived spectra are in the reader's frame (x minus shift
// while shifted) of the last analysis; eCorr is subtracted by consumers, never here.
class XafsSpectrum : public Spectrum {
public:
    int isText = 1; // layout of the file last read: 1 two-column text, 0 angle scan
    EdgeLine pre;
    EdgeLine post;
    bool victoreen = true; // model chosen by the owner; the analysis takes its own argument
    // Fit windows in eV relative to the half-level energy; preEnd and postStart also bound
    // the search for e0.
    double preStart = -1000;
    double preEnd = -100;
    double postStart = 10;
    double postEnd = 1000;
    double e0 = 0; // eV
    double jump = 0; // post minus pre at e0
    double peakE = 0;
    double peakY = -1e300;
    double peakAbovePost = 0;
    Spectrum postBased; // (mu - post) / jump
    Spectrum postBasedLocal; // (mu - post) / (post - pre)
    Spectrum normalized; // (mu - post) / jump + 1
    Spectrum doubleNormalizedPreBase; // (mu - pre) / (post - pre)
    double eCorr = 0; // eV; consumers subtract it from x

    // What an analysis derives beyond the background lines, which it always fits: the edge
    // (e0, jump and the peak) and each of the normalised curves. An area analysis asks only for
    // what its maps read; what is not asked for is left empty (the edge values as cleared).
    enum Derived : unsigned {
        LinesOnly = 0,
        EdgeValues = 1,
        NormalizedCurve = 2,
        PostBasedCurve = 4,
        PostBasedLocalCurve = 8,
        DoubleNormalizedCurve = 16,
        Everything = 31,
        PointsOnly = 32, // nor the lines: the points alone, for analyses that read nothing else
        // The lines' coefficients alone, without their points (read through EdgeLine::valueAlong)
        // and nothing derived from them: for analyses that read the lines at one energy.
        LineFitsOnly = 64,
    };

    XafsSpectrum() = default;
    // Takes over s's points as its readers see them, unshifted, and analyses when s has points.
    XafsSpectrum(const Spectrum& s, bool useVictoreen, double energyCorrection);

    void analyze(bool useVictoreen) { analyze(useVictoreen, Everything); }
    void analyze(bool useVictoreen, unsigned derived);
    void analyzeIfData(bool useVictoreen);
    void normalize();
    // What the constructor from a spectrum of the points now held makes (refilled in place, any
    // shift taken as none), reusing the storage of every curve: the spectrum of one block after
    // another without allocating. Analyses only the parts in derived, and only when there are points.
    void reanalyze(bool useVictoreen, double energyCorrection, unsigned derived);
    void resetParams();

    static bool is9809(QTextStream& in);
    static bool isTextFormat(const QString& fname);
    // Replaces the points; the results of an earlier analysis are dropped with them.
    bool readFile(const QString& fname);
    // False, with the debug line "Can not open" and the name, when the file cannot be written.
    bool save(const QString& fname, bool subtractECorr) const;

    // For queued signals; the main window calls it once.
    static void registerMetaTypes();

private:
    void clearAnalysis();
    // eh: the half-level energy, read only with two points or more.
    void normalize(double eh, unsigned derived);
    void locateEdge(double eh);
};

Q_DECLARE_METATYPE(XafsSpectrum)
Q_DECLARE_METATYPE(XafsSpectrum*)

#endif
