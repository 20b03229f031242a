// The main window's side of the image alignment: which frame the panel gets, where a shift is
// stored, clearing, and the hand-overs while frames arrive through the real loader.
#include "common/MemoryFrame.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

quint16 blob(int x, int y, int cx, int cy)
{
    const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return static_cast<quint16>(std::lround(1000 * std::exp(-r2 / 50.0)));
}

// Frames taken in as a load would: owned by the window and listed in the I1 (or I0) panel.
void addFrames(Body& body, bool i1, int count)
{
    for (int i = 0; i < count; ++i) {
        auto frame = memoryFrame(8, 6, [i](int, int) { return static_cast<quint16>(100 + i); });
        frame->fileName = QStringLiteral("f%1.tif").arg(i);
        frame->colorBar = body.CBar;
        (i1 ? body.SelectI1Files : body.SelectI0Files)->addFile(frame->fileName, i);
        body.adoptFrame(i1, frame.release());
    }
}

} // namespace

class BodyAlignTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    // Set Shift stores into the I1 frame the I1 selector designates, and only there.
    void shiftIsStored_data()
    {
        QTest::addColumn<int>("i1Count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("stored"); // frame expected to take the shift, -1 none
        QTest::newRow("selected frame") << 3 << 1 << 1;
        QTest::newRow("no selection") << 3 << -1 << -1;
        QTest::newRow("empty I1 stack") << 0 << -1 << -1;
    }
    void shiftIsStored()
    {
        QFETCH(int, i1Count);
        QFETCH(int, selected);
        QFETCH(int, stored);
        Body body;
        addFrames(body, true, i1Count);
        addFrames(body, false, 2);
        if (i1Count > 0)
            body.SelectI1Files->Selected->setCurrentIndex(selected);
        body.alignmentPanel().ShiftX->setText(QStringLiteral("3"));
        body.alignmentPanel().ShiftY->setText(QStringLiteral("-2"));
        QTest::mouseClick(body.alignmentPanel().SetShift, Qt::LeftButton);
        for (int i = 0; i < i1Count; ++i) {
            QCOMPARE(body.i1Stack().frames()[i]->shiftX, i == stored ? 3 : 0);
            QCOMPARE(body.i1Stack().frames()[i]->shiftY, i == stored ? -2 : 0);
        }
        for (const TiffData* f : body.i0Stack().frames())
            QVERIFY(f->shiftX == 0 && f->shiftY == 0);
    }

    void clearAllShiftsLeavesI0()
    {
        Body body;
        addFrames(body, true, 3);
        addFrames(body, false, 2);
        for (TiffData* f : body.i1Stack().frames() + body.i0Stack().frames())
            f->shiftX = f->shiftY = 4;
        QTest::mouseClick(body.alignmentPanel().ClearAllShifts, Qt::LeftButton);
        for (const TiffData* f : body.i1Stack().frames())
            QVERIFY(f->shiftX == 0 && f->shiftY == 0);
        for (const TiffData* f : body.i0Stack().frames())
            QVERIFY(f->shiftX == 4 && f->shiftY == 4);
    }

    // The panel gets the selected I1 frame when it asks, every frame the window shows (from the
    // stack shown), and no frame when the I1 stack is cleared.
    void framesReachThePanel()
    {
        Body body;
        QTest::mouseClick(body.ShowImgProc, Qt::LeftButton);
        QVERIFY(body.alignmentPanel().isVisible());
        body.alignmentPanel().EdgeDetect->setChecked(true); // asks; the empty stack gives nothing
        QVERIFY(!body.alignmentPanel().sourceFrame);

        addFrames(body, true, 3);
        addFrames(body, false, 2);
        body.SelectI1Files->setShowLatest(false);
        body.SelectI1Files->Selected->setCurrentIndex(2);
        body.alignmentPanel().Compare->setChecked(false); // toggling asks for the selected frame
        QCOMPARE(body.alignmentPanel().sourceFrame, body.i1Stack().frames()[2]);
        QCOMPARE(body.alignmentPanel().procWidth, 8);

        body.showData(1);
        QCOMPARE(body.alignmentPanel().sourceFrame, body.i1Stack().frames()[1]);
        body.ShowI0->setChecked(true);
        body.showData(0);
        QCOMPARE(body.alignmentPanel().sourceFrame, body.i0Stack().frames()[0]);

        body.SelectI1Files->Selected->setCurrentIndex(-1);
        body.alignmentPanel().BinaryImage->setChecked(false);
        QVERIFY(!body.alignmentPanel().sourceFrame);

        body.clearI1Files();
        QCOMPARE(body.alignmentPanel().procWidth, 0);
        QVERIFY(body.alignmentPanel().edgeImage); // the images stay
    }

    // With Show Latest and the automatic search on, each arriving frame is handed to the panel,
    // whose search stores a shift at once. Each shift must be sent while the I1 selector
    // designates the frame it was found for; otherwise it overwrites the previous frame's.
    void shiftsDuringALoadLandOnTheirFrame()
    {
        Body body;
        TiffWriter writer;
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QVector<quint16> s(40 * 40);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    s[x + 40 * y] = blob(x, y, 18 + 2 * i, 20 + i);
            names << dir.filePath(QStringLiteral("blob%1.tif").arg(i));
            QVERIFY(writer.write16(names.last(), 40, 40, s.constData()));
        }
        auto reference = memoryFrame(40, 40, [](int x, int y) { return blob(x, y, 20, 20); });
        body.alignmentPanel().EdgeDetect->setChecked(true);
        body.alignmentPanel().setData(reference.get());
        QTest::mouseClick(body.alignmentPanel().SetRef, Qt::LeftButton);

        int sent = 0;
        int misplaced = 0;
        connect(&body.alignmentPanel(), &ImgProc::imgShift, &body.alignmentPanel(), [&body, &sent, &misplaced](int, int) {
            const int i = body.SelectI1Files->Selected->currentIndex();
            sent++;
            if (i < 0 || i >= body.i1Stack().frames().count() || body.i1Stack().frames()[i] != body.alignmentPanel().sourceFrame)
                misplaced++;
        });
        // Marked as a batch line's load, the window reports the end once it has handled it.
        QSignalSpy ended(&body, &Body::finishBatchExec);
        body.readI1Files(names, true, body.lineCompletion(CmdLine()));
        QVERIFY(ended.wait(20000));
        QCOMPARE(body.i1Stack().frames().count(), 3);
        QVERIFY(sent > 0);
        QCOMPARE(misplaced, 0);
    }
};

QTEST_MAIN(BodyAlignTest)
#include "BodyAlignTest.moc"
