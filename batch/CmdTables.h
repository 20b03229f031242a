#ifndef BATCH_CMDTABLES_H
#define BATCH_CMDTABLES_H

#include <QString>
#include <QVector>

class CmdLine;

struct CmdEntry {
    int code;
    QString name; // as written in scripts; looked up ignoring case
};

constexpr int noCtrlWord = 6; // ctrlWordCode of a word that is no control word
constexpr int noCmd = 112; // cmdCode of a word that is no command

// Filled once by initCmdTables during start-up, read-only afterwards from the interpreter
// thread and the GUI thread at once.
extern QVector<CmdEntry> ctrlWordTable;
extern QVector<CmdEntry> cmdTable;

// The batch language's start-up: fills the tables with the six control words and the 112
// commands, from main right after initGlobals; a later call leaves them as they are.
void initCmdTables();

int ctrlWordCode(const CmdLine& cmd);
int cmdCode(const CmdLine& cmd);

#endif
