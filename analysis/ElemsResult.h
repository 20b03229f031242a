#ifndef ANALYSIS_ELEMSRESULT_H
#define ANALYSIS_ELEMSRESULT_H

// The answer of the fitting worker to one ElemsRequest: seven lists with one entry per
// element of the request, in its order. They are also the seven map kinds of an element
// row, kind 0 to 6 in the order below.

#include <QMetaType>
#include <QVector>

struct ElemsResult {
    static constexpr int kinds = 7;
    QVector<double> elemDmut; // edge jump muAbove - muBelow
    QVector<double> elemRatio; // elemDmut over the target's elemDmut
    QVector<double> elemMuAbove;
    QVector<double> elemMuBelow;
    QVector<double> elemEdgeShift; // eV, mean upward half-level crossing minus the tabulated edge
    QVector<double> elemROI; // mean of mu - muBelow over the region of interest
    QVector<double> elemNROI; // elemROI over elemDmut
    bool contAccess = false; // the request's flag, unchanged
};

Q_DECLARE_METATYPE(ElemsResult)

#endif
