#include "batch/CmdLine.h"

#include "batch/CmdTables.h"
#include "core/Tokenizer.h"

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
    QString rest = nextItem(line, command);
    while (!rest.isEmpty()) {
        QString item;
        rest = nextItem(rest, item);
        if (!item.isEmpty())
            args << item;
    }
    isLabel = command.startsWith(QLatin1Char(':'));
}

QString CmdLine::arg(int i) const { return i >= 0 && i < args.size() ? args.at(i) : QString(); }

bool CmdLine::isCtrlWord() const { return ctrlWordCode(*this) != noCtrlWord; }

bool CmdLine::isCmd() const { return cmdCode(*this) != noCmd; }
