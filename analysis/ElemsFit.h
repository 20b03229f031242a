#ifndef ANALYSIS_ELEMSFIT_H
#define ANALYSIS_ELEMSFIT_H

#include "analysis/ElemsRequest.h"
#include "analysis/ElemsResult.h"

#include <QVector>

#include <vector>

// The element edge analysis of one spectrum, and the correlation of its ratios with a standard
// ratio pattern. Pure numerics; safe on several threads at once.
class ElemsFit {
public:
    // What the analysis of one request reads off a spectrum's energies alone: per element, the
    // points its edge shift and ROI mean run over. A plan kept from block to block serves every
    // spectrum whose energies are those it was made for, bit for bit (checked for every
    // spectrum); it serves one request and its owner must not share it between threads.
    class Plan {
        friend class ElemsFit;
        struct Elem {
            double e0 = 0; // eV
            double above = 0; // eV, E0 + W and E0 - W
            double below = 0;
            int crossFrom = 0; // the edge shift's crossings lie in [crossFrom, crossTo), which may be empty
            int crossTo = 0;
            int roiFrom = 0; // the ROI's points, [roiFrom, roiTo), which may be empty
            int roiTo = 0;
        };
        bool made = false;
        double shift = 0; // eV, the read shift of the energies below
        std::vector<double> x; // the energies as stored
        std::vector<double> mids; // (x(m) + x(m + 1)) / 2 as read
        std::vector<Elem> elems;
    };

    // The seven lists for every element of conditions, read off s; conditions' own spectrum and
    // flag are not read.
    static ElemsResult analyze(const XafsSpectrum& s, const ElemsRequest& conditions);
    // analyze()'s values kind-major: kind k (ElemsResult's order) of element i into
    // out[k * n + i], n the number of elements; plan is remade when s's energies are not those it
    // was made for.
    static void analyzeInto(const XafsSpectrum& s, const ElemsRequest& conditions, Plan& plan, double* out);
    // The cosine between ratios and stdRatios over the rows in use; false, c unchanged, when
    // there is no row or either sum of squares is not above 0.
    static bool correlation(const QVector<double>& ratios, const QVector<bool>& use, const QVector<double>& stdRatios, double& c);
    // The same over the count values ratios[0 .. count).
    static bool correlation(const double* ratios, int count, const QVector<bool>& use, const QVector<double>& stdRatios, double& c);

private:
    static bool planFits(const Spectrum& s, const ElemsRequest& conditions, const Plan& plan);
    static void makePlan(const Spectrum& s, const ElemsRequest& conditions, Plan& plan);
};

#endif
