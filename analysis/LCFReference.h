#ifndef ANALYSIS_LCFREFERENCE_H
#define ANALYSIS_LCFREFERENCE_H

// One reference row of the analysis panel. The row is itself the reference spectrum: its
// XafsSpectrum part is what the panel's plot draws and what a fit request copies. Its energy
// shift is always switched on and equals DeltaE (and eCorr), moving the reference along the axis.

#include "core/XafsSpectrum.h"
#include "ui_LCFReference.h"

#include <QFrame>
#include <QList>

class Analyzed2DRes;

class LCFReference : public QFrame, public Ui_LCFReference, public XafsSpectrum {
    Q_OBJECT
public:
    explicit LCFReference(QWidget* parent = nullptr);
    ~LCFReference() override;

    double ratio = 0; // the fraction last shown in R
    // eV: the energy shift in force at the last analysis, the frame of the derived curves.
    double analysedShift = 0;
    // Owned, exactly two: [0] "LCF Ref 1" the amount map, [1] "LCF Ref 2" the fraction map.
    // Only the two-dimensional LCF mapping writes them.
    QList<Analyzed2DRes*> maps;

    void setRatio(double f);
    void setMut(double a);

signals:
    void newFileSelected();
    void newDeltaE();

public slots:
    // False when fname could not be read (the reference held stays).
    bool setStd(bool use, double dE, QString fname, QString isVic);

private slots:
    void newFile(QString fname);
    void changedUse(bool f);
    void editedDeltaE();
    void toggledIsVictreen(bool f);

private:
    QString loadedFile; // the file the spectrum holds now; empty before the first good read
    bool lastRead = false; // the last file chosen was read
};

#endif
