#ifndef ANALYSIS_ENERGYSHIFTGRID_H
#define ANALYSIS_ENERGYSHIFTGRID_H

#include <QVector>

class Analyzed2DRes;

// A copy of the energy-shift map taken when an area analysis starts, so that the run reads the
// same shifts whatever happens to the map meanwhile. Read-only; safe on several threads.
class EnergyShiftGrid {
public:
    EnergyShiftGrid() = default;
    explicit EnergyShiftGrid(const Analyzed2DRes& map);

    // eV; 0 outside the map, as the map reads.
    double at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height || values.isEmpty())
            return 0;
        return values.constData()[static_cast<long long>(y) * width + x];
    }

private:
    QVector<double> values; // width x height, row after row; empty for a map without data
    int width = 0;
    int height = 0;
};

#endif
