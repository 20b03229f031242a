// Which frames keep their display image in the main window: the one shown and a few shown before
// it, never every frame a load has shown; a dropped image comes back the same when shown again.
#include "common/MemoryFrame.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QImage>
#include <QTest>

namespace {

int framesWithImage(const QVector<TiffData*>& frames)
{
    int n = 0;
    for (const TiffData* f : frames)
        n += f->image != nullptr ? 1 : 0;
    return n;
}

QByteArray pixelsOf(const TiffData* f)
{
    const QImage& i = *f->image;
    return QByteArray(reinterpret_cast<const char*>(i.constBits()), static_cast<int>(i.sizeInBytes()));
}

} // namespace

class BodyFrameImagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }
    void onlyRecentFramesKeepImages();
};

void BodyFrameImagesTest::onlyRecentFramesKeepImages()
{
    Body body;
    body.SelectI1Files->setShowLatest(true);
    // Twelve frames handed over as a loader does; with Show Latest each one is shown on arrival.
    for (int k = 0; k < 12; ++k)
        body.loadedI1(memoryFrame(40, 30, [k](int x, int y) { return static_cast<quint16>(100 * k + 37 * x + 11 * y); }).release(), k);
    QCOMPARE(body.i1Stack().frames().size(), 12);
    TiffData* shown = body.i1Stack().frames().last();
    QCOMPARE(body.dispA->tiffData, shown);
    QVERIFY(shown->image != nullptr);
    QVERIFY2(framesWithImage(body.i1Stack().frames()) <= 4, qPrintable(QString::number(framesWithImage(body.i1Stack().frames()))));
    QVERIFY(body.i1Stack().frames().first()->image == nullptr);

    // The first frame's image, built while it was shown, is rebuilt byte for byte when it is shown again.
    body.showData(0);
    const QByteArray first = pixelsOf(body.i1Stack().frames()[0]);
    for (int k = 1; k < 12; ++k)
        body.showData(k);
    QVERIFY(body.i1Stack().frames()[0]->image == nullptr);
    body.showData(0);
    QVERIFY(body.i1Stack().frames()[0]->image != nullptr);
    QCOMPARE(pixelsOf(body.i1Stack().frames()[0]), first);

    // Recolouring other frames from the panel never takes the shown frame's image away.
    body.SelectI1Files->setShowLatest(false);
    for (int k = 1; k < 9; ++k) {
        body.SelectI1Files->Selected->setCurrentIndex(k);
        body.cBarUpdating();
    }
    QCOMPARE(body.dispA->tiffData, body.i1Stack().frames()[0]);
    QVERIFY(body.i1Stack().frames()[0]->image != nullptr);
    QVERIFY(framesWithImage(body.i1Stack().frames()) <= 4);
    body.cBarUpdated();
    QVERIFY(framesWithImage(body.i1Stack().frames()) <= 4);

    // A cleared stack leaves nothing behind to drop later.
    body.clearI1Files();
    body.loadedI1(memoryFrame(40, 30, [](int x, int) { return static_cast<quint16>(x); }).release(), 0);
    for (int k = 0; k < 6; ++k)
        body.showData(0);
    QVERIFY(body.i1Stack().frames()[0]->image != nullptr);
}

QTEST_MAIN(BodyFrameImagesTest)
#include "BodyFrameImagesTest.moc"
