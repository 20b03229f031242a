/*
 * Keeps one standard spectrum and its fit, and turns button presses into signals. A chosen file,
 * or one named through loadStd, ends in newFile, which swaps in the new spectrum, fits it, writes
 * its edge energy into the field and only then emits newStdFileLoaded. A change of the background
 * choice fits the held spectrum again and emits the same signal. The edge energy exists here only
 * as the field's text, which getEdgeEV parses at each call.
 */
#include "mainwindow/CalibCtrl.h"

#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <cmath>

namespace {

struct Crystal {
    const char* name;
    double d; // lattice-plane spacing, Angstrom
};

// The first row is the crystal the panel starts with, because the constructor selects index 0.
const Crystal crystals[] = {
    { "Si(111)", 3.1355316 },
    { "Si(311)", 1.637478 },
    { "Si(333)", 1.0451772 },
    { "Ge(111)", 3.2663822 },
    { "Ge(333)", 1.0887941 },
};

LazyFileDialog::Form mapDialogForm(QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    return { dataRoot, mode, accept, { QStringLiteral("Energy Distribution Map File (*.emp)"), QStringLiteral("Any Files (* *.*)") } };
}

} // namespace

CalibCtrl::CalibCtrl(QWidget* parent)
    : QFrame(parent)
    , loadDialog(mapDialogForm(QFileDialog::ExistingFile, QFileDialog::AcceptOpen), LazyFileDialog::toSlot(this, &CalibCtrl::loadEMap))
    , saveDialog(mapDialogForm(QFileDialog::AnyFile, QFileDialog::AcceptSave), LazyFileDialog::toSlot(this, &CalibCtrl::saveEMap))
{
    setupUi(this);
    SelectStd->Select->setText(tr("Select Std."));
    // The spacing travels as the item's data, so getD reads it from the selected entry without a
    // lookup by name.
    for (const Crystal& c : crystals)
        SelCrystal->addItem(QString::fromLatin1(c.name), c.d);
    SelCrystal->setCurrentIndex(0);

    connect(LoadMap, &QPushButton::clicked, this, [this] { loadDialog.show(); });
    connect(SaveMap, &QPushButton::clicked, this, [this] { saveDialog.show(); });
    connect(SelectStd, &XafsFileSelect::newFile, this, &CalibCtrl::newFile);
    connect(ExecCalib, &QPushButton::clicked, this, &CalibCtrl::execCalibration);
    connect(StdBGVictreen, &QRadioButton::toggled, this, &CalibCtrl::stdBGToggled);
    connect(ClearMap, &QPushButton::clicked, this, &CalibCtrl::clearMap);
}

CalibCtrl::~CalibCtrl() { delete stdSpectrum; }

// The file is read into a spectrum of its own first: a file that cannot be read leaves the panel with
// the standard the main window already holds, so a later re-fit cannot hand it an empty one.
void CalibCtrl::newFile(const QString& fname)
{
    auto* read = new XafsSpectrum;
    lastStdRead = read->readFile(fname);
    if (!lastStdRead) {
        delete read;
        SelectStd->clear();
        return;
    }
    delete stdSpectrum;
    stdSpectrum = read;
    stdSpectrum->victoreen = StdBGVictreen->isChecked();
    stdSpectrum->analyzeIfData(stdSpectrum->victoreen);
    // Six significant digits are kept, so an e0 of 8980.476 comes back from getEdgeEV as 8980.48.
    EdgeEeV->setText(QString::number(stdSpectrum->e0, 'g', 6));
    emit newStdFileLoaded();
}

// The edge field is left alone here, so an edge energy typed by hand survives a change of
// background.
void CalibCtrl::stdBGToggled(bool)
{
    if (!stdSpectrum)
        return;
    stdSpectrum->victoreen = StdBGVictreen->isChecked();
    stdSpectrum->analyzeIfData(stdSpectrum->victoreen);
    emit newStdFileLoaded();
}

bool CalibCtrl::loadStd(const QString& fname)
{
    // Cleared first because newFile sets it while load runs; a load that never reaches newFile
    // therefore answers false. This needs the newFile signal to be handled before load returns.
    lastStdRead = false;
    SelectStd->load(fname);
    return lastStdRead;
}

void CalibCtrl::setEdgeEV(const QString& eV) { EdgeEeV->setText(eV); }

void CalibCtrl::loadEShiftMap(const QString& fname) { emit loadEMap(fname); }

double CalibCtrl::getD() const { return SelCrystal->currentData().toDouble(); }

QString CalibCtrl::getCrystal() const { return SelCrystal->currentText(); }

// "inf" and "nan" parse as numbers but are no energy.
double CalibCtrl::getEdgeEV() const
{
    const double e = EdgeEeV->text().toDouble();
    return std::isfinite(e) ? e : 0.0;
}
