// The main window's savers: screenshots with the colour bar, result-map images, the current result
// map as 16-bit TIFF or text, the constant flat and dark images, and the per-block spectra files.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/AreaEngine.h"
#include "analysis/BlockSpectraWork.h"
#include "analysis/EnergyShiftGrid.h"
#include "analysis/LCFReference.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "mainwindow/BlockSpectraFile.h"
#include "mainwindow/BlockSpectraRun.h"
#include "mainwindow/MapSave.h"
#include "mainwindow/SaveDataCfg.h"
#include "widgets/ColorBar.h"
#include "widgets/XafsFileSelect.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString anyFiles = QStringLiteral("Any Files (* *.*)");

// {dir}/{base}-{ext}.{suffix} of fname's absolute directory and complete base name, whatever fname's
// own suffix. One-pass substitution, so a "%" in the base name cannot take the number.
QString mapFileName(const QString& fname, int ext, const QString& suffix)
{
    const QFileInfo fi(fname);
    if (namesDirectory(fname))
        return fi.absoluteFilePath(); // refused by the writer, as fileNameWithTag's
    return fi.absoluteDir().absoluteFilePath(QStringLiteral("%1-%2.%3").arg(fi.completeBaseName(), QString::number(ext), suffix));
}

bool saveColorBar(const ColorBar* bar, const QString& name)
{
    if (bar == nullptr)
        return false;
    if (!saveImageFile(bar->bar.toImage(), name)) {
        qDebug() << "Can't open" << name;
        return false;
    }
    return true;
}

} // namespace

void Body::setupSaveDialogs()
{
    const auto form = [](const QStringList& filters) -> LazyFileDialog::Form { return { dataRoot, QFileDialog::AnyFile, QFileDialog::AcceptSave, filters }; };
    imageSaveDialog.define(form({ QStringLiteral("Image File (*.png)"), anyFiles }), LazyFileDialog::toSlot(this, &Body::saveImage));
    dataSaveDialog.define(form({}), LazyFileDialog::toSlot(this, &Body::saveData));
    spectraSaveDialog.define(form({ QStringLiteral("XAFS Spectra (*.dat)"), anyFiles }), LazyFileDialog::toSlot(this, &Body::saveEachSpectrum));
    saveDataCfg = new SaveDataCfg(nullptr);
    connect(SaveImage, &QPushButton::clicked, this, [this] { imageSaveDialog.show(); });
    connect(SaveDataCfgB, &QPushButton::clicked, saveDataCfg, &QWidget::show);
    connect(SaveData, &QPushButton::clicked, this, &Body::showSaveDataDialog);
    connect(SaveFlatDark, &QPushButton::clicked, this, &Body::saveFlatDark);
}

void Body::setupSpectraDialog()
{
    // A second press while a save runs stops it.
    connect(SaveEachSpectrum, &QPushButton::clicked, this, [this] {
        if (!stopRunOf(BlockSpectraRun::staticMetaObject, Completion()))
            spectraSaveDialog.show();
    });
}

QVector<RefRowMaps> Body::refRowMaps() const
{
    QVector<RefRowMaps> rows;
    if (analyzer == nullptr)
        return rows;
    for (const LCFReference* ref : qAsConst(analyzer->lcfRefs)) {
        RefRowMaps row;
        // The same test a fit applies: a row takes part when it is ticked and names a file.
        row.inUse = ref->XFS->Use->isChecked() && ref->XFS->fileChosen;
        row.maps = QVector<Analyzed2DRes*>(ref->maps.cbegin(), ref->maps.cend());
        rows.append(row);
    }
    return rows;
}

int Body::shownRefRow() const
{
    if (analyzer != nullptr)
        for (int i = 0; i < analyzer->lcfRefs.count(); i++)
            if (analyzer->lcfRefs[i]->Show->isChecked())
                return i;
    return 0;
}

bool Body::saveImage(QString fname)
{
    // Nothing shown gives a null image, which is not saved; the colour bar is written all the same.
    const QImage shot = dispA->visibleImage();
    // The legend of the image saved, not the one last painted: a display just switched to another
    // image paints its scale only with its next repaint.
    dispA->showScaleOnBar();
    bool ok = !shot.isNull();
    if (ok && !saveImageFile(shot, fname)) {
        qDebug() << "Can't open" << fname;
        ok = false;
    }
    return saveColorBar(CBar, fileNameWithTag(fname, QStringLiteral("cBar"))) && ok;
}

bool Body::saveImageWNum(QString fname, QString num) { return saveImage(fileNameWithTag(fname, num)); }

bool Body::saveAllImages(QString fname) { return saveRefMapImages(fname, refRowMaps(), analyzer ? analyzer->mapsPerRef : 0); }

void Body::showSaveDataDialog()
{
    const QString first = saveDataCfg->SaveAsTiff->isChecked() ? QStringLiteral("Tiff File (*.tif)") : QStringLiteral("Data File (*.dat)");
    dataSaveDialog->setNameFilters({ first, anyFiles });
    dataSaveDialog->show();
}

bool Body::saveData(QString fname)
{
    const int r = shownRefRow();
    if (saveDataCfg->SaveAsTiff->isChecked()) {
        qDebug() << "selected tiff";
        const bool ok = saveDataAsTiff(fname, r);
        // The legend of the map saved, whatever the display shows or painted last.
        Analyzed2DRes* m = currentResultMap();
        if (m != nullptr && m->data != nullptr)
            m->updateColorBar();
        // {base}-{r}--cBar.{suffix}: the tag "-cBar" after the tag r.
        const bool barSaved = saveColorBar(CBar, fileNameWithTag(fileNameWithTag(fname, QString::number(r)), QStringLiteral("-cBar")));
        dispA->showScaleOnBar(); // the bar shows what the display shows again
        return barSaved && ok;
    }
    qDebug() << "selected text";
    return saveDataAsText(fname, r);
}

bool Body::saveDataAsTiff(QString fname, int ext)
{
    const QString name = mapFileName(fname, ext, QStringLiteral("tif"));
    qDebug() << "saveDataAsTiff";
    Analyzed2DRes* m = currentResultMap();
    if (m == nullptr)
        return false;
    const SaveDataCfg* c = saveDataCfg;
    return saveMapAsTiff(
        *m, name, c->TiffFixedScale->isChecked(), c->TiffScaleMin->text().toDouble(), c->TiffScaleMax->text().toDouble(), c->TiffAsAnalyzed->isChecked());
}

bool Body::saveDataAsText(QString fname, int ext)
{
    const QString name = mapFileName(fname, ext, QStringLiteral("dat"));
    Analyzed2DRes* m = currentResultMap();
    if (m == nullptr)
        return false;
    return saveMapAsText(*m, name, saveDataCfg->DataCommaSeparated->isChecked(), saveDataCfg->DataXYVal->isChecked());
}

bool Body::saveFlatDark()
{
    // Before any I1 frame the images have no size: nothing to write.
    if (imgWidth <= 0 || imgHeight <= 0)
        return false;
    TiffWriter w;
    bool ok = true;
    // Relative names: the working directory, not the data directory.
    if (!w.writeOnes(QStringLiteral("flat.dat"), imgWidth, imgHeight)) {
        qDebug() << "Can't open" << QDir::current().absoluteFilePath(QStringLiteral("flat.dat"));
        ok = false;
    }
    if (!w.writeZeros(QStringLiteral("dark.dat"), imgWidth, imgHeight)) {
        qDebug() << "Can't open" << QDir::current().absoluteFilePath(QStringLiteral("dark.dat"));
        ok = false;
    }
    return ok;
}

bool Body::saveEachSpectrum(QString fname)
{
    if (SaveAsNormalizedXAFS->isChecked())
        return saveEachNormalizedXafsSpectrum(fname);
    if (SaveAsRawXAFS->isChecked())
        return saveEachRawXafsSpectrum(fname);
    if (SaveAsRaw->isChecked())
        return saveEachRawSpectrum(fname);
    return false;
}

bool Body::saveEachNormalizedXafsSpectrum(QString fname, Completion done) { return saveBlockSpectra(fname, BlockSpectrum::Normalized, done); }

bool Body::saveEachRawXafsSpectrum(QString fname, Completion done) { return saveBlockSpectra(fname, BlockSpectrum::RawXafs, done); }

bool Body::saveEachRawSpectrum(QString fname, Completion done) { return saveBlockSpectra(fname, BlockSpectrum::RawI1, done); }

bool Body::saveBlockSpectra(const QString& fname, BlockSpectrum kind, Completion done)
{
    ScanIter s;
    if (refuseRun("per-block spectra save", done))
        return false;
    if (!setupScanArea(s)) {
        done.fire(Completion::End::Failed);
        return false;
    }
    static const char* const titles[] = { "# Orvane Save Normalized Xafs Spectra 1.0", "# Orvane Save Raw Xafs Spectra 1.0", "# Orvane Save Raw Spectra 1.0" };
    const EnergyShiftGrid shifts(eShiftMap);
    auto file = std::make_unique<BlockSpectraFile>(fileNameWithSuffix(fname, QStringLiteral("dat")), s, kind != BlockSpectrum::RawI1, shifts);
    if (!file->open(titles[static_cast<int>(kind)])) {
        done.fire(Completion::End::Failed);
        return false;
    }
    using SpectraKind = BlockSpectraWork::Kind;
    const SpectraKind spectraKind = kind == BlockSpectrum::RawI1 ? SpectraKind::RawI1
        : kind == BlockSpectrum::RawXafs                         ? SpectraKind::RawXafs
                                                                 : SpectraKind::PostBasedLocal;
    auto* r = new BlockSpectraRun(this);
    adoptRun(r);
    // The end of a save that was not stopped tells whether the file was replaced.
    const Completion saved([this, done](Completion::End how) {
        if (how == Completion::End::Done || how == Completion::End::Failed)
            emit blockSpectraSaved(how == Completion::End::Done);
        done.fire(how);
    });
    r->start(s, std::move(file), std::make_shared<BlockSpectraWork>(blockStack(), shifts, targetVictoreen(), spectraKind), saved);
    return true;
}
