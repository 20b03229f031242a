// The main window's savers: screenshots with the colour bar, result-map images, the current result
// map as 16-bit TIFF or text, the constant flat and dark images, and the per-block spectra files.
#include "mainwindow/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/AreaEngine.h"
#include "analysis/BlockSpectraWork.h"
#include "analysis/LCFReference.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/SafeSave.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "mainwindow/MapSave.h"
#include "mainwindow/SaveDataCfg.h"
#include "mainwindow/XafsFileSelect.h"
#include "widgets/ColorBar.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString anyFiles = QStringLiteral("Any Files (* *.*)");

// {dir}/{base}-{ext}.{suffix} of fname's absolute directory and complete base name, whatever fname's
// own suffix. One-pass substitution, so a "%" in the base name cannot take the number.
QString mapFileName(const QString& fname, int ext, const QString& suffix)
{
    const QFileInfo fi(fname);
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
    connect(SaveEachSpectrum, &QPushButton::clicked, this, [this] { spectraSaveDialog.show(); });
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
        // {base}-{r}--cBar.{suffix}: the tag "-cBar" after the tag r.
        return saveColorBar(CBar, fileNameWithTag(fileNameWithTag(fname, QString::number(r)), QStringLiteral("-cBar"))) && ok;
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

bool Body::saveEachNormalizedXafsSpectrum(QString fname) { return saveBlockSpectra(fname, BlockSpectrum::Normalized); }

bool Body::saveEachRawXafsSpectrum(QString fname) { return saveBlockSpectra(fname, BlockSpectrum::RawXafs); }

bool Body::saveEachRawSpectrum(QString fname) { return saveBlockSpectra(fname, BlockSpectrum::RawI1); }

bool Body::saveBlockSpectra(const QString& fname, BlockSpectrum kind)
{
    ScanIter s;
    if (!setupScanArea(s))
        return false;
    const QString name = fileNameWithSuffix(fname, QStringLiteral("dat"));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << name;
        return false;
    }
    QTextStream out(&file);
    switch (kind) {
    case BlockSpectrum::Normalized:
        out << "# Orvane Save Normalized Xafs Spectra 1.0\n";
        break;
    case BlockSpectrum::RawXafs:
        out << "# Orvane Save Raw Xafs Spectra 1.0\n";
        break;
    case BlockSpectrum::RawI1:
        out << "# Orvane Save Raw Spectra 1.0\n";
        break;
    }
    out << "# X-Range (x0, x1), steps : " << s.x0 << ' ' << s.x1 << ' ' << blocksAcross(s) << '\n';
    out << "# Y-Range (y0, y1), steps : " << s.y0 << ' ' << s.y1 << ' ' << blocksDown(s) << '\n';
    out << "# Full Width, Height      : " << s.W << ' ' << s.H << '\n';
    out << "# Bin Half Width, Height  : " << s.xw << ' ' << s.yw << '\n';
    out << "# Step dX, dY             : " << s.xstep << ' ' << s.ystep << '\n';
    out << "# End of Header\n";

    // The block spectra are computed on the pool a few rows ahead of the writer; the text is
    // written in walk order as before.
    using SpectraKind = BlockSpectraWork::Kind;
    const SpectraKind spectraKind = kind == BlockSpectrum::RawI1 ? SpectraKind::RawI1
        : kind == BlockSpectrum::RawXafs                         ? SpectraKind::RawXafs
                                                                 : SpectraKind::PostBasedLocal;
    const BlockSpectraWork work(blockStack(), EnergyShiftGrid(eShiftMap), targetVictoreen(), spectraKind);
    const int per = work.outputs();
    constexpr int rowsAhead = 16;
    QVector<QVector<double>> rows;
    int row = -1;
    int block = 0;
    bool newRow = true;
    do {
        if (newRow) {
            qDebug() << "Save Xafs Spectra : Progress" << double(s.cy - s.y0) / double(s.y1 - s.y0) * 100;
            ++row;
            block = 0;
            if (row % rowsAhead == 0)
                rows = AreaEngine::runRows(s, work, row, rowsAhead);
        }
        const double* v = rows[row % rowsAhead].constData() + per * block++;
        const int points = static_cast<int>(v[0]);
        if (kind == BlockSpectrum::RawI1) {
            out << QStringLiteral("%1 %2").arg(s.cx).arg(s.cy);
            for (int i = 0; i < points; i++)
                out << ' ' << v[1 + 2 * i] << ' ' << v[2 + 2 * i];
        } else {
            // Energies are written as measured; the correction travels beside them.
            const double dE = eShiftMap.valueAt(s.cx, s.cy);
            out << QStringLiteral("%1 %2 %3").arg(s.cx).arg(s.cy).arg(dE, 0, 'g', 6);
            for (int i = 0; i < points; i++)
                out << ' ' << v[1 + 2 * i] << ' ' << v[2 + 2 * i];
        }
        out << '\n';
    } while (s.next(&newRow));

    // A full disk shows only when the buffers are handed to the file system.
    if (!commitTextSave(file, out)) {
        qDebug() << "Can't write" << name;
        return false;
    }
    return true;
}
