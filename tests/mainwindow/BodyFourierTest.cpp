// The Fourier correlation on tiny stacks whose transforms are worked by hand.
#include "common/AreaWait.h"
#include "common/MessageCapture.h"
#include "core/Globals.h"

#include "common/BodyStack.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList resLines()
{
    QStringList lines;
    for (const QString& m : MessageCapture::messages())
        if (m.startsWith(QLatin1String("Res ")))
            lines << m;
    return lines;
}

} // namespace

class BodyFourierTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    // One line per frame: "Res", p, Sgg, Shh, Sgh and Sgh / sqrt(Sgg Shh).
    void resultLines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<QVector<quint16>>>("frames");
        QTest::addColumn<QString>("halfWidth");
        QTest::addColumn<QStringList>("expected");
        // Pixels as blocks. Pixel 0 runs 1, 3: transform 4, -2; pixel 1 runs 2, 1: transform 3, 1.
        // g = 1 and 2, so Sgg = 5; p = 0: Shh = 16 + 9, Sgh = 4 + 6, 10 / sqrt(125) = 0.894427;
        // p = 1: Shh = 4 + 1, Sgh = 2 + 2, 4 / 5.
        QTest::newRow("two frames, two blocks") << 2 << QVector<QVector<quint16>> { { 1, 2 }, { 3, 1 } } << "0"
                                                << QStringList { "Res 0 5 25 10 0.894427", "Res 1 5 5 4 0.8" };
        // Blocks of three: the first sums 2 + 5 + 7 = 14; the second is centred at x = 4, outside
        // the image, and is left out, so h equals g and the cosine is 1.
        QTest::newRow("one frame, a block centred outside")
            << 4 << QVector<QVector<quint16>> { { 2, 5, 7, 1 } } << "1" << QStringList { "Res 0 196 196 196 1" };
    }
    void resultLines()
    {
        QFETCH(int, width);
        QFETCH(QVector<QVector<quint16>>, frames);
        QFETCH(QString, halfWidth);
        QFETCH(QStringList, expected);
        Body body;
        body.HWidth->setText(halfWidth);
        body.VWidth->setText(QStringLiteral("0"));
        QVERIFY(loadStack(body, QDir(dir.path()), width, 1, 7000, 10, frames));
        MessageCapture capture;
        body.ExecFourierA->click();
        QVERIFY(anyMessage(QStringLiteral("2da FA 1:")));
        QVERIFY(waitForArea(body));
        QCOMPARE(resLines(), expected);
    }

    void noFramesDoesNothing()
    {
        Body body;
        MessageCapture capture;
        body.execFourierA();
        QVERIFY(!anyMessage(QStringLiteral("2da FA 1:")));
        QVERIFY(resLines().isEmpty());
    }
};

QTEST_MAIN(BodyFourierTest)
#include "BodyFourierTest.moc"
