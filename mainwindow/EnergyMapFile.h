#ifndef ORVANE_MAINWINDOW_ENERGYMAPFILE_H
#define ORVANE_MAINWINDOW_ENERGYMAPFILE_H

#include <QDateTime>
#include <QString>
#include <QVector>

class Analyzed2DRes;
class QTextStream;
class ScanIter;

// The energy-map file: the energy-shift map stored as Bragg-angle offsets (degrees) of the
// monochromator crystal, with the geometry of the calibration that made it.

struct EMPHeader {
    bool valid = false;
    int width = 0;
    int height = 0;
    int binHalfWidth = 0;
    int binHalfHeight = 0;
    int areaX0 = 0;
    int areaX1 = 0;
    int areaY0 = 0;
    int areaY1 = 0;
    double stdEdgeEnergy = 0; // eV
    double spacing = 0; // Angstrom, whatever the key says
};

// What the writer records besides the map itself.
struct EMapWriteInfo {
    QDateTime recorded;
    double stdEdgeEnergy = 0; // eV
    double spacing = 0; // Angstrom
    QString stdFileName;
};

// Reads up to and including the separator; valid only with the magic, the separator and the four
// required keys. Keys not seen stay 0.
EMPHeader readEMapHeader(QTextStream& in);

// Writes the header and one value row per row of the calibration grid (scan's W x H), each pixel as
// the angle offset of its shift, 0 for a pixel without one. The standard's name goes on its one line
// with every control character made a blank. False, after a debug line naming the pixel, at the first
// shift that a reader would refuse (not plausible, or without a Bragg angle of the crystal); what was
// written by then is no file to keep.
bool writeEMap(QTextStream& out, const EMapWriteInfo& info, const ScanIter& scan, const Analyzed2DRes& map);

// Whether the header's area can belong to its map: inside the W x H grid grown by W and H on each side,
// which keeps areas selected past the image's edge and bounds the blocks a walk over it visits.
bool emapAreaFits(const EMPHeader& h);

enum class EMapValues { Complete, RunOut, NotANumber };

// Reads count angle offsets, separated by any white space, into angles; extra numbers are ignored.
// RunOut when the stream ends first (missing tells how many), NotANumber on a word that is none.
EMapValues readEMapAngles(QTextStream& in, qint64 count, QVector<double>& angles, qint64* missing);

// Most numbers one file may hold: the value list is a QVector.
constexpr qint64 emapMaxValues = qint64(1) << 27;

// The shift (eV) of a stored angle offset (degrees), given theta0 = the Bragg angle of the reader's
// edge energy e0 at spacing d.
double emapShiftOfAngle(double angle, double theta0, double e0, double d);

// Whether angle + theta0 is a Bragg angle, (0, 90] degrees; a little above 90 passes for the file's
// rounding. NaN is none.
bool emapAngleReadable(double angle, double theta0);

// Whether a shift (eV) can belong to a map at edge energy e0: smaller than e0 in magnitude, so that
// the block's edge lies between 0 and twice the standard's. NaN and infinities cannot.
bool emapShiftPlausible(double shift, double e0);

// Turns the stored angle offsets into shifts (eV) in place. False at the first offset that is no Bragg
// angle or gives no plausible shift; *bad is then its index and the values are partly converted.
bool emapShiftsOfAngles(QVector<double>& values, double theta0, double e0, double d, qint64* bad);

#endif
