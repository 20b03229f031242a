#ifndef WIDGETS_LAZYFILEDIALOG_H
#define WIDGETS_LAZYFILEDIALOG_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

// A window's file dialog for one purpose, made the first time it is needed and kept from then on.
// A dialog costs a file-system model with a thread of its own and a set of decoded icons, and a
// window holds several that a session seldom opens, so none is made with its window.
class LazyFileDialog {
public:
    struct Form {
        QString directory; // start directory; the working directory when it is none that exists
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QStringList nameFilters; // none: the dialog's own
        bool untitled = false; // an empty window title in place of Qt's "Open" or "Save As"
    };
    // Runs once on the new dialog, after the form is applied: the owner's connections.
    using Wire = std::function<void(QFileDialog*)>;
    // The common wiring: the chosen file (fileSelected) to receiver's slot.
    template <typename Receiver, typename Slot> static Wire toSlot(Receiver* receiver, Slot slot)
    {
        return [receiver, slot](QFileDialog* d) { QObject::connect(d, &QFileDialog::fileSelected, receiver, slot); };
    }

    // The form is taken now, so the dialog starts where it would have had it been made now.
    LazyFileDialog(Form form, Wire wire);
    LazyFileDialog() = default; // a default form until define()
    // For an owner that sets its dialogs up after its members: the same as the constructor, for a
    // dialog not made yet.
    void define(Form form, Wire wire);
    ~LazyFileDialog(); // deletes the dialog if it was made
    LazyFileDialog(const LazyFileDialog&) = delete;
    LazyFileDialog& operator=(const LazyFileDialog&) = delete;

    QFileDialog* get(); // makes the dialog on the first call
    QFileDialog* operator->() { return get(); }
    bool isMade() const { return dialog != nullptr; }
    void show() { get()->show(); } // without blocking
    // Gives the dialog up (null if never made); the caller owns it.
    QFileDialog* release();

private:
    Form form;
    Wire wire;
    QFileDialog* dialog = nullptr; // no parent: a window of its own
};

#endif
