/*
 * Collects options from the command line and a configuration file and answers lookups by key. Both
 * readers hand their entries to addParam, which extends three groups of parallel lists, so an
 * index is valid only within its own group. No source is ranked: whichever is read first keeps its
 * values in the first-entry lists.
 */
#include "core/Params.h"

#include "core/InputFile.h"
#include "core/Tokenizer.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

Params params;

void Params::addParam(const QString& key, const QString& value, const QString& rest)
{
    const QString upper = key.toUpper();
    // Keys differing only in case are distinct here but share one entry below: after -Foo 1 and
    // -foo 2, keys holds both while valuesUpper holds only 1.
    if (!keys.contains(key)) {
        keys << key;
        values << value;
        rests << rest;
    }
    if (!keysUpper.contains(upper)) {
        keysUpper << upper;
        valuesUpper << value;
        restsUpper << rest;
    }
    allKeys << key;
    allKeysUpper << upper;
    allValues << value;
    allRests << rest;
    used << false;
}

void Params::parseArgs(int argc, char** argv)
{
    for (int i = 0; i < argc; i++) {
        const QString arg = QString::fromUtf8(argv[i]);
        if (!arg.startsWith(QLatin1Char('-')))
            continue;
        QString value;
        if (i + 1 < argc) {
            const QString following = QString::fromUtf8(argv[i + 1]);
            // With "-a -5", -a gets an empty value and -5 becomes a key itself.
            if (!following.startsWith(QLatin1Char('-'))) {
                value = following;
                i++;
            }
        }
        addParam(arg, value, value);
    }
}

void Params::readConfigFile(const QString& fname)
{
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::configBytes)) {
        qDebug() << "Can't open config file : " << fname;
        return;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = stripComment(in.readLine());
        if (isBlankLine(line))
            continue;
        QString key, value;
        // The rest keeps everything after the key, value and any further items included.
        const QString rest = nextItem(line, key);
        nextItem(rest, value);
        addParam(key, value, rest);
    }
}

bool Params::contains(const QString& key) const { return keys.contains(key); }

QString Params::value(const QString& key, const QString& def)
{
    const int i = keys.indexOf(key);
    // A key found here is also in allKeys, since addParam appends to both, so the indexOf below
    // cannot give -1.
    if (i < 0)
        return def;
    // Marks the entry that first carried the key (the flags run over all entries).
    used[allKeys.indexOf(key)] = true;
    return values.at(i);
}

QStringList Params::valuesOf(const QString& key, const QStringList& keyList, const QStringList& valueList)
{
    QStringList out;
    const int n = qMin(keyList.size(), valueList.size());
    for (int i = 0; i < n; i++) {
        if (keyList.at(i) != key)
            continue;
        // Position i matches a flag only when keyList runs over all entries, as allKeys and
        // allKeysUpper do.
        if (i < used.size())
            used[i] = true;
        out << valueList.at(i);
    }
    return out;
}
