// The batch executor of the main window. For now it is the frame alone: every line is answered at
// once, and a word that is neither a command nor a control word is reported; the commands
// themselves are carried out by the executor that replaces this stage.
#include "mainwindow/Body.h"

#include "batch/BatchCtrl.h"

void Body::execCmdSlot(CmdLine cmd, bool inRem)
{
    // Lines still queued to a window being destroyed are dropped: the interpreter has stopped.
    if (shuttingDown)
        return;
    if (!inRem && !cmd.isCmd() && !cmd.isCtrlWord())
        batchCtrl->showCmdErr(cmd);
    emit finishBatchExec();
}
