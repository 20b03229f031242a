/*
 * Stores a window's geometry in a settings group and reads it back under the same keys, and
 * separately reads, scales and rebuilds a background colour held in style sheet text. For scaling,
 * the colour is parsed into three integers, multiplied and written out again; parser and writer
 * share one marker string, so what one writes the other finds.
 */
#include "core/WindowState.h"

#include "core/SafeConvert.h"

#include <QPoint>
#include <QRegExp>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {
const char organisation[] = "Halveth Zorby";
const char application[] = "Orvane";
const QString marker = QStringLiteral("background-color: rgb(");
}

void saveWindowState(QWidget* w, const QString& group, bool popUp)
{
    QSettings settings(organisation, application);
    settings.beginGroup(group);
    settings.setValue("size", w->size());
    settings.setValue("pos", w->pos());
    // isVisible() is false while a parent is hidden, so that state is what gets stored.
    settings.setValue("visible", w->isVisible());
    settings.setValue("popUp", popUp);
    settings.endGroup();
}

void restoreWindowState(QWidget* w, const QString& group, bool* popUp)
{
    QSettings settings(organisation, application);
    settings.beginGroup(group);
    w->resize(settings.value("size", QSize(400, 400)).toSize());
    w->move(settings.value("pos", QPoint(200, 200)).toPoint());
    w->setVisible(settings.value("visible", true).toBool());
    *popUp = settings.value("popUp", true).toBool();
    settings.endGroup();
}

bool hasBackgroundRgb(const QString& sheet) { return sheet.contains(marker); }

QString backgroundRgbStyle(const QVector<int>& rgb)
{
    QString s = marker;
    for (int i = 0; i < 3; i++) {
        s += i < rgb.size() ? QString::number(rgb[i]) : QStringLiteral("0");
        s += i < 2 ? QStringLiteral(", ") : QStringLiteral(");");
    }
    return s;
}

int clampToByte(int v) { return std::clamp(v, 0, 255); }

QVector<int> backgroundRgbOf(const QString& sheet)
{
    QVector<int> rgb(3, 0);
    const int at = sheet.indexOf(marker);
    if (at < 0)
        return rgb;
    const int from = at + marker.length();
    const int close = sheet.indexOf(QLatin1Char(')'), from);
    // Without a closing parenthesis the length -1 makes mid() take everything to the end of the
    // sheet.
    QString inner = sheet.mid(from, close < 0 ? -1 : close - from);
    // Commas become spaces so that "10, 20,30" splits on white space alone into 10, 20 and 30.
    inner.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList pieces = inner.split(QRegExp("\\s+"));
    for (int i = 0; i < 3 && i < pieces.size(); i++)
        rgb[i] = pieces[i].toInt();
    return rgb;
}

QString scaledBackgroundStyle(const QString& sheet, double factor)
{
    if (!hasBackgroundRgb(sheet))
        return sheet;
    QVector<int> rgb = backgroundRgbOf(sheet);
    // With factor 1.5, components 100, 200, 33 become 150, 255 (limited from 300) and 49
    // (truncated from 49.5).
    for (int& c : rgb)
        c = truncClamp(c * factor, 0, 255);
    return backgroundRgbStyle(rgb);
}
