#ifndef ORVANE_MAINWINDOW_CALIBCTRL_H
#define ORVANE_MAINWINDOW_CALIBCTRL_H

#include "ui_CalibCtrl.h"

#include "widgets/LazyFileDialog.h"

#include <QFrame>
#include <QString>

class XafsSpectrum;

// The energy-calibration panel: chooses and fits the standard spectrum, holds the crystal and edge
// energy the energy-map file needs, shows the statistics of the last calibration and the background
// choices. It reports only through its signals; the main window reads its widgets and members.
class CalibCtrl : public QFrame, public Ui_CalibCtrl {
    Q_OBJECT

public:
    explicit CalibCtrl(QWidget* parent = nullptr);
    ~CalibCtrl() override;

    double getD() const; // Angstrom, of the selected crystal
    QString getCrystal() const;
    double getEdgeEV() const; // eV; 0 when the field holds no number

    XafsSpectrum* stdSpectrum = nullptr; // owned; null until a standard file has been read
    // Made when first shown; owned, top-level.
    LazyFileDialog loadDialog;
    LazyFileDialog saveDialog;

signals:
    void newStdFileLoaded();
    void execCalibration();
    void saveEMap(QString fname);
    void loadEMap(QString fname);
    void clearMap();

public slots:
    // False when the file could not be read as a spectrum (the standard held stays).
    bool loadStd(const QString& fname);
    void setEdgeEV(const QString& eV);
    void loadEShiftMap(const QString& fname);

private slots:
    void newFile(const QString& fname);
    void stdBGToggled(bool f);

private:
    bool lastStdRead = false; // the last file chosen was read
};

#endif
