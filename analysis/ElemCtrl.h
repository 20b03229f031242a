#ifndef ANALYSIS_ELEMCTRL_H
#define ANALYSIS_ELEMCTRL_H

// One element row of the analysis panel: which element and edge it stands for, the settings the
// element analysis reads for it, the results of the last analysis and the seven maps that a
// two-dimensional element mapping fills for it. Only the panel creates, names and deletes rows.

#include "analysis/ElemsResult.h"
#include "core/Analyzed2DRes.h"
#include "ui_ElemCtrl.h"

#include <QFrame>

class ElemCtrl : public QFrame, private Ui_ElemCtrl {
    Q_OBJECT
    friend class Analyzer;

public:
    explicit ElemCtrl(QWidget* parent = nullptr);
    ~ElemCtrl() override;

    // The row's name ("Fe-K"); the spectrum plot writes it beside the row's edge marker.
    using Ui_ElemCtrl::Name;

    int z = 0; // atomic number
    int edge = 0; // 0 K, 1 LI, 2 LII, 3 LIII
    // Each equals the number its field shows (DMuT, Ratio, StdRatio).
    double dmut = 0;
    double ratio = 1;
    double stdRatio = 1;
    double muAbove = 0;
    double muBelow = 0;

    // The map kinds 0 to ElemsResult::kinds - 1, in the order of the element results.
    Analyzed2DRes dmutMap;
    Analyzed2DRes ratioMap;
    Analyzed2DRes muAboveMap;
    Analyzed2DRes muBelowMap;
    Analyzed2DRes edgeShiftMap;
    Analyzed2DRes roiMap;
    Analyzed2DRes nroiMap;
    Analyzed2DRes* map(int kind);

private slots:
    void newStdRatio();
};

#endif
