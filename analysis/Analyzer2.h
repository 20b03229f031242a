#ifndef ORVANE_ANALYSIS_ANALYZER2_H
#define ORVANE_ANALYSIS_ANALYZER2_H

#include "ui_Analyzer2.h"

#include <QFrame>

// The Q-info panel: one button that asks the main window to collect the per-block edge quantities.
// Holds no data.
class Analyzer2 : public QFrame, public Ui_Analyzer2 {
    Q_OBJECT

public:
    explicit Analyzer2(QWidget* parent = nullptr);

signals:
    void startCollectQInfo();
};

#endif
