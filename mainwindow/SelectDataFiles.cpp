/*
 * Connects the file strip's widgets to its signals and passes energy settings on to a separate
 * set-up window. Chosen files leave through filesSelected; frames come back one by one through
 * addFile, which asks eofSetup for the energy and lists the name. Stepping moves the combo box's
 * index, and newImageSelected decides whether others hear of it.
 */
#include "mainwindow/SelectDataFiles.h"

#include "core/Globals.h"
#include "core/TextUtil.h"
#include "mainwindow/EOFSetup.h"

// The connection is handed over as a function because the dialog does not exist yet at this point.
SelectDataFiles::SelectDataFiles(QWidget* parent)
    : QFrame(parent)
    , dialog({ dataRoot, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen,
                 { QStringLiteral("KVDA Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)"), QStringLiteral("Any Files (* *.*)") }, true },
          [this](QFileDialog* d) { connect(d, &QFileDialog::filesSelected, this, &SelectDataFiles::emitFilesSelected); })
{
    setupUi(this);
    newOrAdd.addButton(LoadNewFiles);
    newOrAdd.addButton(AddFiles);
    newOrAdd.setExclusive(true);
    LoadNewFiles->setChecked(true);

    // It has no parent, so Qt does not delete it along with this panel; the destructor has to.
    eofSetup = new EOFSetup;

    connect(Selected, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SelectDataFiles::newImageSelected);
    connect(Select, &QPushButton::clicked, this, [this] { dialog.show(); });
    // The button only emits clear; the list stays filled until clearFiles is called.
    connect(Clear, &QPushButton::clicked, this, &SelectDataFiles::clear);
    connect(EngOfFilesSetup, &QPushButton::clicked, eofSetup, &QWidget::show);
}

SelectDataFiles::~SelectDataFiles()
{
    // Null when there is no dialog to release, hence the test.
    if (QFileDialog* d = dialog.release())
        d->deleteLater();
    eofSetup->deleteLater();
}

double SelectDataFiles::addFile(const QString& name, int i)
{
    const double e = eofSetup->getEnergy(name, i);
    // The first name added to an empty list moves the index from -1 to 0, so newImageSelected runs
    // inside this call, before the caller has the energy.
    Selected->addItem(name);
    updateCount();
    return e;
}

void SelectDataFiles::updateCount() { Count->setText(QString::number(Selected->count())); }

void SelectDataFiles::clearFiles()
{
    Selected->clear();
    updateCount();
}

void SelectDataFiles::prev()
{
    const int idx = Selected->currentIndex();
    // An empty list has index -1 and fails this test, as it does the one in next, where -1 < -1 is
    // false.
    if (idx > 0)
        Selected->setCurrentIndex(idx - 1);
}

void SelectDataFiles::next()
{
    const int idx = Selected->currentIndex();
    if (idx < Selected->count() - 1)
        Selected->setCurrentIndex(idx + 1);
}

void SelectDataFiles::select(int idx)
{
    if (idx >= 0 && idx < Selected->count())
        Selected->setCurrentIndex(idx);
}

void SelectDataFiles::newImageSelected(int i)
{
    if (ShowLatest->isChecked())
        emit currentIndexChanged(i);
}

// The new-or-add choice is read when the files are accepted, not when the dialog was opened.
void SelectDataFiles::emitFilesSelected(const QStringList& files) { emit filesSelected(files, LoadNewFiles->isChecked()); }

void SelectDataFiles::setSkip(int skip) { Skip->setText(QString::number(skip)); }

void SelectDataFiles::setCutF(int cutF) { CutFirst->setText(QString::number(cutF)); }

void SelectDataFiles::setCutL(int cutL) { CutLast->setText(QString::number(cutL)); }

void SelectDataFiles::setShowLatest(bool f) { ShowLatest->setChecked(f); }

// The energy sources and the "Even in" pair are exclusive groups with one button always checked,
// so a false leaves the choice as it is.
void SelectDataFiles::setEngByName(bool f)
{
    if (f)
        eofSetup->FromFileName->setChecked(true);
}

void SelectDataFiles::setEngByCalc(bool f)
{
    if (f)
        eofSetup->FromFileNum->setChecked(true);
}

void SelectDataFiles::setEngCalcStart(double v)
{
    // The text goes in first: newStart is passed no value, so the field must already hold it. The
    // next three setters keep this order.
    eofSetup->Start->setText(numberText(v));
    eofSetup->newStart();
}

void SelectDataFiles::setEngCalcDelta(double v)
{
    eofSetup->Delta->setText(numberText(v));
    eofSetup->newDelta();
}

void SelectDataFiles::setEngCalcEnd(double v)
{
    eofSetup->End->setText(numberText(v));
    eofSetup->newEnd();
}

void SelectDataFiles::setEngCalcNum(int n)
{
    eofSetup->NumOfPoints->setText(QString::number(n));
    eofSetup->newNumOfPoints();
}

void SelectDataFiles::setEvenInEng(bool f)
{
    if (f)
        eofSetup->EvenInEnergy->setChecked(true);
}

void SelectDataFiles::setEvenInDeg(bool f)
{
    if (f)
        eofSetup->EvenInAngle->setChecked(true);
}

void SelectDataFiles::setDispUnit(int idx)
{
    if (idx < eofSetup->DisplayUnit->count())
        eofSetup->DisplayUnit->setCurrentIndex(idx);
}

void SelectDataFiles::setEngByNameRegExp(const QString& pattern)
{
    // The pattern alone: Factor and PatternList keep what they hold.
    eofSetup->Pattern->setText(pattern);
}

void SelectDataFiles::setEngByNameFactor(double factor) { eofSetup->Factor->setText(numberText(factor)); }

bool SelectDataFiles::setEngByRef(const QString& fname)
{
    // The source is switched before the file is tried, so after a failure the reference source
    // stays chosen and the path stays visible. An empty name leaves the source alone.
    if (!fname.isEmpty())
        eofSetup->FromRefFile->setChecked(true);
    eofSetup->RefFilePath->setText(fname);
    return fname.isEmpty() || eofSetup->refFileSelected(fname);
}
