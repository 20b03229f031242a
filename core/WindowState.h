#ifndef CORE_WINDOWSTATE_H
#define CORE_WINDOWSTATE_H

#include <QString>
#include <QVector>

class QWidget;

// Window geometry through the settings store (organisation "Halveth Zorby", application
// "Orvane"), one group per window. GUI thread only.
void saveWindowState(QWidget* w, const QString& group, bool popUp);
// Defaults for a group never saved: 400 x 400 at (200, 200), visible, popUp true.
void restoreWindowState(QWidget* w, const QString& group, bool* popUp);

// Style sheets that set their background with "background-color: rgb(r, g, b)".
bool hasBackgroundRgb(const QString& sheet);
// "background-color: rgb(r, g, b);" with 0 for a component rgb lacks.
QString backgroundRgbStyle(const QVector<int>& rgb);
int clampToByte(int v);
// Exactly three components; 0 for a piece that is missing or no number.
QVector<int> backgroundRgbOf(const QString& sheet);
// Only the background declaration, each component times factor (truncated, limited to
// 0..255); a sheet without the marker comes back unchanged.
QString scaledBackgroundStyle(const QString& sheet, double factor);

#endif
