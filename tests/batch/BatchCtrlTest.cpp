// The batch window on its own: how Exec cuts the editor into lines, batch files in and out,
// the log, and its file dialogs.
#include "batch/BatchCtrl.h"
#include "common/TextFiles.h"
#include "core/Globals.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a marker text when the file cannot be opened, so a failed open does not look like an
// empty file in a comparison.
QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Drives BatchCtrl with no interpreter attached: a signal spy takes the place of the receiver of
// doDispatchCmds, so the tests see exactly which lines would be sent.
class BatchCtrlTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. The roots are set after initGlobals() so that it cannot
    // overwrite them, and before any BatchCtrl exists, as its dialogs take their directory from
    // them.
    void initTestCase()
    {
        initGlobals();
        QVERIFY(batchRoot.isValid() && otherRoot.isValid());
        // Directories that exist, so the dialogs take them; the batch dialogs must not follow dataRoot.
        batchDataRoot = batchRoot.path();
        // A different directory from batchDataRoot, so a dialog that used the wrong root would
        // fail the directory check.
        dataRoot = otherRoot.path();
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saving");
        // The text is the object name by which findChild finds the button.
        QTest::newRow("Save") << "Save" << true;
        QTest::newRow("Load") << "Load" << false;
    }
    void dialogs()
    {
        QFETCH(QString, button);
        QFETCH(bool, saving);
        BatchCtrl ctrl;
        QFileDialog* d = saving ? ctrl.saveDialog.get() : ctrl.loadDialog.get();
        // With no parent, the dialog is not deleted by a parent widget and its lifetime stays with
        // the pointer that holds it.
        QVERIFY(d && !d->parent());
        QCOMPARE(d->acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(d->nameFilters(), (QStringList { "Batch File (*.bat)", "Any Files (* *.*)" }));
        // The dialog is already in the batch directory before its first showing, so the click need
        // not set it.
        QCOMPARE(d->directory().absolutePath(), QDir(batchRoot.path()).absolutePath());
        QVERIFY(!d->isVisible());
        ctrl.findChild<QPushButton*>(button)->click();
        QVERIFY(d->isVisible());
        // A modeless dialog returns control at once; a blocking exec() would hang the click above.
        QVERIFY(!d->isModal());
        d->hide();
    }

    // n line ends give n + 1 lines; the empty ones are kept for the interpreter to skip.
    void execSplitsTheEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty editor") << "" << QStringList { "" };
        QTest::newRow("no final line end") << "a 1\nb" << QStringList { "a 1", "b" };
        QTest::newRow("final line end") << "a\n" << QStringList { "a", "" };
        // Three line ends give four entries, and the line of two blanks keeps its blanks.
        QTest::newRow("empty lines inside") << "a\n\n  \nb" << QStringList { "a", "", "  ", "b" };
    }
    void execSplitsTheEditor()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        BatchCtrl ctrl;
        // The spy must be connected before the click, as it records only what is emitted after it
        // was made.
        QSignalSpy sent(&ctrl, &BatchCtrl::doDispatchCmds);
        ctrl.BatchCmds->setPlainText(text);
        ctrl.Exec->click();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toStringList(), lines);
        QCOMPARE(ctrl.cmdLines, lines);
        // Called directly, the slot sends the same lines a second time, as the editor's text has
        // not changed.
        ctrl.execBatchSlot();
        QCOMPARE(sent.count(), 2);
        QCOMPARE(sent.at(1).at(0).toStringList(), lines);
    }

    // Saved as it stands; loaded with a line end behind every line, so one more, empty, line runs.
    void saveAndLoad()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("run.bat"));
        BatchCtrl ctrl;
        ctrl.BatchCmds->setPlainText(QStringLiteral("skip_i1 2\n:echo \"a b\""));
        // Emitting the dialog's own signal acts as the user's choice of a file and so also tests
        // the connection to save().
        emit ctrl.saveDialog->fileSelected(name);
        QCOMPARE(fileBytes(name), QByteArray("skip_i1 2\n:echo \"a b\""));

        // A long text is saved first and then a single character: without truncation the tail of
        // the long text would follow the "x".
        ctrl.BatchCmds->setPlainText(QStringLiteral("longer text that the save replaces entirely"));
        ctrl.save(name);
        ctrl.BatchCmds->setPlainText(QStringLiteral("x"));
        ctrl.save(name);
        QCOMPARE(fileBytes(name), QByteArray("x"));

        // Written afresh with one line end for two lines. Loading gives each line its own, making
        // two, and Exec therefore sends three entries, the last one empty.
        QVERIFY(writeBytes(name, "skip_i1 2\n:echo \"a b\""));
        ctrl.BatchCmds->setPlainText(QStringLiteral("old"));
        emit ctrl.loadDialog->fileSelected(name);
        QCOMPARE(ctrl.BatchCmds->toPlainText(), QStringLiteral("skip_i1 2\n:echo \"a b\"\n"));
        QSignalSpy sent(&ctrl, &BatchCtrl::doDispatchCmds);
        ctrl.Exec->click();
        QCOMPARE(sent.at(0).at(0).toStringList(), (QStringList { "skip_i1 2", ":echo \"a b\"", "" }));
    }

    // A file that cannot be opened is ignored: the editor and any file stay as they were.
    void unopenableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unwritable");
        // Only loading is tried here, since saving to this name would succeed and create the file.
        QTest::newRow("missing file") << "missing.bat" << false;
        QTest::newRow("directory") << "." << true;
        QTest::newRow("in a missing directory") << "no/such/dir/run.bat" << true;
        // An absolute path, which QDir::filePath() returns unchanged. The device can be opened,
        // but reading it to its end would never finish, so load() has to turn it down beforehand.
        QTest::newRow("endless device") << "/dev/zero" << false;
    }
    void unopenableFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, unwritable);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        BatchCtrl ctrl;
        ctrl.BatchCmds->setPlainText(QStringLiteral("kept"));
        ctrl.load(path);
        // The second way to bring in a file must leave the editor alone in the same cases.
        ctrl.setBatchFile(path);
        QCOMPARE(ctrl.BatchCmds->toPlainText(), QStringLiteral("kept"));
        if (unwritable) {
            ctrl.save(path);
            // isFile() is false for a directory as well as for a path that does not exist, so one
            // check serves both rows.
            QVERIFY(!QFileInfo(path).isFile());
        }
    }

    // Texts go in at the log's cursor with no line end added, and the cursor then goes to the end.
    void logging()
    {
        BatchCtrl ctrl;
        ctrl.Log(QStringLiteral("echo a"));
        ctrl.Log(QStringLiteral("for i : %i = 1\n"));
        CmdLine bad;
        bad.setLine(QStringLiteral("fooo 1 2 # typo"));
        ctrl.showCmdErr(bad);
        // The first two texts run together because "echo a" brought no line end. The error entry
        // holds the line up to the '#', with the blank before it, and does end its line.
        QCOMPARE(ctrl.BatchLogs->toPlainText(), QStringLiteral("echo afor i : %i = 1\nErr: fooo 1 2 \n"));

        QTextCursor c = ctrl.BatchLogs->textCursor();
        // Position 4 is just behind "echo", so "[x]" lands there. "<end>" then shows that the
        // first call moved the cursor to the end.
        c.setPosition(4);
        ctrl.BatchLogs->setTextCursor(c);
        ctrl.Log(QStringLiteral("[x]"));
        ctrl.Log(QStringLiteral("<end>"));
        QCOMPARE(ctrl.BatchLogs->toPlainText(), QStringLiteral("echo[x] afor i : %i = 1\nErr: fooo 1 2 \n<end>"));

        ctrl.ClearLog->click();
        QCOMPARE(ctrl.BatchLogs->toPlainText(), QString());
        // The editor is filled first so that Clear has something to remove; the log has its own
        // button.
        ctrl.BatchCmds->setPlainText(QStringLiteral("script"));
        ctrl.Clear->click();
        QCOMPARE(ctrl.BatchCmds->toPlainText(), QString());
    }

private:
    // Members, so that both directories last until the test object is destroyed and the global
    // roots name existing directories in every test.
    QTemporaryDir batchRoot;
    QTemporaryDir otherRoot;
};

QTEST_MAIN(BatchCtrlTest)
#include "BatchCtrlTest.moc"
