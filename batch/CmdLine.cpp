/*
 * Splits a script line into command word and arguments, which the table lookups then classify.
 */
#include "batch/CmdLine.h"

#include "batch/CmdTables.h"
#include "core/Tokenizer.h"

// rawLine is left alone, so setLine keeps what the interpreter stored there.
void CmdLine::clear()
{
    isLabel = false;
    line.clear();
    runLine.clear();
    command.clear();
    args.clear();
}

void CmdLine::setLine(const QString& text)
{
    clear();
    line = stripComment(text);
    runLine = line;
    if (line.isEmpty())
        return;
    const QStringList items = splitItems(line);
    command = items.first();
    for (int i = 1; i < items.size(); ++i)
        if (!items.at(i).isEmpty())
            args << items.at(i);
    // Any leading colon counts: ":foo" is a label although isCtrlWord denies it.
    isLabel = command.startsWith(QLatin1Char(':'));
}

QString CmdLine::arg(int i) const { return i >= 0 && i < args.size() ? args.at(i) : QString(); }

bool CmdLine::isCtrlWord() const { return ctrlWordCode(*this) != noCtrlWord; }

bool CmdLine::isCmd() const { return cmdCode(*this) != noCmd; }
