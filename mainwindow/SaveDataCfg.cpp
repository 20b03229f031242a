/*
 * Keeps the output options in the form's widgets: two exclusive pairs for the text format, and a
 * TIFF switch that enables its own settings or the text ones. The setters work through the same
 * widgets as the user, so a change of the TIFF switch reaches toggledSaveAs either way.
 */
#include "mainwindow/SaveDataCfg.h"

SaveDataCfg::SaveDataCfg(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    // The four text buttons are siblings; the groups split them into two independent pairs.
    separatorGroup.addButton(DataCommaSeparated);
    separatorGroup.addButton(DataSpaceSeparated);
    separatorGroup.setExclusive(true);
    DataCommaSeparated->setChecked(true);
    layoutGroup.addButton(DataXYVal);
    layoutGroup.addButton(DataValValVal);
    layoutGroup.setExclusive(true);
    DataXYVal->setChecked(true);

    // The signal comes only with a change, so the form's initial choice is applied by hand.
    toggledSaveAs(SaveAsTiff->isChecked());
    connect(SaveAsTiff, &QRadioButton::toggled, this, &SaveDataCfg::toggledSaveAs);
}

void SaveDataCfg::toggledSaveAs(bool f)
{
    TiffCfg->setEnabled(f);
    TextCfg->setEnabled(!f);
}

void SaveDataCfg::setSaveAsTiff() { SaveAsTiff->setChecked(true); }

void SaveDataCfg::setSaveAsText() { SaveAsTextData->setChecked(true); }

void SaveDataCfg::setSaveTiffScaleFixed(bool f) { TiffFixedScale->setChecked(f); }

// Six significant digits are kept: 1234567 is shown as 1.23457e+06.
void SaveDataCfg::setSaveTiffScaleMin(double min) { TiffScaleMin->setText(QString::number(min, 'g', 6)); }

void SaveDataCfg::setSaveTiffScaleMax(double max) { TiffScaleMax->setText(QString::number(max, 'g', 6)); }

void SaveDataCfg::setSaveTiffAsAnalyzed(bool f) { TiffAsAnalyzed->setChecked(f); }

void SaveDataCfg::setSaveTextAsCSV() { DataCommaSeparated->setChecked(true); }

void SaveDataCfg::setSaveTextAsSSV() { DataSpaceSeparated->setChecked(true); }

void SaveDataCfg::setSaveTextAsXYVal() { DataXYVal->setChecked(true); }

void SaveDataCfg::setSaveTextAsValValVal() { DataValValVal->setChecked(true); }
