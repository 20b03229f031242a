#ifndef ANALYSIS_LCFFIT_H
#define ANALYSIS_LCFFIT_H

#include "analysis/LCFRequest.h"
#include "analysis/LCFResult.h"

#include <QVector>

#include <vector>

// The LCF and MLCF fit of one sample spectrum by a fixed set of reference rows: the rows in use and
// their common energy window are found once, so one fit serves every block of an area. Pure
// numerics over copies; fit() may run on several threads at once.
class LCFFit {
public:
    // What a fit of one sample needs beyond the sample's values: the fit points, the references'
    // values there and the normal equations' factors, which depend only on the sample's energies
    // and its energy correction. A plan kept from block to block serves every sample at the same
    // energies with the same correction; its owner must not share it between threads.
    class Plan {
        friend class LCFFit;
        bool made = false;
        double eCorr = 0;
        int points = 0;
        std::vector<int> index; // sample points that take part, in sample order
        std::vector<double> x; // their energies minus eCorr, eV
        std::vector<double> basis; // the fit's basis values, point-major, order a point
        int order = 0;
        std::vector<double> a; // the normal equations' matrix, order x order
        std::vector<double> lu; // its factors l then u, order x order each
        std::vector<double*> rows; // row pointers of a, l and u, order each
        std::vector<int> perm;
        std::vector<double> rhs, y, c; // one block's right side, its substitution, solution
    };

    LCFFit(const QVector<LCFRefInput>& refs, bool isMLCF);

    // Unfitted without sample points or with fewer than two rows (whatever their use), else the
    // coefficients and, with withCurve, the fitted curve built from the double-normalised curves.
    LCFResult fit(const XafsSpectrum& sample, bool withCurve) const;
    // fit()'s amounts and fractions for every row in use into amounts[k] and fractions[k], reusing
    // plan while the sample's energies and correction are those it was made for (the energies are
    // taken as unchanged while their count is); false, nothing written, where fit() is unfitted.
    // LCF reads the sample's double-normalised curve and jump, MLCF only its points.
    bool fitInto(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const;
    // The rows in use, ascending: the rows of every fitted result.
    const QVector<int>& rowsInUse() const { return rows; }
    bool isMLCF() const { return mlcf; }

private:
    void makePlan(const XafsSpectrum& sample, Plan& plan) const;
    void solve(const XafsSpectrum& sample, Plan& plan, double* amounts, double* fractions) const;

    QVector<LCFRefInput> refs;
    bool mlcf = false;
    QVector<int> rows;
    // A curve of a row in use as every plan reads it: whether its energies never fall, so that
    // the fit may read it with a cursor, and the quotients of its segments, divided once.
    struct RowCurve {
        bool ascending = false;
        std::vector<double> slopes;
    };
    // Per row in use: its double-normalised and its post-based curve.
    std::vector<RowCurve> dnCurves;
    std::vector<RowCurve> pblCurves;
    double lo = 0; // eV, the window every reference in use covers
    double hi = 1e100;
};

#endif
