#ifndef CORE_PARAMS_H
#define CORE_PARAMS_H

#include <QString>
#include <QStringList>
#include <QVector>

// The option store: command line first, then the configuration file. Lookups return the
// first entry of a key, so the command line wins over the file and the first of repeated
// lines wins. Filled and read in the GUI thread during start-up only.
class Params {
public:
    QStringList keys; // each distinct key once, in order of first appearance
    QStringList values; // value of the first entry of each key
    QStringList rests; // rest of the first entry of each key
    QStringList keysUpper; // each distinct upper-cased key once
    QStringList valuesUpper;
    QStringList restsUpper;
    QStringList allKeys; // every entry, repeats included
    QStringList allKeysUpper;
    QStringList allValues;
    QStringList allRests;
    QVector<bool> used; // one flag per entry; nothing reads it

    void addParam(const QString& key, const QString& value, const QString& rest);
    // Every argument beginning with '-' is a key; its value is the next argument unless
    // that one begins with '-' too. The value doubles as the rest.
    void parseArgs(int argc, char** argv);
    // One entry per non-blank line: key and value items, the rest as the tokenizer left it.
    void readConfigFile(const QString& fname);

    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& def);
    QStringList valuesOf(const QString& key, const QStringList& keyList, const QStringList& valueList);
};

extern Params params;

#endif
