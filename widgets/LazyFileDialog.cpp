#include "widgets/LazyFileDialog.h"

#include "core/PrivateSettings.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

LazyFileDialog::LazyFileDialog(Form formOf, Wire wireUp)
    : form(std::move(formOf))
    , wire(std::move(wireUp))
{
}

LazyFileDialog::~LazyFileDialog() { delete dialog; }

void LazyFileDialog::define(Form formOf, Wire wireUp)
{
    form = std::move(formOf);
    wire = std::move(wireUp);
}

QFileDialog* LazyFileDialog::get()
{
    if (dialog != nullptr)
        return dialog;
    // A file dialog reads its state from the user's settings when made and writes it back when
    // destroyed, under a lock that another program may hold; this program keeps no settings.
    usePrivateSettings();
    // Resolved when the dialog is made, not when the form is taken. Qt would put the parent, the last
    // folder visited or the root in place of a directory that does not exist (the data directory's
    // default names none on this system), so a dialog could start anywhere.
    const QFileInfo start(form.directory);
    const QString directory = !form.directory.isEmpty() && start.isDir() ? start.absoluteFilePath() : QDir::currentPath();
    dialog = new QFileDialog(nullptr, QString(), directory);
    if (form.untitled)
        dialog->setWindowTitle(QString());
    dialog->setFileMode(form.fileMode);
    dialog->setAcceptMode(form.acceptMode);
    if (!form.nameFilters.isEmpty())
        dialog->setNameFilters(form.nameFilters);
    if (wire)
        wire(dialog);
    return dialog;
}

QFileDialog* LazyFileDialog::release() { return std::exchange(dialog, nullptr); }
