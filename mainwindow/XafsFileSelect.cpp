#include "mainwindow/XafsFileSelect.h"

#include "core/Globals.h"

#include <QFileDialog>

XafsFileSelect::XafsFileSelect(QWidget* parent)
    : QFrame(parent)
    , fileChosen(false)
{
    setupUi(this);
    Use->setChecked(true);
    Use->hide();

    dialog = new QFileDialog;
    dialog->setWindowTitle(QString());
    dialog->setDirectory(dataRoot);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({ QStringLiteral("XAFS Data File (*.dat)"), QStringLiteral("Any Files (* *.*)") });

    connect(Select, &QPushButton::clicked, dialog, &QWidget::show);
    connect(dialog, &QFileDialog::fileSelected, this, &XafsFileSelect::fileSelected);
    connect(Use, &QCheckBox::toggled, this, &XafsFileSelect::changedUse);
    connect(Clear, &QPushButton::clicked, this, &XafsFileSelect::clearChoice);
}

XafsFileSelect::~XafsFileSelect() { delete dialog; }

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
