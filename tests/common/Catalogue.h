/*
 * Reads the XML in one forward pass, carrying the latest context name and source text along until
 * a translation element completes the entry. A file that cannot be opened gives an empty list, and
 * an XML error ends the pass early.
 */
#ifndef TESTS_COMMON_CATALOGUE_H
#define TESTS_COMMON_CATALOGUE_H

// The entries of a translation catalogue source (.ts), vanished and obsolete ones left out.

#include <QFile>
#include <QString>
#include <QVector>
#include <QXmlStreamReader>

struct CatalogueEntry {
    QString context;
    QString source;
    QString translation;
    bool finished;
};

inline QVector<CatalogueEntry> readCatalogue(const QString& path)
{
    QVector<CatalogueEntry> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&f);
    QString context;
    CatalogueEntry e;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            // Starts a fresh entry, so nothing is left over from a skipped one.
            e = CatalogueEntry { context, xml.readElementText(), QString(), true };
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            // An entry without a type attribute counts as finished; any other type left here, such
            // as unfinished, does not.
            e.finished = type.isEmpty();
            e.translation = xml.readElementText();
            entries << e;
        }
    }
    return entries;
}

#endif
