#ifndef ORVANE_MAINWINDOW_UNITS_H
#define ORVANE_MAINWINDOW_UNITS_H

#include <QObject>

// Monochromator crystal of the energy set-up and the conversion between X-ray energy and Bragg angle.
// The constants are the program's own (hc in eV*Angstrom, pi to ten digits): stored angle offsets and
// calculated series depend on these exact values, so they must not be replaced by full-precision ones.
class Units : public QObject {
    Q_OBJECT

public:
    static constexpr double hc = 12398.424360387684; // eV * Angstrom
    static constexpr double truncatedPi = 3.1415926535;
    static constexpr double defaultD = 3.13553; // Angstrom

    explicit Units(QObject* parent = nullptr);

    // Degrees; -1 when the energy is too low for a reflection (|sin| would exceed 1); NaN passes through.
    static double braggAngle(double energy, double d);
    // eV of the angle in degrees.
    static double braggEnergy(double angle, double d);

    double angleOfEnergy(double energy) const { return braggAngle(energy, D); }
    double energyOfAngle(double angle) const { return braggEnergy(angle, D); }

    double D; // lattice-plane spacing, Angstrom; fixed for the run
};

#endif
