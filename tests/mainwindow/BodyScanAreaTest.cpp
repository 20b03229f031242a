// The block walk that the area analyses share: its grid, half widths and area.
#include "core/Globals.h"
#include "widgets/Kurvex.h"

#include "common/BodyStack.h"

#include <QTemporaryDir>
#include <QTest>

class BodyScanAreaTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void walker_data()
    {
        QTest::addColumn<QString>("hWidth");
        QTest::addColumn<QString>("vWidth");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QRectF>("area"); // the selection, or the view window when none is marked
        QTest::addColumn<QVector<int>>("expected"); // xw yw x0 x1 y0 y1 xstep ystep cx cy
        QTest::newRow("view window") << "2"
                                     << "1" << false << QRectF(0, 0, 10, 6) << QVector<int> { 2, 1, 0, 10, 0, 6, 5, 3, 2, 1 };
        QTest::newRow("zoomed view window") << "1"
                                            << "0" << false << QRectF(2.5, 1.75, 4, 3) << QVector<int> { 1, 0, 2, 6, 1, 4, 3, 1, 3, 1 };
        QTest::newRow("selection wins") << "0"
                                        << "0" << true << QRectF(3, 2, 4, 2) << QVector<int> { 0, 0, 3, 7, 2, 4, 1, 1, 3, 2 };
        QTest::newRow("selection drawn backwards") << "1"
                                                   << "1" << true << QRectF(7, 4, -4, -2) << QVector<int> { 1, 1, 3, 7, 2, 4, 3, 3, 4, 3 };
        // Half widths count by magnitude, as for the cursor block; text that is no integer is 0.
        QTest::newRow("negative and unreadable half widths") << "-2"
                                                             << "1.5" << false << QRectF(0, 0, 10, 6) << QVector<int> { 2, 0, 0, 10, 0, 6, 5, 1, 2, 0 };
        // An integer beyond int is the widest block, not a one-pixel one.
        QTest::newRow("half width beyond int") << "3000000000"
                                               << "0" << false << QRectF(0, 0, 10, 6) << QVector<int> { 1 << 24, 0, 0, 10, 0, 6, (1 << 25) + 1, 1, 1 << 24, 0 };
    }
    void walker()
    {
        QFETCH(QString, hWidth);
        QFETCH(QString, vWidth);
        QFETCH(bool, selected);
        QFETCH(QRectF, area);
        QFETCH(QVector<int>, expected);
        Body body;
        QVERIFY(loadStack(body, QDir(dir.path()), 10, 6, 7000, 10, { QVector<quint16>(60, 1) }));
        body.HWidth->setText(hWidth);
        body.VWidth->setText(vWidth);
        if (selected) {
            body.dispA->selectedArea = area;
            body.dispA->areaSelected = true;
        } else {
            body.dispA->viewW = area;
        }
        ScanIter it;
        QVERIFY(body.setupScanArea(it));
        QCOMPARE(it.W, 10);
        QCOMPARE(it.H, 6);
        QCOMPARE((QVector<int> { it.xw, it.yw, it.x0, it.x1, it.y0, it.y1, it.xstep, it.ystep, it.cx, it.cy }), expected);
    }

    // The cursor block and the walk read the same text by the same rule.
    void cursorBlockIsTheWalksBlock_data()
    {
        QTest::addColumn<QString>("hWidth");
        QTest::newRow("small") << "1";
        QTest::newRow("negative") << "-2";
        QTest::newRow("beyond int") << "3000000000";
    }
    void cursorBlockIsTheWalksBlock()
    {
        QFETCH(QString, hWidth);
        Body body;
        QVector<quint16> samples;
        for (int i = 0; i < 60; ++i)
            samples << static_cast<quint16>(1 + i * 7);
        QVERIFY(loadStack(body, QDir(dir.path()), 10, 6, 7000, 10, { samples }));
        body.HWidth->setText(hWidth);
        body.VWidth->setText(QStringLiteral("1"));
        ScanIter it;
        QVERIFY(body.setupScanArea(it));
        body.showXafsSpectrum(4, 2);
        const Spectrum walkBlock = body.rawSpectrumAt(4, 2, it.xw, it.yw);
        QCOMPARE(body.spectrumWindow()->raw.points.count(), 1);
        QCOMPARE(body.spectrumWindow()->raw.points[0].y, walkBlock.points[0].y);
    }

    void noFramesLeavesTheWalker()
    {
        Body body;
        ScanIter it;
        it.setup(8, 4, 1, 1, QRectF(0, 0, 8, 4), -1, -1);
        QVERIFY(!body.setupScanArea(it));
        QCOMPARE(it.W, 8);
        QCOMPARE(it.x1, 8);
        QCOMPARE(it.cx, 1);
    }
};

QTEST_MAIN(BodyScanAreaTest)
#include "BodyScanAreaTest.moc"
