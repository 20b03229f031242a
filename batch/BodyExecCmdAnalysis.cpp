// Batch commands of the analysis panel: references, modes, scales, element rows and the mappings.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "batch/ExecCmd.h"

// One of the command groups execCmdSlot tries in turn. A case that breaks ends in Now, which
// completes the line as done; a code without a case returns NotMine, so the next group gets it.
ExecDone Body::execAnalysisCmd(int code, const ExecArgs& a)
{
    Analyzer* p = analyzer;
    switch (code) {
    case CmdCode::AnalyzerShowWindow:
        p->show();
        break;
    case CmdCode::AnalyzerSetLCFStd:
        // The one command here whose outcome is reported: when the panel returns false the line is
        // logged as an error, while the setters below always count as done. The arguments are a
        // whole number, a flag, a number and two texts, in that order.
        return doneIf(p->setLCFStd(a.n(0), a.b(1), a.x(2), a.text(3), a.text(4)));
    case CmdCode::AnalyzerSetLCFMode:
        p->setLCFMode(a.n(0));
        break;
    // The mappings complete the line themselves: at their end, when they could start nothing and
    // when they are stopped.
    case CmdCode::AnalyzerExecLCF:
        // handOn gives the line's completion to the mapping, so the Now returned below no longer
        // completes the line. The interpreter sends its next line only after that completion, so
        // the commands following a mapping in the script wait for it to end.
        startLCF2DAnalysis(a.handOn());
        break;
    case CmdCode::AnalyzerExecElems:
        startElems2DAnalysis(a.handOn());
        break;
    case CmdCode::AnalyzerExecRa:
        startRA2DAnalysis(a.handOn());
        break;
    case CmdCode::AnalyzerSelectImage:
        p->selectImage(a.n(0));
        break;
    case CmdCode::AnalyzerSelectImageType:
        p->setImageType(a.n(0));
        break;
    case CmdCode::AnalyzerSetRaEnergy:
        // RAAreaWork copies its energy and factor when it is built, so a value set later does not
        // change a work object already made.
        p->setRaEnergy(a.x(0));
        break;
    case CmdCode::AnalyzerSetRaFactor:
        p->setRaFactor(a.x(0));
        break;
    case CmdCode::AnalyzerSetFixedScale:
        p->setFixedScale(a.b(0));
        break;
    case CmdCode::AnalyzerSetScaleMax:
        // The common limit goes to both scales; the DMut and Ratio commands below set one at a
        // time, so a script can set the common value first and then override one.
        p->setDMutScaleMax(a.x(0));
        p->setRatioScaleMax(a.x(0));
        break;
    case CmdCode::AnalyzerSetScaleMin:
        p->setDMutScaleMin(a.x(0));
        p->setRatioScaleMin(a.x(0));
        break;
    case CmdCode::AnalyzerSetDMutScaleMax:
        p->setDMutScaleMax(a.x(0));
        break;
    case CmdCode::AnalyzerSetDMutScaleMin:
        p->setDMutScaleMin(a.x(0));
        break;
    case CmdCode::AnalyzerSetRatioScaleMax:
        p->setRatioScaleMax(a.x(0));
        break;
    case CmdCode::AnalyzerSetRatioScaleMin:
        p->setRatioScaleMin(a.x(0));
        break;
    case CmdCode::AnalyzerViewNormalize:
        p->setNormalize(a.b(0));
        break;
    case CmdCode::AnalyzerViewEnergyCorrection:
        p->setEnergyCorrection(a.b(0));
        break;
    case CmdCode::AnalyzerTargetElements:
        // Only the first argument is read, so several elements have to be given within that one
        // argument.
        p->setTargetElements(a.text(0));
        break;
    case CmdCode::AnalyzerSelectAnalysisMode:
        p->setAnalysisMode(a.n(0));
        break;
    case CmdCode::AnalyzerElemsSelectTarget:
        p->selectTargetElem(a.text(0));
        // The panel only takes the selection; showing the result is this window's part and follows
        // it, so that it comes after the new choice.
        showResAnalysis(true);
        break;
    case CmdCode::AnalyzerElemsSelectShow:
        p->selectShowElem(a.text(0));
        showResAnalysis(true);
        break;
    case CmdCode::AnalyzerElemsSetDEVs:
        p->setElemsDE(a.x(0));
        break;
    case CmdCode::AnalyzerElemsSetCorrTh:
        p->setCorTh(a.x(0));
        break;
    case CmdCode::AnalyzerElemsSelectDispMode:
        p->selectElemsImage(a.n(0));
        break;
    case CmdCode::AnalyzerElemsSetUse:
        p->setElemUse(a.text(0), a.b(1));
        break;
    case CmdCode::AnalyzerElemsSortByAN:
        p->setSortByANo(a.b(0));
        break;
    case CmdCode::AnalyzerElemsROI:
        // The element's name comes first, then the two numbers: arguments "Fe 10 20" give 10 and
        // 20 for Fe.
        p->setElemROI(a.text(0), a.x(1), a.x(2));
        break;
    case CmdCode::AnalyzerElemsThdMut:
        p->setElemThreshold(a.text(0), a.x(1));
        break;
    case CmdCode::AnalyzerElemsNoNeg:
        p->setElemNoNeg(a.text(0), a.b(1));
        break;
    // The background values take the second argument; the first is any word.
    case CmdCode::AnalyzerElemsBgDMut:
        // With arguments "bg 0.05" the value is 0.05; a lone "0.05" would be taken as the word and
        // not as the value.
        p->setElemsBackground(Analyzer::ElemsBackground::DMut, a.x(1));
        break;
    case CmdCode::AnalyzerElemsBgDMutR:
        p->setElemsBackground(Analyzer::ElemsBackground::DMutR, a.x(1));
        break;
    case CmdCode::AnalyzerElemsBgDE:
        p->setElemsBackground(Analyzer::ElemsBackground::DE, a.x(1));
        break;
    case CmdCode::AnalyzerElemsBgROI:
        p->setElemsBackground(Analyzer::ElemsBackground::ROI, a.x(1));
        break;
    case CmdCode::AnalyzerElemsBgNROI:
        p->setElemsBackground(Analyzer::ElemsBackground::NROI, a.x(1));
        break;
    default:
        return ExecDone::NotMine;
    }
    return ExecDone::Now;
}
