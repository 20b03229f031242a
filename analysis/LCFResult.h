#ifndef ANALYSIS_LCFRESULT_H
#define ANALYSIS_LCFRESULT_H

// The answer of the fitting worker to one LCFRequest, carried whole by its completion
// signal. Coefficients of a degenerate fit (singular system, empty energy window, MLCF
// sum not above 0) are not finite; they are passed on as they are.

#include "core/XafsSpectrum.h"

#include <QMetaType>
#include <QVector>

struct LCFResult {
    bool fitted = false; // false: no sample points or fewer than two rows; lists empty
    QVector<int> rows; // indices into the request's refs of the references in use, ascending
    QVector<double> lcfFractions; // one per entry of rows
    QVector<double> lcfAmounts; // one per entry of rows
    XafsSpectrum fit; // the fitted curve, at the sample energies that took part
    bool contAccess = false; // the request's flag, unchanged
};

Q_DECLARE_METATYPE(LCFResult)

#endif
