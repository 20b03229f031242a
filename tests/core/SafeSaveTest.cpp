// The core writers over a file of the same name: on a full disk each one reports the failure and
// leaves the old file byte for byte, with no temporary file behind; with room enough each one
// replaces the old file and keeps its permissions.
#include "core/SafeSave.h"

#include "common/FullDisk.h"
#include "common/TextFiles.h"
#include "core/Analyzed2DRes.h"
#include "core/ScanIter.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "core/XafsSpectrum.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

enum class Writer { Tiff, SmallTiff, Spectrum, MapText, Image, TiffImage };

const QByteArray oldBytes = "the good file that was here before\n";
const QFileDevice::Permissions oldPermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup;

bool write(Writer w, const QString& name)
{
    switch (w) {
    case Writer::Tiff: // 16 x 16 samples, 512 bytes of strips
        return TiffWriter().writeOnes(name, 16, 16);
    case Writer::SmallTiff: { // 4 x 4 samples: 8 bytes of header and 32 of strip fit below the limit, the directory not
        const quint16 samples[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 65535 };
        return TiffWriter().write16(name, 4, 4, samples);
    }
    case Writer::Spectrum: {
        XafsSpectrum s;
        for (int i = 0; i < 20; ++i)
            s.append(7000.0 + i, 0.05 * i);
        return s.save(name, false);
    }
    case Writer::MapText: {
        ScanIter scan;
        scan.setup(8, 8, 0, 0, QRectF(0, 0, 8, 8), -1, -1);
        Analyzed2DRes map(QStringLiteral("m"));
        map.resetArea(scan);
        for (int k = 0; k < 64; ++k)
            map.setData(k % 8, k / 8, 0, 0, 0.125 * k);
        return writeAnalyzed2DResText(&map, QFileInfo(name), false, true);
    }
    case Writer::Image:
    case Writer::TiffImage: {
        // 100 x 100 as TIFF: about 40 kB, written by Qt's handler in several pieces.
        const int size = w == Writer::Image ? 32 : 100;
        QImage image(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, qRgb(8 * x & 255, 8 * y & 255, x ^ y));
        return saveImageFile(image, name);
    }
    }
    return false;
}

} // namespace

class SafeSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void overAnOldFile_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<qint64>("limit"); // bytes a file may grow to; -1 for no limit
        QTest::addColumn<QString>("suffix");
        const qint64 room = -1;
        QTest::newRow("tiff, strips cut") << int(Writer::Tiff) << qint64(64) << "tif";
        // libtiff writes the directory last; only that write fails here.
        QTest::newRow("tiff, directory cut") << int(Writer::SmallTiff) << qint64(64) << "tif";
        QTest::newRow("spectrum text cut") << int(Writer::Spectrum) << qint64(16) << "dat";
        QTest::newRow("map table cut") << int(Writer::MapText) << qint64(16) << "dat";
        QTest::newRow("image cut") << int(Writer::Image) << qint64(16) << "png";
        // Qt's TIFF handler writes past a failed piece and reports success.
        QTest::newRow("tiff image cut") << int(Writer::TiffImage) << qint64(20480) << "tif";
        QTest::newRow("tiff, room enough") << int(Writer::Tiff) << room << "tif";
        QTest::newRow("spectrum text, room enough") << int(Writer::Spectrum) << room << "dat";
        QTest::newRow("map table, room enough") << int(Writer::MapText) << room << "dat";
        QTest::newRow("image, room enough") << int(Writer::Image) << room << "png";
        QTest::newRow("tiff image, room enough") << int(Writer::TiffImage) << room << "tif";
    }
    void overAnOldFile()
    {
        QFETCH(int, writer);
        QFETCH(qint64, limit);
        QFETCH(QString, suffix);
        QDir folder(dir.filePath(QString::number(serial++)));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = folder.filePath(QStringLiteral("result.") + suffix);
        QVERIFY(writeBytes(name, oldBytes));
        QVERIFY(QFile::setPermissions(name, oldPermissions));

        bool written = false;
        if (limit < 0) {
            written = write(Writer(writer), name);
        } else {
            FullDisk full(static_cast<rlim_t>(limit));
            QVERIFY(full.active());
            written = write(Writer(writer), name);
        }

        QCOMPARE(written, limit < 0);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(name).fileName() });
        QCOMPARE(QFile::permissions(name), oldPermissions);
        if (!written) {
            QCOMPARE(readAll(name).toLatin1(), oldBytes);
            return;
        }
        QVERIFY(readAll(name).toLatin1() != oldBytes);
        if (Writer(writer) == Writer::Image || Writer(writer) == Writer::TiffImage) {
            QCOMPARE(QImage(name).pixel(3, 5), qRgb(24, 40, 3 ^ 5));
        } else if (suffix == QLatin1String("tif")) {
            TiffData f;
            QVERIFY(f.load(name));
            QCOMPARE(int(f.width), 16);
            QCOMPARE(f.sampleAt(15, 15), 1.0);
        }
    }

    // The temporary file beside a target of the longest name a folder takes (255 bytes) still fits.
    void longestName_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("length");
        QTest::newRow("tiff, 248 bytes") << int(Writer::Tiff) << 248;
        QTest::newRow("tiff, 255 bytes") << int(Writer::Tiff) << 255;
        QTest::newRow("image, 255 bytes") << int(Writer::Image) << 255;
        QTest::newRow("spectrum text, 255 bytes") << int(Writer::Spectrum) << 255;
    }
    void longestName()
    {
        QFETCH(int, writer);
        QFETCH(int, length);
        QDir folder(dir.filePath(QString::number(serial++)));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString suffix = Writer(writer) == Writer::Spectrum ? QStringLiteral(".dat")
            : Writer(writer) == Writer::Image                     ? QStringLiteral(".png")
                                                                  : QStringLiteral(".tif");
        const QString name = folder.filePath(QString(length - suffix.size(), QLatin1Char('n')) + suffix);
        QVERIFY(writeBytes(name, oldBytes));
        QVERIFY(write(Writer(writer), name));
        QVERIFY(readAll(name).toLatin1() != oldBytes);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(name).fileName() });
    }

    // Names the writers cannot take: nothing is created, an old file stays.
    void refused()
    {
        const QString name = dir.filePath(QStringLiteral("kept.nosuchformat"));
        QVERIFY(writeBytes(name, oldBytes));
        QVERIFY(!write(Writer::Image, name));
        QVERIFY(!saveImageFile(QImage(), dir.filePath(QStringLiteral("null.png"))));
        QVERIFY(!write(Writer::Tiff, dir.filePath(QStringLiteral("no/such/folder/x.tif"))));
        QCOMPARE(readAll(name).toLatin1(), oldBytes);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("null.png"))));
        QCOMPARE(QDir(dir.path()).entryList(QStringList { QStringLiteral(".*") }, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(SafeSaveTest)
#include "SafeSaveTest.moc"
