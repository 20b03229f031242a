// A file dialog made on first use: its form, one dialog per purpose, and its persisted state kept
// out of the user's settings both ways.
#include "widgets/LazyFileDialog.h"

#include "core/PrivateSettings.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands for the user's settings directory; set before the application exists, so that every
// settings path Qt works out points into it.
QTemporaryDir* userConfig = nullptr;

QStringList filesUnder(const QString& dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    return names;
}

} // namespace

class LazyFileDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir start;

private slots:
    void madeOnceOnFirstUse_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("acceptMode");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QString>("title");
        QTest::newRow("open several, untitled") << int(QFileDialog::ExistingFiles) << int(QFileDialog::AcceptOpen)
                                                << QStringList { "Tiff Files (*.tif)", "Any Files (* *.*)" } << true << QString();
        // Without filters of its own it keeps the dialog's, and Qt's caption for saving.
        QTest::newRow("save, Qt's caption") << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave) << QStringList() << false << "Save As";
    }
    void madeOnceOnFirstUse()
    {
        QFETCH(int, fileMode);
        QFETCH(int, acceptMode);
        QFETCH(QStringList, filters);
        QFETCH(bool, untitled);
        QFETCH(QString, title);
        QVERIFY(start.isValid());
        int wired = 0;
        LazyFileDialog lazy(
            { start.path(), QFileDialog::FileMode(fileMode), QFileDialog::AcceptMode(acceptMode), filters, untitled }, [&wired](QFileDialog*) { ++wired; });
        QVERIFY(!lazy.isMade());
        QCOMPARE(wired, 0);

        QFileDialog* d = lazy.get();
        QVERIFY(d && lazy.isMade());
        QCOMPARE(wired, 1);
        QVERIFY(d->parent() == nullptr);
        QCOMPARE(d->directory().absolutePath(), QDir(start.path()).absolutePath());
        QCOMPARE(int(d->fileMode()), fileMode);
        QCOMPARE(int(d->acceptMode()), acceptMode);
        QCOMPARE(d->nameFilters(), filters.isEmpty() ? QFileDialog().nameFilters() : filters);
        QCOMPARE(d->windowTitle(), title);

        lazy.show();
        QVERIFY(d->isVisible());
        QCOMPARE(lazy.get(), d);
        QCOMPARE(lazy.operator->(), d);
        QCOMPARE(wired, 1);
    }

    // A start directory that does not exist is the working directory, worked out when the dialog is
    // made: for a second dialog too (Qt would open it at the root), and after the working directory
    // changed.
    void startDirectory_data()
    {
        QTest::addColumn<QString>("directory"); // "<start>": the existing folder
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("forSaving");
        QTest::newRow("existing folder") << "<start>" << true << false;
        QTest::newRow("the default data directory of another system") << QStringLiteral("C:\u00a5Data") << false << false;
        QTest::newRow("missing absolute folder, saving") << "/no/such/folder" << false << true;
        QTest::newRow("a file") << "<start>/file.txt" << false << false;
        QTest::newRow("none") << QString() << false << true;
    }
    void startDirectory()
    {
        QFETCH(QString, directory);
        QFETCH(bool, exists);
        QFETCH(bool, forSaving);
        QVERIFY(start.isValid());
        directory.replace(QStringLiteral("<start>"), start.path());
        QFile file(start.filePath(QStringLiteral("file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString here = QDir::currentPath();
        const LazyFileDialog::Form form { directory, QFileDialog::AnyFile, forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen, {} };
        LazyFileDialog first(form, nullptr);
        LazyFileDialog second(form, nullptr);
        QVERIFY(QDir::setCurrent(work.path()));
        const QString expected = exists ? QDir(start.path()).absolutePath() : QDir::currentPath();
        first.show();
        const QString firstAt = first->directory().absolutePath();
        first->close();
        second.show();
        const QString secondAt = second->directory().absolutePath();
        second->close();
        QVERIFY(QDir::setCurrent(here));
        QCOMPARE(firstAt, expected);
        QCOMPARE(secondAt, expected);
    }

    // The state a dialog writes when it goes lands in the private store, and what the user's
    // settings hold is not read back into a new dialog.
    void stateStaysPrivate()
    {
        const QString userFile = userConfig->filePath(QStringLiteral("QtProject.conf"));
        {
            QFile f(userFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[FileDialog]\nqtVersion=" QT_VERSION_STR "\nviewMode=List\nhistory=file:///nowhere\n");
        }
        const QStringList userBefore = filesUnder(userConfig->path());
        {
            LazyFileDialog lazy({ start.path(), QFileDialog::AnyFile, QFileDialog::AcceptOpen, {} }, nullptr);
            QCOMPARE(lazy->viewMode(), QFileDialog::Detail); // Qt's own default
            QVERIFY(!lazy->history().contains(QStringLiteral("/nowhere")));
        }
        QCOMPARE(filesUnder(userConfig->path()), userBefore);
        QFile f(userFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[FileDialog]\nqtVersion=" QT_VERSION_STR "\nviewMode=List\nhistory=file:///nowhere\n"));

        const QString own = usePrivateSettings();
        QVERIFY(!own.isEmpty() && !own.startsWith(userConfig->path()));
        QVERIFY2(filesUnder(own).join(' ').contains(QStringLiteral("QtProject.conf")), qPrintable(filesUnder(own).join(' ')));
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    userConfig = &config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    LazyFileDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LazyFileDialogTest.moc"
