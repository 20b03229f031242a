#ifndef BATCH_EXECCMD_H
#define BATCH_EXECCMD_H

// The batch executor's command groups (batch/BodyExecCmd*.cpp) and the argument conversions they
// share. Only the executor includes this.

#include "batch/CmdLine.h"
#include "core/Completion.h"

#include <QString>

#include <cmath>
#include <utility>

// The converted arguments of one line, counted from 0 after the command word, and the line's
// completion.
class ExecArgs {
public:
    ExecArgs(const CmdLine& line, Completion& completion)
        : cmd(line)
        , done(completion)
    {
    }

    const CmdLine& cmd;

    // For a command that starts asynchronous work: the line's completion, which that work answers
    // (or, dropped, nothing ever does); the executor then answers nothing itself.
    Completion handOn() const { return std::exchange(done, Completion()); }

    QString text(int i) const { return cmd.arg(i); }
    // Decimal; 0 for text that is no integer (also one out of the int range).
    int n(int i) const
    {
        bool ok = false;
        const int v = text(i).toInt(&ok, 10);
        return ok ? v : 0;
    }
    // 0 for text that is no number; "nan" and "inf" read as numbers but are none.
    double x(int i) const
    {
        bool ok = false;
        const double v = text(i).toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    }
    // Only the number 1 is yes: 0, 2, a word and a missing argument are no.
    bool b(int i) const { return n(i) == 1; }

private:
    Completion& done;
};

// What a group made of a line. A command that handed its completion on is answered by what it
// started, whatever it returns.
enum class ExecDone {
    NotMine, // the code belongs to another group
    Now, // done when the call returned
    NoTarget, // what the command drives is not part of this build: reported as an error line
    Failed, // the file was not read or written: reported as an error line, the run goes on
};

// Command codes, as the command table numbers them.
namespace CmdCode {
enum : int {
    ClearI1Files = 0,
    ClearI0Files = 1,
    SetI1EnergyPattern = 2,
    SetI0EnergyPattern = 3,
    LoadI1Files = 4,
    LoadI0Files = 5,
    LoadI1FilesOfPattern = 6,
    LoadI0FilesOfPattern = 7,
    FirstPanelField = 8, // cut_f_i0; from here on pairs of (i0, i1) up to eng_by_ref_i1
    LastPanelField = 39,
    SetFluoType = 40,
    SetBandW = 41,
    SetBandH = 42,
    SelectDispImage = 43,
    SeekImage = 44,
    SaveImage = 45,
    SaveImageWNum = 46,
    SaveAllImages = 47,
    SaveData = 48,
    SaveDataAsTiff = 49,
    MovePosition = 50,
    SaveSpectra = 51,
    SelectRegion = 52,
    ScaleReset = 53,
    ZoomIn = 54,
    KurvexNormalize = 55,
    KurvexEnergyCorrection = 56,
    AnalyzerShowWindow = 57,
    AnalyzerSetLCFStd = 58,
    AnalyzerSetLCFMode = 59,
    AnalyzerExecLCF = 60,
    AnalyzerSelectImage = 61,
    AnalyzerSelectImageType = 62,
    AnalyzerSetRaEnergy = 63,
    AnalyzerSetRaFactor = 64,
    AnalyzerExecRa = 65,
    AnalyzerSetFixedScale = 66,
    AnalyzerSetScaleMax = 67,
    AnalyzerSetScaleMin = 68,
    AnalyzerSetDMutScaleMax = 69,
    AnalyzerSetDMutScaleMin = 70,
    AnalyzerSetRatioScaleMax = 71,
    AnalyzerSetRatioScaleMin = 72,
    AnalyzerViewNormalize = 73,
    AnalyzerViewEnergyCorrection = 74,
    AnalyzerTargetElements = 75,
    AnalyzerSelectAnalysisMode = 76,
    AnalyzerElemsSelectTarget = 77,
    AnalyzerElemsSelectShow = 78,
    AnalyzerElemsSetDEVs = 79,
    AnalyzerElemsSetCorrTh = 80,
    AnalyzerElemsSelectDispMode = 81,
    AnalyzerElemsSetUse = 82,
    AnalyzerElemsSortByAN = 83,
    AnalyzerElemsROI = 84,
    AnalyzerElemsThdMut = 85,
    AnalyzerElemsNoNeg = 86,
    AnalyzerElemsBgDMut = 87,
    AnalyzerElemsBgDMutR = 88,
    AnalyzerElemsBgDE = 89,
    AnalyzerElemsBgROI = 90,
    AnalyzerElemsBgNROI = 91,
    AnalyzerExecElems = 92,
    CalibShowWindow = 93,
    CalibLoadStd = 94,
    CalibSetEdgeEV = 95,
    CalibExec = 96,
    CalibLoadMap = 97,
    CalibClearMap = 98,
    CalibSaveMap = 99,
    SaveCfgShowWindow = 100,
    SaveCfgSaveAsTiff = 101,
    SaveCfgSaveAsText = 102,
    SaveCfgTiffFixScale = 103,
    SaveCfgTiffScaleMin = 104,
    SaveCfgTiffScaleMax = 105,
    SaveCfgTiffAsAnalyzed = 106,
    SaveCfgTextAsCSV = 107,
    SaveCfgTextAsSSV = 108,
    SaveCfgTextAsXYZ = 109,
    SaveCfgTextAsVals = 110,
    Quit = 111,
};
}

// Now when ok, Failed otherwise.
inline ExecDone doneIf(bool ok) { return ok ? ExecDone::Now : ExecDone::Failed; }

#endif
