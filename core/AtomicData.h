#ifndef CORE_ATOMICDATA_H
#define CORE_ATOMICDATA_H

#include <QString>

extern const QString edgeNames[4]; // by edge index: "K", "LI", "LII", "LIII"

struct VictoreenEntry {
    int z;
    double edge[5]; // keV: K, LI, LII, LIII by edge index; the fifth is an M1 wavelength
    double c[5]; // C coefficients of five regions
    double d[5]; // D coefficients of five regions
};

constexpr int victoreenRows = 100;

// Row k holds atomic number k once loaded; zero before. Filled in the GUI thread before
// any worker thread exists, read-only afterwards.
extern VictoreenEntry victoreenTable[victoreenRows];
extern int victoreenCount; // rows filled by the last load

// z of the first element row whose symbol equals symbol exactly; -1 when none does.
int atomicNumberOf(const QString& symbol);
// 0 K, 1 L1/LI, 2 L2/LII, 3 L3/LIII (any case); anything else gives 0, the K edge.
int edgeIndexOf(const QString& name);
// v when above 0, else 0 (NaN too).
double clampNonNegative(double v);

// Fills the edge table from the built-in ":Victoreen1.txt".
void loadVictoreenTable();
// The same from another file of that layout (tests feed damaged tables through it).
void loadVictoreenTable(const QString& path);

// Edge energy in keV of atomic number z at an edge index; 0 for a z outside the table
// (the element table knows numbers up to 110, the edge table stops at 99) or an edge
// index outside 0..3. Every reader of the table goes through here.
double edgeEnergyOf(int z, int edge);

#endif
