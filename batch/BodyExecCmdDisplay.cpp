// Batch commands of the display and of saving: the measuring mode and block size, the shown stack,
// map and frame, the cursor, the selected area and zoom, the spectrum plot's switches, and saves.
#include "mainwindow/Body.h"

#include "batch/ExecCmd.h"
#include "widgets/Kurvex.h"

#include <QAbstractButton>

ExecDone execDisplayCmd(Body& body, int code, const ExecArgs& a)
{
    switch (code) {
    case CmdCode::SetFluoType:
        body.FluoType->setChecked(a.b(0));
        return ExecDone::Now;
    case CmdCode::SetBandW:
        body.HWidth->setText(QString::number(a.n(0)));
        return ExecDone::Now;
    case CmdCode::SetBandH:
        body.VWidth->setText(QString::number(a.n(0)));
        return ExecDone::Now;
    case CmdCode::SelectDispImage:
        if (QAbstractButton* button = body.viewModeGroup.button(a.n(0)))
            button->setChecked(true);
        return ExecDone::Now;
    case CmdCode::SeekImage:
        body.seekImage(a.n(0));
        return ExecDone::Now;
    case CmdCode::MovePosition:
        body.dispA->setRealMousePos(a.n(0), a.n(1));
        return ExecDone::Now;
    case CmdCode::SelectRegion:
        body.dispA->setSelectedArea(a.n(0), a.n(1), a.n(2), a.n(3));
        return ExecDone::Now;
    case CmdCode::ScaleReset:
        body.dispA->resetImageViewWindow();
        return ExecDone::Now;
    case CmdCode::ZoomIn:
        body.dispA->setViewWAsSelectedArea();
        return ExecDone::Now;
    case CmdCode::KurvexNormalize:
        body.spectrumPlot->setNormalize(a.b(0));
        return ExecDone::Now;
    case CmdCode::KurvexEnergyCorrection:
        body.spectrumPlot->setEnergyCorrection(a.b(0));
        return ExecDone::Now;
    case CmdCode::SaveSpectra:
        body.spectrumPlot->saveData(a.text(0));
        return ExecDone::Now;
    // The savers of the display, the result maps and the reference rows' images are not part
    // of this build yet.
    case CmdCode::SaveImage:
    case CmdCode::SaveImageWNum:
    case CmdCode::SaveAllImages:
    case CmdCode::SaveData:
    case CmdCode::SaveDataAsTiff:
        return ExecDone::NoTarget;
    default:
        return ExecDone::NotMine;
    }
}
