// The Q-info collection on a synthetic stack, in fluorescence mode without I0, so that every block
// spectrum is the plain window sum of its I1 pixels.
//
// The stack: 6 x 2 frames at 6900, 6950, ..., 7250 eV (8 frames); half widths 1 and 0, so the
// blocks are the pixel triples centred at (1, 0), (4, 0), (1, 1), (4, 1). A block's samples are
// c x pattern, its spectrum 3 c x pattern:
//   pattern 1 = 10 10 10 30 30 40 30 30   (highest point at 7150 eV)
//   pattern 2 = 10 10 10 30 40 30 40 30   (highest points at 7100 and 7200 eV; the first counts)
// Hand analysis of pattern 1 with c = 1 (spectrum 30 30 30 90 90 120 90 90):
//   half level 30 + 0.5 x 90 = 75, crossed between 7000 and 7050 eV at 7037.5 eV;
//   pre-edge window [6037.5, 6937.5) holds 6900 eV only: the line is 30;
//   post-edge window from 7047.5 eV holds 90 90 120 90 90, symmetric about 7150 eV: the line is 96;
//   mid line 63, crossed at 7000 + 50 x 33 / 60 = 7027.5 eV = e0; jump 96 - 30 = 66;
//   highest point (the last point is not searched) 120 at 7150 eV, 24 above the post-edge line.
// Pattern 2 with c = 1: post-edge 90 120 90 120 90 -> 102, mid 66, e0 7030, jump 72, highest 120 at
// 7100 eV, 18 above. Scaling by c scales jump, value and height, not the energies.
#include "analysis/Analyzer2.h"
#include "common/AreaWait.h"
#include "common/MessageCapture.h"
#include "core/Globals.h"
#include "mainwindow/CalibCtrl.h"

#include "common/BodyStack.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QVector<int> pattern1 { 10, 10, 10, 30, 30, 40, 30, 30 };
const QVector<int> pattern2 { 10, 10, 10, 30, 40, 30, 40, 30 };

// Block lines: maxE, maxMut, maxMutOverPost, jump, midE, x, y.
const QString block10 = QStringLiteral("7150\t120\t24\t66\t7027.5\t1\t0\n");
const QString block40 = QStringLiteral("7100\t120\t18\t72\t7030\t4\t0\n");
const QString block11 = QStringLiteral("7150\t240\t48\t132\t7027.5\t1\t1\n");
const QString block41 = QStringLiteral("7100\t360\t54\t216\t7030\t4\t1\n");

QVector<QVector<quint16>> stackFrames()
{
    QVector<QVector<quint16>> frames;
    for (int k = 0; k < 8; ++k) {
        QVector<quint16> f(6 * 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool left = x < 3;
                const int c = y == 0 ? 1 : (left ? 2 : 3);
                f[x + 6 * y] = quint16(c * (left ? pattern1 : pattern2)[k]);
            }
        }
        frames << f;
    }
    return frames;
}

QString qinfoText()
{
    QFile f(QStringLiteral("qinfo.dat"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing)");
    return QString::fromLatin1(f.readAll());
}

int messagesMatching(const QString& pattern)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (const QString& m : MessageCapture::messages())
        n += re.match(m).hasMatch() ? 1 : 0;
    return n;
}

} // namespace

class BodyQInfoTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    bool prepare(Body& body)
    {
        body.FluoType->setChecked(true);
        body.HWidth->setText(QStringLiteral("1"));
        body.VWidth->setText(QStringLiteral("0"));
        return loadStack(body, QDir(dir.path()), 6, 2, 6900, 50, stackFrames());
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
    }

    // The whole image (the view window): every block in walk order, the statistics of maxE and of
    // maxMutOverPost / jump, and one progress line for the second row only.
    void wholeImage()
    {
        Body body;
        QVERIFY(prepare(body));
        MessageCapture capture;
        body.startCollectQInfo();
        QVERIFY(waitForArea(body));

        // maxE 7150 7100 7150 7100: mean 7125, population spread 25.
        // ratio 24/66 = 0.363636.., 0.25 twice each: mean 0.3068182, spread (0.363636 - 0.25) / 2 = 0.0568182.
        QCOMPARE(qinfoText(), QStringLiteral("# maxE 7100 7150 7125 25\n# maxMutJ 0.25 0.363636 0.306818 0.0568182\n") + block10 + block40 + block11 + block41);

        const QString stamp = QStringLiteral("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$");
        QCOMPARE(messagesMatching(QStringLiteral("^Start : ") + stamp), 1);
        QCOMPARE(messagesMatching(QStringLiteral("^End : ") + stamp), 1);
        QCOMPARE(messagesMatching(QStringLiteral("^\\d+ ") + stamp), 1);
        QCOMPARE(messagesMatching(QStringLiteral("^1 ") + stamp), 1);
        QCOMPARE(messagesMatching(QStringLiteral("^maxE 7100 7150 7125 25$")), 1);
        QCOMPARE(messagesMatching(QStringLiteral("^maxMutJ 0.25 0.363636 0.306818 0.0568182$")), 1);
    }

    // The selected area when one is marked, else the view window; blocks whose centre falls outside
    // the image have no spectrum and are left out.
    void area_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<bool>("asSelection");
        QTest::addColumn<QString>("expected");
        const QString one = QStringLiteral("# maxE 7100 7100 7100 0\n# maxMutJ 0.25 0.25 0.25 0\n");
        QTest::newRow("one block") << QRectF(3, 1, 3, 1) << true << one + block41;
        QTest::newRow("selection drawn backwards") << QRectF(6, 2, -3, -1) << true << one + block41;
        // One pixel wide: the block centred at x0 + 1 is still taken.
        QTest::newRow("narrower than a block") << QRectF(0, 0, 1, 1) << true
                                               << QStringLiteral("# maxE 7150 7150 7150 0\n# maxMutJ 0.363636 0.363636 0.363636 0\n") + block10;
        // The second block is centred at x = 7, outside the 6-pixel image.
        QTest::newRow("reaching past the image") << QRectF(3, 0, 6, 1) << true
                                                 << QStringLiteral("# maxE 7100 7100 7100 0\n# maxMutJ 0.25 0.25 0.25 0\n") + block40;
        // maxE 7150 and 7100; ratios 0.363636 and 0.25.
        QTest::newRow("view window, second row") << QRectF(
            0, 1, 6, 1) << false << QStringLiteral("# maxE 7100 7150 7125 25\n# maxMutJ 0.25 0.363636 0.306818 0.0568182\n") + block11 + block41;
    }
    void area()
    {
        QFETCH(QRectF, area);
        QFETCH(bool, asSelection);
        QFETCH(QString, expected);
        Body body;
        QVERIFY(prepare(body));
        if (asSelection) {
            body.dispA->selectedArea = area;
            body.dispA->areaSelected = true;
        } else {
            body.dispA->viewW = area;
        }
        body.startCollectQInfo();
        QVERIFY(waitForArea(body));
        QCOMPARE(qinfoText(), expected);
    }

    // Each collection replaces the file; without frames only the two header lines remain.
    void noFramesAfterAStack()
    {
        Body body;
        QVERIFY(prepare(body));
        body.startCollectQInfo();
        QVERIFY(waitForArea(body));
        QVERIFY(qinfoText().endsWith(block41));
        body.clearI1Files();
        body.startCollectQInfo();
        QVERIFY(waitForArea(body));
        QCOMPARE(qinfoText(), QStringLiteral("# maxE 1e+300 -1e+300 0 0\n# maxMutJ 1e+300 -1e+300 0 0\n"));
    }

    // The panel's button runs the collection, with the calibration panel's background choice.
    void panelButtonAndBackgroundChoice()
    {
        Body body;
        QVERIFY(prepare(body));
        QCOMPARE(body.qInfoPanel()->windowTitle(), QStringLiteral("Analyzer2"));
        body.qInfoPanel()->CollectQInfo->click();
        QVERIFY(waitForArea(body));
        QVERIFY(qinfoText().endsWith(block41));

        // A single pre-edge point cannot carry the three-term form: the block lines change.
        body.calibrationPanel()->TargetBGVictreen->setChecked(true);
        body.qInfoPanel()->CollectQInfo->click();
        QVERIFY(waitForArea(body));
        const QStringList lines = qinfoText().split('\n');
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[2] + '\n' != block10);
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir here;
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("qinfo.dat")));
        QVERIFY(QDir::setCurrent(here.path()));
        Body body;
        MessageCapture capture;
        body.startCollectQInfo();
        QVERIFY(waitForArea(body));
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(messagesMatching(QStringLiteral("^Can't open \"qinfo.dat\"$")), 1);
    }
};

QTEST_MAIN(BodyQInfoTest)
#include "BodyQInfoTest.moc"
