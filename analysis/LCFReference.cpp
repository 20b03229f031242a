/*
 * Keeps a reference spectrum in step with its row of widgets. A chosen file is read into a
 * temporary, which replaces the held spectrum only on success and is then analysed. Editing DeltaE
 * moves the shift without a new analysis, so analysedShift keeps the value the last one ran with.
 */
#include "analysis/LCFReference.h"

#include "core/Analyzed2DRes.h"

#include <QDebug>

LCFReference::LCFReference(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    maps << new Analyzed2DRes(QStringLiteral("LCF Ref 1")) << new Analyzed2DRes(QStringLiteral("LCF Ref 2"));
    XFS->showUse(true);

    shifted = true;
    editedDeltaE();
    ratio = 0;

    connect(XFS, &XafsFileSelect::newFile, this, &LCFReference::newFile);
    connect(XFS, &XafsFileSelect::changedUse, this, &LCFReference::changedUse);
    connect(DeltaE, &QLineEdit::editingFinished, this, &LCFReference::editedDeltaE);
    connect(IsVictreen, &QCheckBox::toggled, this, &LCFReference::toggledIsVictreen);
}

LCFReference::~LCFReference()
{
    qDeleteAll(maps);
    maps.clear();
}

void LCFReference::newFile(QString fname)
{
    // A reference file comes from outside: one that cannot be read (or holds no point) must not
    // replace the loaded reference, nor leave the chooser naming a file the row does not hold.
    XafsSpectrum read;
    // The assignment further down replaces the whole spectrum part, so the row's settings must
    // travel with the new one.
    read.shifted = true;
    read.shift = shift;
    read.eCorr = eCorr;
    read.use = use;
    lastRead = read.readFile(fname) && read.size() > 0;
    if (!lastRead) {
        qDebug() << "Can not read reference spectrum" << fname;
        XFS->Selected->setText(loadedFile);
        XFS->fileChosen = !loadedFile.isEmpty();
        return;
    }
    static_cast<XafsSpectrum&>(*this) = read;
    loadedFile = fname;
    analyzeIfData(IsVictreen->isChecked());
    analysedShift = shift;
    DMut->setText(QString::number(jump, 'g', 6));
    MidE->setText(QString::number(e0, 'g', 6));
    emit newFileSelected();
}

void LCFReference::changedUse(bool f) { use = f; }

void LCFReference::editedDeltaE()
{
    const double v = DeltaE->text().toDouble();
    shift = v;
    eCorr = v;
    emit newDeltaE();
}

void LCFReference::toggledIsVictreen(bool)
{
    analyzeIfData(IsVictreen->isChecked());
    analysedShift = shift;
}

bool LCFReference::setStd(bool f, double dE, QString fname, QString isVic)
{
    // Empty text, VIC in any case or a positive integer such as 1 means on; 0 or other words mean
    // off, as toInt gives 0 for them.
    bool vic = isVic.isEmpty() || isVic.toUpper() == QLatin1String("VIC");
    if (!vic)
        vic = isVic.toInt() > 0;
    IsVictreen->setChecked(vic);
    // Cleared first, so that true can only come from a newFile() run during this call.
    lastRead = false;
    XFS->load(fname);
    XFS->setUse(f);
    use = f;
    // QLineEdit::setText does not emit editingFinished, so editedDeltaE() will not store the
    // shift, and newDeltaE is not emitted.
    shift = dE;
    eCorr = dE;
    DeltaE->setText(QString::number(dE, 'g', 6));
    return lastRead;
}

void LCFReference::setRatio(double f)
{
    ratio = f;
    R->setText(QString::asprintf("%5.2f", f * 100));
}

void LCFReference::setMut(double a) { T->setText(QString::number(a, 'g', 6)); }
