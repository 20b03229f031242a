// Batch commands of the display and of saving: the measuring mode and block size, the shown stack,
// map and frame, the cursor, the selected area and zoom, the spectrum plot's switches, and saves.
#include "mainwindow/Body.h"

#include "batch/ExecCmd.h"
#include "core/HalfWidth.h"
#include "widgets/Kurvex.h"

#include <QAbstractButton>

ExecDone Body::execDisplayCmd(int code, const ExecArgs& a)
{
    switch (code) {
    case CmdCode::SetFluoType:
        FluoType->setChecked(a.b(0));
        return ExecDone::Now;
    // Read as the fields are, so that the blocks are those of the same text typed.
    case CmdCode::SetBandW:
        HWidth->setText(QString::number(HalfWidth::parse(a.text(0))));
        return ExecDone::Now;
    case CmdCode::SetBandH:
        VWidth->setText(QString::number(HalfWidth::parse(a.text(0))));
        return ExecDone::Now;
    case CmdCode::SelectDispImage:
        if (QAbstractButton* button = viewModeGroup.button(a.n(0)))
            button->setChecked(true);
        return ExecDone::Now;
    case CmdCode::SeekImage:
        seekImage(a.n(0));
        return ExecDone::Now;
    case CmdCode::MovePosition:
        dispA->setRealMousePos(a.n(0), a.n(1));
        return ExecDone::Now;
    case CmdCode::SelectRegion:
        dispA->setSelectedArea(a.n(0), a.n(1), a.n(2), a.n(3));
        return ExecDone::Now;
    case CmdCode::ScaleReset:
        dispA->resetImageViewWindow();
        return ExecDone::Now;
    case CmdCode::ZoomIn:
        dispA->setViewWAsSelectedArea();
        return ExecDone::Now;
    case CmdCode::KurvexNormalize:
        spectrumPlot->setNormalize(a.b(0));
        return ExecDone::Now;
    case CmdCode::KurvexEnergyCorrection:
        spectrumPlot->setEnergyCorrection(a.b(0));
        return ExecDone::Now;
    // A file not written is reported, so that an unattended run does not pass it over.
    case CmdCode::SaveSpectra:
        return doneIf(spectrumPlot->saveData(a.text(0)));
    case CmdCode::SaveImage:
        return doneIf(saveImage(a.text(0)));
    case CmdCode::SaveImageWNum:
        return doneIf(saveImageWNum(a.text(0), a.text(1)));
    case CmdCode::SaveAllImages:
        return doneIf(saveAllImages(a.text(0)));
    case CmdCode::SaveData:
        return doneIf(saveData(a.text(0)));
    case CmdCode::SaveDataAsTiff:
        return doneIf(saveDataAsTiff(a.text(0), shownRefRow()));
    default:
        return ExecDone::NotMine;
    }
}
