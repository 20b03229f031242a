#include "core/AtomicData.h"

#include "core/ElementInfo.h"
#include "core/UnitFormat.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <iterator>

const QString edgeNames[4] = { "K", "LI", "LII", "LIII" };

VictoreenEntry victoreenTable[victoreenRows] = {};
int victoreenCount = 0;

int atomicNumberOf(const QString& symbol)
{
    for (const ElementInfo& e : elementInfos)
        if (e.symbol == symbol)
            return e.z;
    return -1;
}

int edgeIndexOf(const QString& name)
{
    const QString n = name.toUpper();
    if (n == "K")
        return 0;
    if (n == "L1" || n == "LI")
        return 1;
    if (n == "L2" || n == "LII")
        return 2;
    if (n == "L3" || n == "LIII")
        return 3;
    return 0;
}

double clampNonNegative(double v) { return v > 0 ? v : 0; }

namespace {
// Item i of a line read as a double; 0 for "=", any other non-number and a missing item.
double itemValue(const QStringList& items, int i) { return i < items.size() ? items.at(i).toDouble() : 0.0; }

void fillRow(VictoreenEntry& row, const QStringList& items)
{
    row = VictoreenEntry {};
    row.z = items.size() > 1 ? items.at(1).toInt() : 0;
    // Per region: the edge energy, then (after its wavelength) C and D; the fifth region
    // has no energy column, its M1 wavelength stands in its place.
    static const int energyItem[5] = { 2, 6, 10, 14, 18 };
    static const int coeffItem[5] = { 4, 8, 12, 16, 19 };
    for (int k = 0; k < 5; k++) {
        const double e = itemValue(items, energyItem[k]);
        row.edge[k] = k == 0 ? e : clampNonNegative(e);
        row.c[k] = clampNonNegative(itemValue(items, coeffItem[k]));
        row.d[k] = clampNonNegative(itemValue(items, coeffItem[k] + 1));
    }
}
}

void loadVictoreenTable() { loadVictoreenTable(":Victoreen1.txt"); }

void loadVictoreenTable(const QString& path)
{
    // Rows a shorter table does not reach must not keep an earlier load's values.
    std::fill(std::begin(victoreenTable), std::end(victoreenTable), VictoreenEntry {});
    victoreenCount = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Cannot open [Victoreen1.txt]\n";
        return;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        // An empty line would give no first item to look at; it fills no row.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The table ends at row 99; further lines have no row to go to.
        if (victoreenCount >= victoreenRows)
            break;
        fillRow(victoreenTable[victoreenCount], line.split(QLatin1Char(' ')));
        victoreenCount++;
    }
}

double edgeEnergyOf(int z, int edge)
{
    if (z < 0 || z >= victoreenRows || edge < 0 || edge > 3)
        return 0.0;
    return victoreenTable[z].edge[edge];
}
