// Readers of the files a user names take regular files only, up to a size no real file of their
// kind reaches: a device such as /dev/zero never ends (the reader grew until it aborted) and a FIFO
// without a writer blocked the open, and with it the window.
#include "core/InputFile.h"

#include "core/Params.h"
#include "core/Spectrum.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include "common/MessageCapture.h"
#include "common/TextFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

enum Reader { SpectrumFile, Angles9809, TwoColumns, ConfigFile, FrameFile };

// Runs one reader on path; true when it took the file.
bool readWith(Reader reader, const QString& path)
{
    switch (reader) {
    case SpectrumFile:
        return XafsSpectrum().readFile(path);
    case Angles9809:
        return Spectrum().read9809(path);
    case TwoColumns:
        return Spectrum().readTwoColumn(path);
    case ConfigFile: {
        Params p;
        p.readConfigFile(path);
        return p.contains("key");
    }
    case FrameFile:
        return TiffData().load(path);
    }
    return false;
}

} // namespace

class InputFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        fifo = dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }

    void openLimits_data()
    {
        QTest::addColumn<QString>("name"); // in the temporary folder, or absolute
        QTest::addColumn<int>("bytes"); // written to it first; -1: left as it is
        QTest::addColumn<QString>("message"); // empty: opened
        QTest::newRow("regular file at the limit") << "ten" << 10 << "";
        QTest::newRow("one byte beyond the limit") << "eleven" << 11 << "File too large";
        QTest::newRow("endless device") << "/dev/zero" << -1 << "Not a regular file";
        QTest::newRow("FIFO without a writer") << "fifo" << -1 << "Not a regular file";
        QTest::newRow("directory") << "." << -1 << "Not a regular file";
    }

    void openLimits()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(QString, message);
        const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
        if (bytes >= 0)
            QVERIFY(writeBytes(path, QByteArray(bytes, 'x')));
        MessageCapture capture;
        QFile f(path);
        QCOMPARE(openInputFile(f, QIODevice::ReadOnly, 10), message.isEmpty());
        QCOMPARE(f.isOpen(), message.isEmpty());
        if (message.isEmpty())
            QVERIFY(capture.messages().isEmpty());
        else
            QVERIFY2(anyMessage(message), qPrintable(capture.messages().join('|')));
    }

    void missingFileHasNoLineOfItsOwn()
    {
        MessageCapture capture;
        QFile f(dir.filePath("missing"));
        QVERIFY(!openInputFile(f, QIODevice::ReadOnly, 10));
        QVERIFY(capture.messages().isEmpty());
    }

    void readersRefuse_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString zero = "/dev/zero";
        const QString big = dir.filePath("big.dat");
        QFile sparse(big);
        // Beyond the spectrum limit, yet no disk space: the file is sparse.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(InputLimit::spectrumBytes + 1));
        const struct {
            const char* tag;
            Reader reader;
        } readers[] = { { "spectrum", SpectrumFile }, { "9809 file", Angles9809 }, { "two-column file", TwoColumns }, { "configuration file", ConfigFile },
            { "frame", FrameFile } };
        for (const auto& r : readers) {
            QTest::addRow("%s, /dev/zero", r.tag) << int(r.reader) << zero << "Not a regular file";
            QTest::addRow("%s, FIFO", r.tag) << int(r.reader) << fifo << "Not a regular file";
        }
        QTest::newRow("spectrum beyond its limit") << int(SpectrumFile) << big << "File too large";
        const QString kvda = dir.filePath("big-kvda.dat");
        QFile kvdaFile(kvda);
        QVERIFY(kvdaFile.open(QIODevice::WriteOnly) && kvdaFile.write("#KVDA-CTImg big\n") > 0 && kvdaFile.resize(InputLimit::kvdaBytes + 1));
        QTest::newRow("KVDA frame beyond its limit") << int(FrameFile) << kvda << "File too large";
    }

    void readersRefuse()
    {
        QFETCH(int, reader);
        QFETCH(QString, path);
        QFETCH(QString, message);
        MessageCapture capture;
        QVERIFY(!readWith(Reader(reader), path));
        QVERIFY2(anyMessage(message), qPrintable(capture.messages().join('|')));
    }

    // The same readers still take a small regular file.
    void readersTakeRegularFiles()
    {
        const QString spectrum = dir.filePath("spectrum.dat");
        QVERIFY(writeBytes(spectrum, "7000 0.1\n7010 0.2\n7020 0.9\n"));
        QVERIFY(readWith(SpectrumFile, spectrum));
        QVERIFY(readWith(TwoColumns, spectrum));
        const QString config = dir.filePath("orvane.cfg");
        QVERIFY(writeBytes(config, "key value\n"));
        QVERIFY(readWith(ConfigFile, config));
    }

private:
    QTemporaryDir dir;
    QString fifo;
};

QTEST_APPLESS_MAIN(InputFileTest)
#include "InputFileTest.moc"
