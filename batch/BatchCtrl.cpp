/*
 * Links the script editor and its buttons to the interpreter: Exec splits the editor's text into
 * lines and sends them by signal, and the interpreter's log texts come back to be shown and, if a
 * mirror is set, copied there. Exec and Stop reach the interpreter only once setBatchDispatcher
 * has made the connections.
 */
#include "batch/BatchCtrl.h"

#include "batch/BatchDispatcher.h"
#include "core/Globals.h"
#include "core/InputFile.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

BatchCtrl::BatchCtrl(QWidget* parent)
    : QMainWindow(parent)
    , saveDialog(dialogForm(true), LazyFileDialog::toSlot(this, &BatchCtrl::save))
    , loadDialog(dialogForm(false), LazyFileDialog::toSlot(this, &BatchCtrl::load))
{
    // Creates the buttons, so it has to run before the connections below use them.
    setupUi(this);

    connect(Clear, &QPushButton::clicked, this, &BatchCtrl::clear);
    connect(ClearLog, &QPushButton::clicked, this, &BatchCtrl::clearLog);

    connect(Save, &QPushButton::clicked, this, [this] { saveDialog.show(); });
    connect(Load, &QPushButton::clicked, this, [this] { loadDialog.show(); });

    connect(Exec, &QPushButton::clicked, this, &BatchCtrl::execCmdsSlot);
}

// Static because the constructor calls it while the members are still being initialised.
LazyFileDialog::Form BatchCtrl::dialogForm(bool forSaving)
{
    // The batch window keeps its own start directory; the data-directory settings leave it alone.
    return { batchDataRoot, QFileDialog::AnyFile, forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
        { tr("Batch File (*.bat)"), tr("Any Files (* *.*)") } };
}

void BatchCtrl::setBatchDispatcher(BatchDispatcher* d)
{
    dispatcher = d;
    // Stopping only clears the interpreter's run flag: a line already sent still completes, but no
    // further line is read.
    connect(Stop, &QPushButton::clicked, d, &BatchDispatcher::batchStopSlot);
    connect(this, &BatchCtrl::doDispatchCmds, d, &BatchDispatcher::doDispatchCmds);
    connect(d, &BatchDispatcher::Log, this, &BatchCtrl::Log);
}

void BatchCtrl::execCmdsSlot()
{
    // Empty parts are kept: line numbers of the run are those of the editor.
    cmdLines = BatchCmds->toPlainText().split(QLatin1Char('\n'));
    emit doDispatchCmds(cmdLines);
}

void BatchCtrl::execBatchSlot() { execCmdsSlot(); }

void BatchCtrl::clear() { BatchCmds->clear(); }

void BatchCtrl::clearLog() { BatchLogs->clear(); }

bool BatchCtrl::save(QString fname)
{
    SaveFile f(fname);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << fname;
        return false;
    }
    QTextStream out(&f);
    out << BatchCmds->toPlainText();
    if (!commitTextSave(f, out)) {
        qDebug() << "Can't write" << fname;
        return false;
    }
    return true;
}

void BatchCtrl::load(QString fname) { setBatchFile(fname); }

bool BatchCtrl::setBatchFile(QString fname)
{
    QFile f(fname);
    if (!openInputFile(f, QIODevice::ReadOnly | QIODevice::Text, InputLimit::batchBytes))
        return false;
    QTextStream in(&f);
    QString text;
    // readLine drops the line ending, so each line gets one back, the last included: a file
    // holding "a" and "b" runs as "a", "b" and an empty line, which the interpreter skips.
    while (!in.atEnd())
        text += in.readLine() + QLatin1Char('\n');
    BatchCmds->setPlainText(text);
    return true;
}

void BatchCtrl::Log(QString LogMsg)
{
    BatchLogs->insertPlainText(LogMsg);
    BatchLogs->moveCursor(QTextCursor::End);
    if (logMirror) {
        std::fputs(LogMsg.toLocal8Bit().constData(), logMirror);
        // Flushed per text, so a reader of the mirror sees progress while the run goes on.
        std::fflush(logMirror);
    }
}

void BatchCtrl::showCmdErr(CmdLine cmd) { Log(QStringLiteral("Err: %1\n").arg(cmd.runLine)); }
