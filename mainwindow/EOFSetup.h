#ifndef ORVANE_MAINWINDOW_EOFSETUP_H
#define ORVANE_MAINWINDOW_EOFSETUP_H

#include "mainwindow/Units.h"
#include "ui_EngOfFilesSetup.h"
#include "widgets/LazyFileDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QVector>

class QTextStream;

// Energy set-up of one data-file panel: gives every loaded file its X-ray energy in eV, from a number in
// the file name, from a reference file of Bragg angles, or from a calculated series. Every setting lives
// in the text of its field and is converted at each use.
class EOFSetup : public QFrame, public Ui_EngOfFilesSetup {
    Q_OBJECT

public:
    explicit EOFSetup(QWidget* parent = nullptr);

    // i is the file's position in the list the user chose (skipped and cut files counted).
    double getEnergy(const QString& name, int i) const;
    double energyFromFileName(const QString& name, int i) const;
    double energyFromRefFile(int i) const;
    double calcEnergy(int i) const;

    // Both read from the stream's current line to its end and replace refEnergies.
    void readRefColumn(QTextStream& in, const QString& startMark, int col);
    void readRef9809(QTextStream& in);

    Units units;
    QVector<double> refEnergies; // eV, from the last reference file opened
    LazyFileDialog refDialog; // made when first shown; owned, top-level

public slots:
    void newStart();
    void newDelta();
    void newEnd();
    void newNumOfPoints();
    void newPattern();
    void newPatternSelected(const QString& pattern);
    // False when the file cannot be opened (the energies held stay).
    bool refFileSelected(const QString& fname);

private:
    void setEndFromDelta();
    void setDeltaFromEnd();
    double evenInAngle(double start, double end, int num, int i) const;

    QButtonGroup sourceGroup;
    QButtonGroup evenInGroup;
};

#endif
