/*
 * Small stateless helpers that cut up text lines, look up values in raw bytes and format numbers
 * for display.
 */
#include "core/TextUtil.h"

bool startsWith(const QString& s, const QString& head) { return s.startsWith(head, Qt::CaseSensitive); }

QStringList argsAfter(const QString& line, const QString& keyword) { return line.mid(keyword.length()).simplified().split(QLatin1Char(' ')); }

QString valueOfKey(const QByteArray& buf, const QString& key, const char& delim, const QString& def)
{
    const QByteArray k = key.toLatin1();
    const int at = buf.indexOf(k);
    if (at < 0)
        return def;
    const int begin = at + k.size();
    // The search starts at the key itself, so a delim inside the key gives an empty string, not
    // def.
    int end = buf.indexOf(delim, at);
    if (end < 0)
        end = buf.size();
    if (end <= begin)
        return QString();
    const QByteArray value = buf.mid(begin, end - begin);
    const int zero = value.indexOf('\0');
    return QString::fromUtf8(value.constData(), zero < 0 ? value.size() : zero);
}

QString numberText(double v) { return QString::number(v, 'g', 6); }

QString withThousandsSep(QString s)
{
    int p = s.indexOf(QLatin1Char('.'));
    if (p < 0)
        p = s.length();
    const int d = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Working leftwards keeps p valid after each insertion: -1234567.5 starts with p = 8, takes
    // commas at 5 and 2, and becomes -1,234,567.5.
    while (p - d > 3) {
        p -= 3;
        s.insert(p, QLatin1Char(','));
    }
    return s;
}
