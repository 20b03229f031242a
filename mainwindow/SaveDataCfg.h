#ifndef ORVANE_MAINWINDOW_SAVEDATACFG_H
#define ORVANE_MAINWINDOW_SAVEDATACFG_H

#include "ui_SaveDataCfg.h"

#include <QButtonGroup>
#include <QFrame>

// How result maps are written; holds options only, in its widgets, read by the savers when they save.
class SaveDataCfg : public QFrame, public Ui_SaveDataCfg {
    Q_OBJECT

public:
    explicit SaveDataCfg(QWidget* parent = nullptr);

public slots:
    void setSaveAsTiff();
    void setSaveAsText();
    void setSaveTiffScaleFixed(bool f);
    void setSaveTiffScaleMin(double min);
    void setSaveTiffScaleMax(double max);
    void setSaveTiffAsAnalyzed(bool f);
    void setSaveTextAsCSV();
    void setSaveTextAsSSV();
    void setSaveTextAsXYVal();
    void setSaveTextAsValValVal();

private slots:
    void toggledSaveAs(bool f);

private:
    QButtonGroup separatorGroup;
    QButtonGroup layoutGroup;
};

#endif
