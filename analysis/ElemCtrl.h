#ifndef ANALYSIS_ELEMCTRL_H
#define ANALYSIS_ELEMCTRL_H

// One element row of the analysis panel: which element and edge it stands for. The
// spectrum plot marks the row's tabulated edge and writes the row's name beside it.

#include <QFrame>

class QLineEdit;

class ElemCtrl : public QFrame {
    Q_OBJECT
public:
    explicit ElemCtrl(QWidget* parent = nullptr);

    int z = 0; // atomic number
    int edge = 0; // 0 K, 1 LI, 2 LII, 3 LIII

    QLineEdit* Name; // the row's name, symbol and edge joined by a hyphen ("Fe-K"); owned by the row
};

#endif
