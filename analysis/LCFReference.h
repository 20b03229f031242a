#ifndef ANALYSIS_LCFREFERENCE_H
#define ANALYSIS_LCFREFERENCE_H

// One reference row of the analysis panel. The row is itself the reference spectrum: its
// XafsSpectrum part is what the panel's plot draws and what a fit reads. Its energy shift
// is always switched on (the row's energy offset moves the reference along the axis).

#include "core/XafsSpectrum.h"

#include <QFrame>

class QCheckBox;
class QLineEdit;

class LCFReference : public QFrame, public XafsSpectrum {
    Q_OBJECT
public:
    explicit LCFReference(QWidget* parent = nullptr);

    // Owned by the row.
    QCheckBox* IsVictreen; // background model of the reference, ticked at start
    QLineEdit* DMut; // edge jump of the last analysis
    QLineEdit* MidE; // edge position e0 of the last analysis, eV

signals:
    void newFileSelected();

private slots:
    void newFile(QString fname);
    void changedUse(bool f);
};

#endif
