#include "widgets/XafsFileSelect.h"

#include "core/Globals.h"

XafsFileSelect::XafsFileSelect(QWidget* parent)
    : QFrame(parent)
    , fileChosen(false)
    , dialog({ dataRoot, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, { QStringLiteral("XAFS Data File (*.dat)"), QStringLiteral("Any Files (* *.*)") },
                 true },
          LazyFileDialog::toSlot(this, &XafsFileSelect::fileSelected))
{
    setupUi(this);
    Use->setChecked(true);
    Use->hide();

    connect(Select, &QPushButton::clicked, this, [this] { dialog.show(); });
    connect(Use, &QCheckBox::toggled, this, &XafsFileSelect::changedUse);
    connect(Clear, &QPushButton::clicked, this, &XafsFileSelect::clearChoice);
}

void XafsFileSelect::fileSelected(const QString& fname)
{
    fileChosen = true;
    Selected->setText(fname);
    emit newFile(fname);
}

void XafsFileSelect::load(const QString& fname) { fileSelected(fname); }

void XafsFileSelect::setUse(bool f) { Use->setChecked(f); }

void XafsFileSelect::showUse(bool f) { Use->setVisible(f); }

void XafsFileSelect::clear() { Selected->setText(QString()); }

// A row that the user has emptied shows no file, so it must not keep counting as chosen either:
// otherwise a reference that looks removed would still take part in every fit.
void XafsFileSelect::clearChoice()
{
    clear();
    fileChosen = false;
}
