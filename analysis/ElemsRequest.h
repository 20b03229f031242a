#ifndef ANALYSIS_ELEMSREQUEST_H
#define ANALYSIS_ELEMSREQUEST_H

// What the element analysis reads, copied out of the analysis panel's element rows and
// background values when the request is built.

#include "core/XafsSpectrum.h"

#include <QMetaType>
#include <QVector>

// One element row; the numbers are the row's texts read as doubles (0 when no number).
struct ElemInput {
    int z = 0; // atomic number
    int edge = 0; // 0 K, 1 LI, 2 LII, 3 LIII
    double prePostDE = 0; // eV, half width of the window around the tabulated edge
    double thDMut = 0; // the jump must exceed it, else the background values are reported
    double roiStart = 0; // eV
    double roiEnd = 0; // eV
    bool noNeg = false; // a negative ROI mean reports the background values instead
};

struct ElemsRequest {
    XafsSpectrum spectrum; // mu t against energy, eV; carries no shift of its own
    QVector<ElemInput> elems; // every element row, in row order, whatever its Use box says
    int target = 0; // index into elems of the element the ratios refer to
    // Background values reported for an element at or below its threshold.
    double bgDMut = 0;
    double bgDMutR = 0; // carried for the panel; no result uses it
    double bgDE = 0;
    double bgROI = 0;
    double bgNROI = 0;
    bool contAccess = false; // echoed in the result
};

Q_DECLARE_METATYPE(ElemsRequest)

#endif
