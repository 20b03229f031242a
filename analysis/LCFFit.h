#ifndef ANALYSIS_LCFFIT_H
#define ANALYSIS_LCFFIT_H

#include "analysis/LCFRequest.h"
#include "analysis/LCFResult.h"

#include <QVector>

// The LCF and MLCF fit of one sample spectrum by a fixed set of reference rows: the rows in use and
// their common energy window are found once, so one fit serves every block of an area. Pure
// numerics over copies; fit() may run on several threads at once.
class LCFFit {
public:
    LCFFit(const QVector<LCFRefInput>& refs, bool isMLCF);

    // Unfitted without sample points or with fewer than two rows (whatever their use), else the
    // coefficients and, with withCurve, the fitted curve built from the double-normalised curves.
    LCFResult fit(const XafsSpectrum& sample, bool withCurve) const;
    // The rows in use, ascending: the rows of every fitted result.
    const QVector<int>& rowsInUse() const { return rows; }

private:
    QVector<LCFRefInput> refs;
    bool mlcf = false;
    QVector<int> rows;
    // Per row in use: whether its double-normalised and post-based curves have energies that
    // never fall, so that the fit may read them with a cursor.
    QVector<char> dnAscending;
    QVector<char> pblAscending;
    double lo = 0; // eV, the window every reference in use covers
    double hi = 1e100;
};

#endif
