#ifndef BATCH_BATCHCTRL_H
#define BATCH_BATCHCTRL_H

#include "ui_BatchCtrl.h"

#include "batch/CmdLine.h"
#include "widgets/LazyFileDialog.h"

#include <QMainWindow>
#include <QStringList>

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

    // The connections to d cross threads and are queued.
    void setBatchDispatcher(BatchDispatcher* d);

signals:
    void doDispatchCmds(QStringList cmdLines);

public slots:
    void execBatchSlot();
    void clear();
    void clearLog();
    void save(QString fname);
    void load(QString fname);
    void setBatchFile(QString fname);
    void Log(QString LogMsg);
    void showCmdErr(CmdLine cmd);

private slots:
    void execCmdsSlot();

private:
    static LazyFileDialog::Form dialogForm(bool forSaving);
};

#endif
