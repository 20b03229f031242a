#ifndef CORE_TOKENIZER_H
#define CORE_TOKENIZER_H

#include <QString>
#include <QStringList>

// Cutting one line of text into items: white-space-separated, or enclosed in straight
// double quotes; no escape character. Stateless, safe in any thread.

// Takes the first item of line into item (always assigned) and returns the rest: after a
// quoted item the text directly behind the closing quote, after an unquoted one the text
// from the white space that ended it.
QString nextItem(const QString& line, QString& item);

// nextItem on the text of line from index from on, without copying it: returns the index in
// line where the rest begins (line's length when no rest is left). Warnings name that text.
int nextItemAt(const QString& line, int from, QString& item);

// The items that nextItem gives when called again on each rest until the rest is empty (the
// first always, so an empty line gives one empty item); linear in the line's length.
QStringList splitItems(const QString& line);

// True when the last visible character is '\'; the line is then cut just before it.
bool hasLineContinuation(QString& line);

// The line before its first '#', quotes notwithstanding.
QString stripComment(const QString& line);

// An empty line, a blank one, or one that is only a comment.
bool isBlankLine(const QString& line);

// The line cut as hasLineContinuation cuts it, and once more when the cut text again
// ends in a backslash.
QString withoutLineContinuation(QString line);

#endif
