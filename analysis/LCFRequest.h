#ifndef ANALYSIS_LCFREQUEST_H
#define ANALYSIS_LCFREQUEST_H

// What an LCF or MLCF fit reads, copied out of the analysis panel when the request is
// built, so the fitting worker never reaches back into the panel or its rows.

#include "core/XafsSpectrum.h"

#include <QMetaType>
#include <QVector>

// One reference row as the fit sees it.
struct LCFRefInput {
    // Use box checked and a file chosen (a chosen file that failed to read still counts).
    bool inUse = false;
    // The row's spectrum: points, extremes, its energy shift (the row's DeltaE, eV) and
    // the derived curves of the row's last analysis.
    XafsSpectrum spectrum;
    // eV: the shift in force when those curves were computed; they lie at the stored energies
    // minus it. The fit reads them so that stored energy E always meets sample energy E - DeltaE,
    // whether DeltaE was set before or after the row analysed its file.
    double curveShift = 0;
};

struct LCFRequest {
    // The sample; its eCorr (eV) is the energy correction of the block it was taken at.
    XafsSpectrum spectrum;
    QVector<LCFRefInput> refs; // every reference row, in row order, in use or not
    bool isMLCF = false;
    bool contAccess = false; // set while a two-dimensional mapping runs; echoed in the result
};

Q_DECLARE_METATYPE(LCFRequest)

#endif
