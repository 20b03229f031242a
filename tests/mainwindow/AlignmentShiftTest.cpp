// Where the image alignment stores a shift, and how much. The panel's images show the frame as
// already shifted, so a shift found there adds to the frame's shift; a revisited frame must keep
// its alignment. Only the I1 frame that was searched takes a shift, and a search that ends on a
// sliver of overlap stores nothing.
#include "common/MemoryFrame.h"
#include "common/MessageCapture.h"
#include "core/Globals.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// A round blob of height 1000 at (cx, cy) on a zero background, 40 x 40: a whole-pixel move of the
// centre moves the samples exactly, so the search finds it exactly.
std::unique_ptr<TiffData> blobFrame(int cx, int cy)
{
    return memoryFrame(40, 40, [cx, cy](int x, int y) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return static_cast<quint16>(std::lround(1000 * std::exp(-r2 / 50.0)));
    });
}

// Frames taken in as a load would: owned by the window and listed in their panel.
void addFrame(Body& body, bool i1, std::unique_ptr<TiffData> frame)
{
    const QVector<TiffData*>& frames = i1 ? body.i1Stack().frames() : body.i0Stack().frames();
    frame->fileName = QStringLiteral("f%1.tif").arg(frames.count());
    frame->colorBar = body.CBar;
    (i1 ? body.SelectI1Files : body.SelectI0Files)->addFile(frame->fileName, frames.count());
    body.adoptFrame(i1, frame.release());
}

using Shifts = QVector<QPoint>;

} // namespace

Q_DECLARE_METATYPE(Shifts)

class AlignmentShiftTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initGlobals(); }

    // I1 frame k holds the blob moved by (k, k mod 2) from frame 0, the reference, so its shift is
    // (-k, -(k mod 2)). Each visit hands the frame over; the automatic search stores its shift.
    void revisitedFramesKeepTheirShift_data()
    {
        QTest::addColumn<QVector<int>>("visits");
        QTest::addColumn<Shifts>("shifts"); // of frames 0 to 3 afterwards
        QTest::newRow("1, 2, 1, 3") << QVector<int> { 1, 2, 1, 3 } << Shifts { { 0, 0 }, { -1, -1 }, { -2, 0 }, { -3, -1 } };
        QTest::newRow("2, 3, 2, 1") << QVector<int> { 2, 3, 2, 1 } << Shifts { { 0, 0 }, { -1, -1 }, { -2, 0 }, { -3, -1 } };
        QTest::newRow("back to the reference") << QVector<int> { 2, 0, 2 } << Shifts { { 0, 0 }, { 0, 0 }, { -2, 0 }, { 0, 0 } };
    }
    void revisitedFramesKeepTheirShift()
    {
        QFETCH(QVector<int>, visits);
        QFETCH(Shifts, shifts);
        Body body;
        for (int k = 0; k < 4; ++k)
            addFrame(body, true, blobFrame(20 + k, 20 + k % 2));
        body.alignmentPanel().EdgeDetect->setChecked(true);
        body.showData(0);
        QTest::mouseClick(body.alignmentPanel().SetRef, Qt::LeftButton);
        for (int k : visits) {
            body.SelectI1Files->Selected->setCurrentIndex(k);
            body.showData(k);
        }
        for (int k = 0; k < 4; ++k)
            QCOMPARE(QPoint(body.i1Stack().frames()[k]->shiftX, body.i1Stack().frames()[k]->shiftY), shifts[k]);
    }

    // With an I0 frame on show the panel searches that frame: no I1 frame may take its shift,
    // the selected one included, and the I0 frame is not shifted either.
    void searchOfAnI0FrameStoresNothing()
    {
        Body body;
        addFrame(body, true, blobFrame(20, 20));
        addFrame(body, true, blobFrame(21, 21));
        addFrame(body, false, blobFrame(26, 14));
        body.alignmentPanel().EdgeDetect->setChecked(true);
        body.showData(0);
        QTest::mouseClick(body.alignmentPanel().SetRef, Qt::LeftButton);
        body.SelectI1Files->Selected->setCurrentIndex(1);
        body.showData(1);
        QCOMPARE(QPoint(body.i1Stack().frames()[1]->shiftX, body.i1Stack().frames()[1]->shiftY), QPoint(-1, -1));

        body.ShowI0->setChecked(true);
        body.showData(0);
        QTest::mouseClick(body.alignmentPanel().SetRef, Qt::LeftButton);
        QTest::mouseClick(body.alignmentPanel().ShiftAuto, Qt::LeftButton);
        QCOMPARE(QPoint(body.i1Stack().frames()[0]->shiftX, body.i1Stack().frames()[0]->shiftY), QPoint(0, 0));
        QCOMPARE(QPoint(body.i1Stack().frames()[1]->shiftX, body.i1Stack().frames()[1]->shiftY), QPoint(-1, -1));
        QCOMPARE(QPoint(body.i0Stack().frames()[0]->shiftX, body.i0Stack().frames()[0]->shiftY), QPoint(0, 0));
    }

    // 8 x 8 images with a single one each: binary at (7, 0), reference at (0, 7) or (6, 0). From
    // the start shift the climb finds the one shift that lays one on the other (product 1). At
    // (-7, 7) the overlap is one pixel of 64, below a quarter: nothing is sent, and a line says so.
    void searchNeedsAQuarterOverlap_data()
    {
        QTest::addColumn<QPoint>("reference");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("found");
        QTest::addColumn<bool>("stored");
        QTest::newRow("one-pixel overlap") << QPoint(0, 7) << QPoint(-6, 6) << QPoint(-7, 7) << false;
        QTest::newRow("overlap 7 x 8") << QPoint(6, 0) << QPoint(0, 0) << QPoint(-1, 0) << true;
        QTest::newRow("overlap 4 x 4, a quarter") << QPoint(3, 4) << QPoint(-3, 3) << QPoint(-4, 4) << true;
    }
    void searchNeedsAQuarterOverlap()
    {
        QFETCH(QPoint, reference);
        QFETCH(QPoint, start);
        QFETCH(QPoint, found);
        QFETCH(bool, stored);
        ImgProc p;
        p.procWidth = p.procHeight = 8;
        p.binaryImage = std::make_unique<ProcImage>(8, 8);
        p.binaryImage->values[7] = 1;
        p.refImage = std::make_unique<ProcImage>(8, 8);
        p.refImage->values[reference.x() + 8 * reference.y()] = 1;
        p.ShiftX->setText(QString::number(start.x()));
        p.ShiftY->setText(QString::number(start.y()));
        QSignalSpy shifts(&p, &ImgProc::imgShift);
        MessageCapture capture;
        QTest::mouseClick(p.ShiftAuto, Qt::LeftButton);
        QCOMPARE(QPoint(p.ShiftX->text().toInt(), p.ShiftY->text().toInt()), found);
        // The button searches, and so does the drawing that follows it: both send or neither.
        QCOMPARE(shifts.isEmpty(), !stored);
        if (stored)
            QCOMPARE(QPoint(shifts.last().at(0).toInt(), shifts.last().at(1).toInt()), found);
        QCOMPARE(capture.messages().filter(QStringLiteral("less than a quarter")).isEmpty(), stored);
    }
};

QTEST_MAIN(AlignmentShiftTest)
#include "AlignmentShiftTest.moc"
