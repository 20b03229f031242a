// The per-block spectra save as a run of the area engine: the window goes on while it writes, the
// file is the one the earlier synchronous writer produced (byte for byte, files in data/), a stop
// leaves an old file as it was, and the header's block counts are those of the lines written.
#include "analysis/AreaEngine.h"
#include "common/AreaWait.h"
#include "common/StackLoad.h"
#include "common/TextFiles.h"
#include "core/Globals.h"
#include "core/ScanIter.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cmath>

class BlockSpectraSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    bool loadFrames(Body& body, bool i1, int count, int w, int h)
    {
        useEnergySeries(i1 ? body.SelectI1Files : body.SelectI0Files, 6900, 50);
        QStringList names;
        for (int k = 0; k < count; k++) {
            QVector<quint16> samples;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // An absorption edge between frames 3 and 5 that moves with x; I0 flat.
                    const double step = 1.0 / (1.0 + std::exp(2.0 * (3.5 + 0.2 * x - k)));
                    const double mut = 0.3 + 0.02 * k + (0.5 + 0.05 * y) * step;
                    samples.append(i1 ? quint16(std::lround(30000 * std::exp(-mut))) : quint16(30000 + 7 * x + 3 * y));
                }
            names << dir.filePath(QStringLiteral("f%1.tif").arg(serial++));
            if (!TiffWriter().write16(names.last(), w, h, samples.constData()))
                return false;
        }
        return readAndWait(body, i1, names);
    }

    // Nine energies over 9 x 7 pixels, 3 x 3 blocks, and an energy-shift map with a value at one block.
    bool loadEdgeStack(Body& body)
    {
        if (!loadFrames(body, true, 9, 9, 7) || !loadFrames(body, false, 9, 9, 7))
            return false;
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("1"));
        ScanIter whole;
        whole.setup(9, 7, 1, 1, QRectF(0, 0, 9, 7), -1, -1);
        body.energyShiftMap().resetArea(whole);
        body.energyShiftMap().setData(4, 1, 1, 1, 2.375);
        return true;
    }

    static QRadioButton* kindButton(Body& body, int kind)
    {
        QRadioButton* buttons[] = { body.SaveAsNormalizedXAFS, body.SaveAsRawXAFS, body.SaveAsRaw };
        return buttons[kind];
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void sameAsBefore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reference");
        QTest::newRow("normalized XAFS") << 0 << "spectra-normalized.dat";
        QTest::newRow("raw XAFS") << 1 << "spectra-rawxafs.dat";
        QTest::newRow("raw I1") << 2 << "spectra-rawi1.dat";
    }
    void sameAsBefore()
    {
        QFETCH(int, kind);
        QFETCH(QString, reference);
        Body body;
        QVERIFY(loadEdgeStack(body));
        body.dispA->setSelectedArea(0, 0, 9, 7);
        kindButton(body, kind)->setChecked(true);
        const QString name = dir.filePath(reference);
        QSignalSpy saved(&body, &Body::blockSpectraSaved);
        QVERIFY(body.saveEachSpectrum(name));
        // The rows come back through the event loop: the call returns with nothing replaced yet.
        QVERIFY(body.areaRuns());
        QVERIFY(!QFile::exists(name));
        QVERIFY(saved.wait(20000));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved[0][0].toBool(), true);
        const QString old = QFINDTESTDATA("data/" + reference);
        QVERIFY(!old.isEmpty());
        QFile before(old);
        QVERIFY(before.open(QIODevice::ReadOnly));
        QFile now(name);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), before.readAll());
    }

    // A row of many blocks is formatted in pieces: every block has its one line, in walk order, also
    // with one pool thread for the rows, their pieces and the file's end.
    void wideRowsInWalkOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("every pool thread") << 0;
        QTest::newRow("one pool thread") << 1;
    }
    void wideRowsInWalkOrder()
    {
        QFETCH(int, threads);
        const int before = QThreadPool::globalInstance()->maxThreadCount();
        if (threads > 0)
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const auto restore = qScopeGuard([before] { QThreadPool::globalInstance()->setMaxThreadCount(before); });
        constexpr int w = 150;
        Body body;
        QVERIFY(loadFrames(body, true, 3, w, 2));
        body.HWidth->setText(QStringLiteral("0"));
        body.VWidth->setText(QStringLiteral("0"));
        body.dispA->setSelectedArea(0, 0, w, 2);
        body.SaveAsRaw->setChecked(true);
        const QString name = dir.filePath(QStringLiteral("wide.dat"));
        QSignalSpy saved(&body, &Body::blockSpectraSaved);
        QVERIFY(body.saveEachSpectrum(name));
        QVERIFY(saved.wait(20000));
        QStringList lines = readAll(name).split('\n', Qt::SkipEmptyParts);
        while (!lines.isEmpty() && lines.first().startsWith('#'))
            lines.removeFirst();
        QCOMPARE(lines.size(), 2 * w);
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(QStringLiteral("%1 %2 ").arg(i % w).arg(i / w)), qPrintable(lines[i]));
    }

    // A second press of the button stops the save: the old file stays, nothing else is left in
    // the folder, and no end is reported. Meanwhile the stacks cannot be cleared.
    void stopKeepsOldFile()
    {
        Body body;
        QVERIFY(loadEdgeStack(body));
        QDir folder(dir.filePath(QStringLiteral("stop")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = folder.filePath(QStringLiteral("each.dat"));
        QVERIFY(writeBytes(name, "old\n"));
        QSignalSpy saved(&body, &Body::blockSpectraSaved);
        QVERIFY(body.saveEachSpectrum(name));
        QVERIFY(body.areaRuns());
        body.clearI1Files();
        QCOMPARE(body.i1Stack().frames().size(), 9);
        body.SaveEachSpectrum->click();
        QVERIFY(!body.areaRuns());
        QVERIFY(!body.spectraDialog()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(readAll(name), QStringLiteral("old\n"));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { "each.dat" });
        // Stopped, the button asks for a name again.
        body.SaveEachSpectrum->click();
        QVERIFY(body.spectraDialog()->isVisible());
    }

    // The header states the blocks written: with an area reaching past the image the walk is
    // clipped, and the ranges and counts describe the clipped walk, whose centres are
    // x0 + xw + i xstep (and their like down) in walk order, as a reader rebuilds them.
    void headerCountsTheLines_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QString>("xRange");
        QTest::addColumn<QString>("yRange");
        QTest::newRow("inside") << QRectF(0, 0, 9, 7) << "0 9 3"
                                << "0 7 2";
        // Centres from -39 in steps of 3: the first whose block reaches the image is 0, the last 9
        // across (its block reaches x = 8) and 6 down.
        QTest::newRow("larger on every side") << QRectF(-40, -40, 100, 100) << "-1 10 4"
                                              << "-1 8 3";
        QTest::newRow("past the right and bottom edges") << QRectF(3, 2, 40, 40) << "3 10 2"
                                                         << "2 8 2";
        // No block reaches the image: the walk is the area's first block alone.
        QTest::newRow("beside the image") << QRectF(20, 0, 10, 7) << "20 22 1"
                                          << "0 2 1";
    }
    void headerCountsTheLines()
    {
        QFETCH(QRectF, area);
        QFETCH(QString, xRange);
        QFETCH(QString, yRange);
        Body body;
        QVERIFY(loadEdgeStack(body));
        body.dispA->setSelectedArea(area.x(), area.y(), area.x() + area.width(), area.y() + area.height());
        body.SaveAsRaw->setChecked(true);
        const QString name = dir.filePath(QStringLiteral("counts.dat"));
        QSignalSpy saved(&body, &Body::blockSpectraSaved);
        QVERIFY(body.saveEachSpectrum(name));
        QVERIFY(saved.wait(20000));

        const QStringList lines = readAll(name).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(1), "# X-Range (x0, x1), steps : " + xRange);
        QCOMPARE(lines.value(2), "# Y-Range (y0, y1), steps : " + yRange);
        const QStringList xs = xRange.split(' ');
        const QStringList ys = yRange.split(' ');
        const int x0 = xs[0].toInt(), x1 = xs[1].toInt(), nx = xs[2].toInt();
        const int y0 = ys[0].toInt(), y1 = ys[1].toInt(), ny = ys[2].toInt();
        QCOMPARE((x1 - x0 - 1 - 1) / 3 + 1, nx);
        QCOMPARE((y1 - y0 - 1 - 1) / 3 + 1, ny);
        QCOMPARE(lines.size(), 7 + nx * ny);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const QStringList f = lines[7 + j * nx + i].split(' ');
                QCOMPARE(f.value(0).toInt(), x0 + 1 + 3 * i);
                QCOMPARE(f.value(1).toInt(), y0 + 1 + 3 * j);
            }
    }
};

QTEST_MAIN(BlockSpectraSaveTest)
#include "BlockSpectraSaveTest.moc"
