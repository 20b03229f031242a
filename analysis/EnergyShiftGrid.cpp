/*
 * Copies a map's size and values, or stays empty so that at() gives 0 everywhere.
 */
#include "analysis/EnergyShiftGrid.h"

#include "core/Analyzed2DRes.h"

EnergyShiftGrid::EnergyShiftGrid(const Analyzed2DRes& map)
{
    // Widened before multiplying, so the product cannot wrap ahead of the limit test.
    const long long n = static_cast<long long>(map.area.W) * map.area.H;
    if (map.data == nullptr || map.area.W <= 0 || map.area.H <= 0 || n > (1LL << 30))
        return;
    width = map.area.W;
    height = map.area.H;
    values = QVector<double>(map.data, map.data + n);
}
