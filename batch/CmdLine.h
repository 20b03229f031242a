#ifndef BATCH_CMDLINE_H
#define BATCH_CMDLINE_H

#include <QMetaType>
#include <QString>
#include <QStringList>

// One parsed logical line of a batch script; copied by value through the queued
// connection to the executor.
class CmdLine {
public:
    QString rawLine; // the logical line as read, continuations joined; set by the interpreter
    QString line; // the text before the first '#'
    bool isLabel = false; // the command word begins with ':'
    QString command; // first item of line
    QStringList args; // further non-empty items, in order
    // line as it ran: the interpreter writes the loop values into the text after the command word,
    // as into args, so that an error line names the file the command was given
    QString runLine;

    void clear();
    void setLine(const QString& text);
    QString arg(int i) const;
    bool isCtrlWord() const;
    bool isCmd() const;
};

Q_DECLARE_METATYPE(CmdLine)

#endif
