#ifndef WIDGETS_EDGEMARKER_H
#define WIDGETS_EDGEMARKER_H

#include <QColor>
#include <QPen>
#include <QString>

// What the spectrum plot draws of one element row: a line at the row's tabulated edge energy and
// the row's name beside it. The analysis panel fills one per row, in row order, whenever it
// rebuilds its rows.
struct EdgeMarker {
    QString name; // symbol, hyphen and edge, such as Fe-K
    double energy = 0; // eV; at or below 0 (an edge the table lacks) nothing is drawn
    QPen linePen = QPen(QColor(255, 0, 0)); // width 1, solid
    QPen namePen = QPen(QColor(192, 192, 0));
};

#endif
