#include "widgets/LazyFileDialog.h"

#include "core/PrivateSettings.h"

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
    if (form.directoryAtConstruction) {
        dialog = new QFileDialog(nullptr, QString(), form.directory);
    } else {
        dialog = new QFileDialog;
        dialog->setDirectory(form.directory);
    }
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
