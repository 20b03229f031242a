/*
 * Scans a line by index, without changing it, and hands back items one at a time. nextItemAt does
 * the scanning; the index it returns is the starting point of the next call, which is how
 * splitItems walks a whole line, while nextItem makes one step and copies the remainder. The
 * comment and continuation helpers look at raw characters and ignore quotes.
 */
#include "core/Tokenizer.h"

#include <QDebug>

namespace {
const QChar quote = QLatin1Char('"');

int firstNonSpace(const QString& s, int from)
{
    for (int i = from; i < s.length(); i++)
        if (!s.at(i).isSpace())
            return i;
    return -1;
}

int firstSpace(const QString& s, int from)
{
    for (int i = from; i < s.length(); i++)
        if (s.at(i).isSpace())
            return i;
    return -1;
}

int lastNonSpace(const QString& s)
{
    for (int i = s.length() - 1; i >= 0; i--)
        if (!s.at(i).isSpace())
            return i;
    return -1;
}
}

int nextItemAt(const QString& line, int from, QString& item)
{
    const int end = line.length();
    const int b = firstNonSpace(line, from);
    if (b < 0) {
        item = QString();
        return end;
    }
    if (line.at(b) == quote) {
        // Searching from b + 1 keeps the opening quote from matching itself; "" gives e = b + 1
        // and an empty item.
        const int e = line.indexOf(quote, b + 1);
        if (e >= 0) {
            item = line.mid(b + 1, e - b - 1);
            return e + 1;
        }
        qDebug() << QString("In a line [%1] item is started from quote but not ended by quote").arg(line.mid(from));
        item = line.mid(b + 1);
        return end;
    }
    const int d = firstSpace(line, b);
    item = d >= 0 ? line.mid(b, d - b) : line.mid(b);
    if (item.endsWith(quote))
        qDebug() << QString("In a line [%1] item is started from not quote but ended by quote").arg(line.mid(from));
    // d is the white space itself, left for the next call to skip. So splitItems on "ab " gets 2,
    // still below length 3, and adds an empty last item.
    return d >= 0 ? d : end;
}

QString nextItem(const QString& line, QString& item)
{
    const int rest = nextItemAt(line, 0, item);
    return rest < line.length() ? line.mid(rest) : QString();
}

QStringList splitItems(const QString& line)
{
    QStringList items;
    QString item;
    int at = 0;
    do {
        at = nextItemAt(line, at, item);
        items << item;
    } while (at < line.length());
    return items;
}

bool hasLineContinuation(QString& line)
{
    const int i = lastNonSpace(line);
    if (i < 0 || line.at(i) != QLatin1Char('\\'))
        return false;
    line.truncate(i);
    return true;
}

QString stripComment(const QString& line)
{
    const int h = line.indexOf(QLatin1Char('#'));
    return h < 0 ? line : line.left(h);
}

bool isBlankLine(const QString& line) { return stripComment(line).simplified().isEmpty(); }

QString withoutLineContinuation(QString line)
{
    // Three trailing backslashes become one: each call removes a single backslash.
    if (hasLineContinuation(line) && !line.isEmpty())
        hasLineContinuation(line);
    return line;
}
