// Batch commands of the analysis panel: references, modes, scales, element rows and the mappings.
#include "mainwindow/Body.h"

#include "batch/ExecCmd.h"

ExecDone execAnalysisCmd(Body&, int code, const ExecArgs&)
{
    // The analysis panel is not part of this build yet; its mappings could not start either, so
    // every line of this group completes at once with its error line.
    if (code >= CmdCode::FirstAnalyzer && code <= CmdCode::LastAnalyzer)
        return ExecDone::NoTarget;
    return ExecDone::NotMine;
}
