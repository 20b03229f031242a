#ifndef WIDGETS_XAFSFILESELECT_H
#define WIDGETS_XAFSFILESELECT_H

#include "ui_XafsFileSelect.h"

#include "widgets/LazyFileDialog.h"

#include <QFrame>

// One row for choosing one spectrum file. It reads nothing: the owner reads the spectrum on newFile and
// decides from Use and fileChosen whether it takes part in an analysis.
class XafsFileSelect : public QFrame, public Ui_XafsFileSelect {
    Q_OBJECT

public:
    explicit XafsFileSelect(QWidget* parent = nullptr);

    bool fileChosen; // a name has been given (dialog or load); cleared only by the row's Clear button
    LazyFileDialog dialog; // made when first shown; top-level, owned by the row

signals:
    void changedUse(bool f);
    void newFile(const QString& fname);

public slots:
    void fileSelected(const QString& fname);
    void load(const QString& fname);
    void setUse(bool f);
    void showUse(bool f);
    void clear();

private slots:
    void clearChoice();
};

#endif
