#ifndef CORE_SPECTRUM_H
#define CORE_SPECTRUM_H

#include "core/Interpolate.h"
#include "core/XY.h"

#include <QString>
#include <QVector>

// An ordered curve of points (x ascending) with running extremes and an optional
// shift along x. A value type: copies share the point storage until one side writes.
class Spectrum {
public:
    bool use = true;
    QVector<XY> points;
    // Running extremes of x and, independently, y since the last clear; x as stored.
    XY minPoint { 1e300, 1e300 };
    XY maxPoint { -1e300, -1e300 };
    // First indices of the smallest and largest y; out-of-range markers until the first append.
    int minYIndex = -1879048193;
    int maxYIndex = 1879048193;
    // While shifted, every reader of an x (points and x extremes) sees it minus shift.
    bool shifted = false;
    double shift = 0;

    void clear();
    void append(double x, double y);
    int size() const { return points.size(); }
    double x(int i) const;
    double y(int i) const;
    // x extremes as readers see them.
    double minX() const { return minPoint.x - readShift(); }
    double maxX() const { return maxPoint.x - readShift(); }

    // Linear between points, linear through the two end points beyond either end.
    double valueAt(double x) const;
    // direction: 0 upward, 1 downward, 2 either.
    int levelCrossing(double ratio, int direction) const;
    double halfLevelEnergy(double ratio, int direction) const;

    bool read9809(const QString& fname);
    bool readTwoColumn(const QString& fname);

protected:
    double readShift() const { return shifted ? shift : 0.0; }
    // Becomes s as its readers saw it, unshifted and in use.
    void takeOver(const Spectrum& s);

private:
    double level(double ratio) const { return minPoint.y + ratio * (maxPoint.y - minPoint.y); }
    bool crosses(int i, double level, int direction) const;
};

#endif
