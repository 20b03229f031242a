#ifndef BATCH_BATCHCTRL_H
#define BATCH_BATCHCTRL_H

#include "ui_BatchCtrl.h"

#include "batch/CmdLine.h"
#include "widgets/LazyFileDialog.h"

#include <QMainWindow>
#include <QStringList>

#include <cstdio>

class BatchDispatcher;

// The batch window: the script editor, the progress log, loading and saving batch files,
// and Exec/Stop for the interpreter, which lives in a thread of its own.
class BatchCtrl : public QMainWindow, public Ui::BatchCtrl {
    Q_OBJECT

public:
    explicit BatchCtrl(QWidget* parent = nullptr);

    BatchDispatcher* dispatcher = nullptr; // not owned
    QStringList cmdLines; // the lines of the last run request
    // Made when first shown; without parent, so windows of their own; owned; shown without blocking.
    LazyFileDialog saveDialog;
    LazyFileDialog loadDialog;
    // When set (an unattended run), every log text is also written here as it arrives; not owned.
    std::FILE* logMirror = nullptr;

    // The connections to d cross threads and are queued.
    void setBatchDispatcher(BatchDispatcher* d);

signals:
    void doDispatchCmds(QStringList cmdLines);

public slots:
    void execBatchSlot();
    void clear();
    void clearLog();
    // The editor's text; an old file of that name is replaced only when it was written whole.
    bool save(QString fname);
    void load(QString fname);
    // False when fname cannot be opened for reading (the editor is left as it was).
    bool setBatchFile(QString fname);
    void Log(QString LogMsg);
    void showCmdErr(CmdLine cmd);

private slots:
    void execCmdsSlot();

private:
    static LazyFileDialog::Form dialogForm(bool forSaving);
};

#endif
