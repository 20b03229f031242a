// Batch commands of the energy calibration, the energy-map file and the save options.
#include "mainwindow/Body.h"

#include "batch/ExecCmd.h"
#include "mainwindow/CalibCtrl.h"
#include "mainwindow/SaveDataCfg.h"

#include <QDebug>

// Cases that leave the switch by break end in Now at the bottom. The load and save commands return
// through doneIf instead, so a false result becomes Failed, which is reported while the run goes
// on.
ExecDone Body::execCalibCmd(int code, const ExecArgs& a)
{
    SaveDataCfg* cfg = saveDataCfg;
    switch (code) {
    case CmdCode::CalibShowWindow:
        calibCtrl->show();
        break;
    case CmdCode::CalibLoadStd:
        return doneIf(calibCtrl->loadStd(a.text(0)));
    case CmdCode::CalibSetEdgeEV:
        calibCtrl->setEdgeEV(a.text(0));
        break;
    case CmdCode::CalibExec:
        // Completed by the calibration's end, or at once when it cannot start.
        execCalibration(a.handOn());
        // The Now returned below does not finish the line: handOn has swapped an empty completion
        // into the arguments, so asking for it a second time would yield nothing to answer with.
        break;
    case CmdCode::CalibLoadMap:
        return doneIf(loadEMap(a.text(0)));
    case CmdCode::CalibClearMap:
        clearShiftMap();
        break;
    case CmdCode::CalibSaveMap:
        return doneIf(saveEMap(a.text(0)));
    case CmdCode::SaveCfgShowWindow:
        cfg->show();
        break;
    case CmdCode::SaveCfgSaveAsTiff:
        qDebug() << "setting save as tiff";
        cfg->setSaveAsTiff();
        break;
    case CmdCode::SaveCfgSaveAsText:
        qDebug() << "setting save as text";
        cfg->setSaveAsText();
        break;
    case CmdCode::SaveCfgTiffFixScale:
        // On only for the integer 1; "true", "2" or a missing argument switches it off.
        cfg->setSaveTiffScaleFixed(a.b(0));
        break;
    case CmdCode::SaveCfgTiffScaleMin:
        // Text that is no finite number, such as "abc" or "nan", or a missing argument sets 0.0
        // rather than being refused.
        cfg->setSaveTiffScaleMin(a.x(0));
        break;
    case CmdCode::SaveCfgTiffScaleMax:
        cfg->setSaveTiffScaleMax(a.x(0));
        break;
    case CmdCode::SaveCfgTiffAsAnalyzed:
        cfg->setSaveTiffAsAnalyzed(a.b(0));
        break;
    case CmdCode::SaveCfgTextAsCSV:
        cfg->setSaveTextAsCSV();
        break;
    case CmdCode::SaveCfgTextAsSSV:
        cfg->setSaveTextAsSSV();
        break;
    case CmdCode::SaveCfgTextAsXYZ:
        cfg->setSaveTextAsXYVal();
        break;
    case CmdCode::SaveCfgTextAsVals:
        cfg->setSaveTextAsValValVal();
        break;
    default:
        // No setter has run for such a code, so another group can still take it.
        return ExecDone::NotMine;
    }
    return ExecDone::Now;
}
