#ifndef ANALYSIS_ELEMSFIT_H
#define ANALYSIS_ELEMSFIT_H

#include "analysis/ElemsRequest.h"
#include "analysis/ElemsResult.h"

#include <QVector>

// The element edge analysis of one spectrum, and the correlation of its ratios with a standard
// ratio pattern. Pure numerics; safe on several threads at once.
class ElemsFit {
public:
    // The seven lists for every element of conditions, read off s; conditions' own spectrum and
    // flag are not read.
    static ElemsResult analyze(const XafsSpectrum& s, const ElemsRequest& conditions);
    // The cosine between ratios and stdRatios over the rows in use; false, c unchanged, when
    // there is no row or either sum of squares is not above 0.
    static bool correlation(const QVector<double>& ratios, const QVector<bool>& use, const QVector<double>& stdRatios, double& c);
};

#endif
