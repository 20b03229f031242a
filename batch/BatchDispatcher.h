#ifndef BATCH_BATCHDISPATCHER_H
#define BATCH_BATCHDISPATCHER_H

#include "batch/CmdLine.h"
#include "batch/LoopVar.h"

#include <QObject>
#include <QStringList>
#include <QVector>

// Runs a batch script one logical line at a time in a thread of its own: joins continued
// lines, handles the control words (loops, comment blocks, echo, end) and hands every line
// to the executor, then waits for its completion before reading the next. It touches no
// widget; everything leaves as a copy through queued signals.
class BatchDispatcher : public QObject {
    Q_OBJECT

public:
    explicit BatchDispatcher(QObject* parent = nullptr);

    // Run state; touched only in the interpreter's thread.
    bool running = false;
    bool inRem = false; // inside a comment block
    QStringList cmdLines; // one entry per physical line
    int lineNo = 0; // next line to read
    QVector<LoopVar> loops; // in the order they were opened

    // One step of the first loop named name (case-sensitive), copied after the step into *out;
    // atLine and *out unchanged when no loop has that name.
    int stepLoop(int atLine, const QString& name, LoopVar* out);
    // Writes every loop's current value over its placeholder in the arguments (and in the line as
    // it ran), loops in list order. Text a loop inserted is not searched again, by it or by a later
    // loop, and an empty placeholder replaces nothing, so substitution always ends and stays linear.
    void replaceLoopVars(CmdLine* cmd) const;

signals:
    void execNextLineSig();
    // inRem true: the line is only to be answered.
    void execCmdSig(CmdLine cmd, bool inRem);
    void Log(QString text);

public slots:
    void doDispatchCmds(QStringList cmdList);
    void batchStopSlot();
    void finishBatchExec();

private slots:
    void execNextLineSlot();

private:
    // A line has been sent and its completion has not come back. Keeps exactly one line in
    // flight: a run started meanwhile sends its first line on that completion, and a completion
    // that answers no line of ours reads nothing.
    bool inFlight = false;
};

#endif
