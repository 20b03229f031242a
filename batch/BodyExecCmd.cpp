// The batch executor of the main window: the frame every line goes through, and the commands of
// the two frame stacks, their data-file panels and energy set-up. The other groups are in
// BodyExecCmdDisplay.cpp, BodyExecCmdAnalysis.cpp and BodyExecCmdCalib.cpp.
#include "mainwindow/Body.h"

#include "batch/BatchCtrl.h"
#include "batch/CmdTables.h"
#include "batch/ExecCmd.h"
#include "mainwindow/SelectDataFiles.h"

#include <QDir>

namespace {

// The files of dir whose names match one of the patterns (all files without any), ignoring case,
// in name order. Each path is made of dir and the name as the script wrote dir; a dir without its
// closing separator gets one, so the paths name the files listed and never a neighbour of dir.
QStringList filesOfPattern(const QString& dir, const QStringList& patterns)
{
    const QStringList names = QDir(dir).entryList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QString head = dir;
    if (!head.isEmpty() && !head.endsWith(QLatin1Char('/')) && !head.endsWith(QDir::separator()))
        head += QLatin1Char('/');
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths << head + name;
    return paths;
}

// MODE "NEW" in any case replaces the stack; anything else adds.
bool replaceMode(const ExecArgs& a) { return a.text(0).toUpper() == QStringLiteral("NEW"); }

// Codes 8 to 39 come in pairs, the I0 panel's first. False when a file named could not be read.
bool setPanelField(SelectDataFiles* panel, int field, const ExecArgs& a)
{
    switch (field) {
    case 0:
        panel->setCutF(a.n(0));
        break;
    case 1:
        panel->setCutL(a.n(0));
        break;
    case 2:
        panel->setSkip(a.n(0));
        break;
    case 3:
        panel->setShowLatest(a.b(0));
        break;
    case 4:
        panel->setEngByName(true);
        break;
    case 5:
        panel->setEngByNameRegExp(a.text(0));
        break;
    case 6:
        panel->setEngByNameFactor(a.x(0));
        break;
    case 7:
        panel->setEngByCalc(a.b(0));
        break;
    case 8:
        panel->setEngCalcStart(a.x(0));
        break;
    case 9:
        panel->setEngCalcDelta(a.x(0));
        break;
    case 10:
        panel->setEngCalcEnd(a.x(0));
        break;
    case 11:
        panel->setEngCalcNum(a.n(0));
        break;
    case 12:
        panel->setEvenInEng(a.b(0));
        break;
    case 13:
        panel->setEvenInDeg(a.b(0));
        break;
    case 14:
        panel->setDispUnit(a.n(0));
        break;
    case 15:
        return panel->setEngByRef(a.text(0));
    default:
        break;
    }
    return true;
}

} // namespace

ExecDone Body::execStackCmd(int code, const ExecArgs& a)
{
    if (code >= CmdCode::FirstPanelField && code <= CmdCode::LastPanelField) {
        const int rel = code - CmdCode::FirstPanelField;
        return doneIf(setPanelField(rel % 2 == 0 ? SelectI0Files : SelectI1Files, rel / 2, a));
    }
    switch (code) {
    // Refused while an area analysis runs, which the log reports.
    case CmdCode::ClearI1Files:
        return doneIf(clearI1Files());
    case CmdCode::ClearI0Files:
        return doneIf(clearI0Files());
    case CmdCode::SetI1EnergyPattern:
        SelectI1Files->setEngByNameRegExp(a.text(0));
        return ExecDone::Now;
    case CmdCode::SetI0EnergyPattern:
        SelectI0Files->setEngByNameRegExp(a.text(0));
        return ExecDone::Now;
    case CmdCode::LoadI1Files:
    case CmdCode::LoadI0Files: {
        const QStringList files = a.cmd.args.mid(1);
        if (files.isEmpty())
            return ExecDone::Now;
        if (code == CmdCode::LoadI1Files)
            readI1Files(files, replaceMode(a), a.handOn());
        else
            readI0Files(files, replaceMode(a), a.handOn());
        return ExecDone::Now;
    }
    case CmdCode::LoadI1FilesOfPattern:
    case CmdCode::LoadI0FilesOfPattern: {
        const QStringList files = filesOfPattern(a.text(1), a.cmd.args.mid(2));
        if (code == CmdCode::LoadI1FilesOfPattern)
            readI1Files(files, replaceMode(a), a.handOn());
        else
            readI0Files(files, replaceMode(a), a.handOn());
        return ExecDone::Now;
    }
    case CmdCode::Quit:
        // The line is never answered: no line after it is sent.
        a.handOn();
        emit finishing();
        return ExecDone::Now;
    default:
        return ExecDone::NotMine;
    }
}

Completion Body::lineCompletion(const CmdLine& cmd)
{
    return Completion([this, cmd](Completion::End how) {
        if (how == Completion::End::Failed || how == Completion::End::Refused)
            batchCtrl->showCmdErr(cmd);
        emit finishBatchExec();
    });
}

void Body::execCmdSlot(CmdLine cmd, bool inRem)
{
    // Lines still queued to a window being destroyed are dropped: the interpreter has stopped.
    if (shuttingDown)
        return;
    if (inRem) {
        emit finishBatchExec();
        return;
    }

    const int code = cmdCode(cmd);
    Completion lineDone = lineCompletion(cmd);
    ExecDone done = ExecDone::Now;
    if (code == noCmd) {
        // Control words come here after the interpreter has handled them; anything else is a typo.
        if (!cmd.isCtrlWord())
            batchCtrl->showCmdErr(cmd);
    } else {
        const ExecArgs a(cmd, lineDone);
        for (auto group : { &Body::execStackCmd, &Body::execDisplayCmd, &Body::execAnalysisCmd, &Body::execCalibCmd }) {
            done = (this->*group)(code, a);
            if (done != ExecDone::NotMine)
                break;
        }
    }
    // Nothing happens here for a line whose completion was handed on.
    lineDone.fire(done == ExecDone::NoTarget || done == ExecDone::Failed ? Completion::End::Failed : Completion::End::Done);
}
