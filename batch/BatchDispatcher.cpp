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

namespace {

// A run of text and whether a loop wrote it.
struct Piece {
    QString text;
    bool inserted;
};

// Writes every loop's value over its placeholder, loops in list order. Text that a loop wrote is
// never searched again, by that loop or a later one: an outer loop's value that holds an inner
// loop's placeholder would otherwise be expanded once per loop, doubling the text each time. So
// the work and the result grow with the text and the number of loops, never beyond.
QString substituted(const QString& text, const QVector<LoopVar>& loops)
{
    QVector<Piece> pieces { { text, false } };
    QVector<Piece> next;
    for (const LoopVar& loop : loops) {
        const QString& key = loop.placeholder;
        if (key.isEmpty())
            continue;
        next.clear();
        for (const Piece& p : pieces) {
            int from = 0;
            int at = p.inserted ? -1 : p.text.indexOf(key);
            if (at < 0) {
                next << p;
                continue;
            }
            for (; at >= 0; at = p.text.indexOf(key, from)) {
                if (at > from)
                    next << Piece { p.text.mid(from, at - from), false };
                next << Piece { loop.current, true };
                from = at + key.size();
            }
            if (from < p.text.size())
                next << Piece { p.text.mid(from), false };
        }
        pieces.swap(next);
    }
    if (pieces.size() == 1)
        return pieces.first().text;
    QString out;
    for (const Piece& p : pieces)
        out += p.text;
    return out;
}

} // namespace

void BatchDispatcher::replaceLoopVars(CmdLine* cmd) const
{
    for (QString& a : cmd->args)
        a = substituted(a, loops);
    QString word;
    const QString rest = nextItem(cmd->line, word);
    cmd->runLine = cmd->line.left(cmd->line.size() - rest.size()) + substituted(rest, loops);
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
