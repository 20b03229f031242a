#include "batch/BatchDispatcher.h"

#include "batch/CmdTables.h"
#include "core/Tokenizer.h"

#include <QDebug>

namespace {
enum CtrlWord { ctrlFor = 0, ctrlNext = 1, ctrlEcho = 2, ctrlRemStart = 3, ctrlRemEnd = 4, ctrlEnd = 5 };
}

BatchDispatcher::BatchDispatcher(QObject* parent)
    : QObject(parent)
{
    // Both ends live in this object's thread, so the next line is read at once.
    connect(this, &BatchDispatcher::execNextLineSig, this, &BatchDispatcher::execNextLineSlot);
}

void BatchDispatcher::doDispatchCmds(QStringList cmdList)
{
    running = true;
    inRem = false;
    cmdLines = cmdList;
    lineNo = 0;
    loops.clear();
    if (!inFlight)
        emit execNextLineSig();
}

void BatchDispatcher::batchStopSlot() { running = false; }

void BatchDispatcher::finishBatchExec()
{
    if (!inFlight)
        return;
    inFlight = false;
    emit execNextLineSig();
}

int BatchDispatcher::stepLoop(int atLine, const QString& name, LoopVar* out)
{
    for (LoopVar& loop : loops) {
        if (loop.name != name)
            continue;
        const int r = loop.next(atLine);
        *out = loop;
        return r;
    }
    return atLine;
}

void BatchDispatcher::replaceLoopVars(CmdLine* cmd) const
{
    for (QString& a : cmd->args)
        for (const LoopVar& loop : loops)
            if (!loop.placeholder.isEmpty())
                a.replace(loop.placeholder, loop.current);
}

void BatchDispatcher::execNextLineSlot()
{
    if (!running || lineNo < 0 || lineNo >= cmdLines.size())
        return;

    QString text = cmdLines.at(lineNo);
    while (hasLineContinuation(text)) {
        lineNo++;
        if (lineNo < cmdLines.size())
            text += cmdLines.at(lineNo);
    }

    CmdLine cmd;
    cmd.rawLine = text;
    cmd.setLine(text);

    bool skip = cmd.line.trimmed().isEmpty();
    if (!skip) {
        const int code = ctrlWordCode(cmd);
        if (code == ctrlEnd)
            return;
        if (code == ctrlRemEnd)
            inRem = false;
        if (code == ctrlRemStart) {
            inRem = true;
            skip = true;
        } else if (inRem) {
            skip = true;
        } else if (code == ctrlNext) {
            LoopVar r;
            r.forLine = -1;
            lineNo = stepLoop(lineNo, cmd.arg(0), &r);
            emit Log(QStringLiteral("next %1 : %2 = %3\n").arg(r.name, r.placeholder, r.current));
        } else if (code == ctrlFor) {
            LoopVar loop;
            QString rest = cmd.args.join(QLatin1Char(' '));
            for (QString* field : { &loop.name, &loop.placeholder, &loop.start, &loop.end, &loop.step })
                rest = nextItem(rest, *field);
            loop.current = loop.start;
            loop.forLine = lineNo;
            for (int i = 0; i < loops.size(); i++) {
                if (loops.at(i).name == loop.name) {
                    loops.remove(i);
                    break;
                }
            }
            loops.append(loop);
            emit Log(QStringLiteral("for %1 : %2 = %3\n").arg(loop.name, loop.placeholder, loop.current));
        } else if (code == ctrlEcho) {
            replaceLoopVars(&cmd);
            const QString echo = QStringLiteral("echo %1").arg(cmd.arg(0));
            qDebug().noquote() << echo;
            emit Log(echo);
        }
        if (!skip && cmd.isCmd()) {
            replaceLoopVars(&cmd);
            emit Log(QStringLiteral("%1 : %2\n").arg(cmd.command, cmd.args.join(QLatin1Char(' '))));
        }
    }

    inFlight = true;
    emit execCmdSig(cmd, skip);
    lineNo++;
}
