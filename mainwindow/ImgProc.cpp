/*
 * Turns a frame into an edge image, thresholds that into a binary image and compares the result
 * with a stored reference at a trial shift. A hand-over through setData() runs edge detection,
 * thresholding and drawing in that order; later changes of threshold or shift work on the stored
 * images alone. The line edits are the working state: threshold, edge range and shift are read
 * back from their text, so a step must write its field before the next one reads it. The shift
 * search leaves its result in the same fields.
 */
#include "mainwindow/ImgProc.h"

#include "core/ColorTables.h"
#include "core/SafeConvert.h"
#include "core/TextUtil.h"
#include "core/TiffData.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Text that is not a number, an empty field included, counts as 0.
double fieldValue(const QLineEdit* edit) { return edit->text().toDouble(); }

// A typed shift may sit at the end of the int range; a step beyond it stays there.
int stepped(int v, int d) { return static_cast<int>(qBound<long long>(INT_MIN, static_cast<long long>(v) + d, INT_MAX)); }

// Neighbour order of the search; of equal products the earlier neighbour wins.
constexpr int shiftStepX[8] = { 1, 1, 1, 0, -1, -1, -1, 0 };
constexpr int shiftStepY[8] = { 1, 0, -1, -1, -1, 0, 1, 1 };

} // namespace

ImgProc::ImgProc(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    lastScalarProduct = fieldValue(NormScolarP);
    CBar->colourMode = colourModeHeat;
    CBar->paintCBar();

    connect(CBar, &ColorBar::cBarUpdating, this, &ImgProc::drawOnImage);
    connect(BinThVSlider, &QSlider::sliderMoved, this, &ImgProc::movedBinThVSlider);
    connect(BinThV, &QLineEdit::editingFinished, this, &ImgProc::setBinThV);
    connect(SetRef, &QPushButton::clicked, this, &ImgProc::setRefBin);
    for (QCheckBox* box : { EdgeDetect, BinaryImage, Compare })
        connect(box, &QCheckBox::toggled, this, &ImgProc::toggledEdgeDetect);
    connect(ShiftX, &QLineEdit::editingFinished, this, &ImgProc::drawOnImage);
    connect(ShiftY, &QLineEdit::editingFinished, this, &ImgProc::drawOnImage);
    for (QToolButton* button : { ShiftU, ShiftD, ShiftL, ShiftR })
        connect(button, &QToolButton::clicked, this, &ImgProc::shiftBinImg);
    connect(ShiftAuto, &QPushButton::clicked, this, &ImgProc::autoShiftBinImg);
    connect(AAutoShift, &QCheckBox::toggled, this, &ImgProc::drawOnImage);
    connect(SetShift, &QPushButton::clicked, this, &ImgProc::setShift);
    connect(ClearAllShifts, &QPushButton::clicked, this, &ImgProc::clearAllShifts);
}

ImgProc::~ImgProc()
{
    // The view only borrows displayImage, so it lets go of it before the delete.
    DispA->setImage(nullptr);
    delete displayImage;
}

void ImgProc::setData(TiffData* frame)
{
    if (!EdgeDetect->isChecked())
        return;
    sourceFrame = frame;
    // Without a frame the stored images stay, but binarize() returns early, so a new threshold no
    // longer changes them.
    if (!frame) {
        procWidth = procHeight = 0;
        return;
    }
    procWidth = static_cast<int>(frame->width);
    procHeight = static_cast<int>(frame->height);
    sourceShiftX = frame->shiftX;
    sourceShiftY = frame->shiftY;
    edgeDetect();
    if (BinaryImage->isChecked())
        binarize();
    drawOnImage();
}

// Serves all three check boxes. Nothing is redrawn here; that happens when setData() is called in
// answer.
void ImgProc::toggledEdgeDetect(bool) { emit askGiveData(); }

void ImgProc::edgeDetect()
{
    if (!sourceFrame)
        return;
    edgeImage = std::make_unique<ProcImage>(prewittEdges(*sourceFrame, procWidth, procHeight));
    MinEdgeV->setText(numberText(edgeImage->min));
    MaxEdgeV->setText(numberText(edgeImage->max));
    // The slider keeps its position from frame to frame, so the threshold is worked out anew
    // within the edge range just written, before binarize() reads it.
    setThresholdFromSlider();
    binarize();
    drawOnImage();
}

void ImgProc::setThresholdFromSlider()
{
    // The position, not value(): during a drag the value follows only after the notification.
    const double s = BinThVSlider->sliderPosition();
    const double min = fieldValue(MinEdgeV);
    const double max = fieldValue(MaxEdgeV);
    // Position 250 in an edge range of 2 to 10 gives 0.25 * 8 + 2 = 4.
    BinThV->setText(numberText(s / 1000 * (max - min) + min));
}

void ImgProc::movedBinThVSlider(int)
{
    setThresholdFromSlider();
    binarize();
    drawOnImage();
}

void ImgProc::setBinThV()
{
    const double t = fieldValue(BinThV);
    const double min = fieldValue(MinEdgeV);
    const double max = fieldValue(MaxEdgeV);
    // A flat edge image has no range to place the threshold in: the slider goes to its start.
    const int s = max == min ? 0 : truncClamp((t - min) / (max - min) * 1000, 0, 999);
    // Only the slider is clamped: in a range of 2 to 10 a typed 12 puts it at 999, while
    // binarize() still uses 12. A slider that is not held down emits no sliderMoved here, so the
    // typed text is not overwritten from the rounded position.
    BinThVSlider->setValue(s);
    binarize();
    drawOnImage();
}

void ImgProc::binarize()
{
    if (!sourceFrame || !edgeImage)
        return;
    binaryImage = std::make_unique<ProcImage>(binarized(*edgeImage, fieldValue(BinThV)));
}

void ImgProc::setRefBin()
{
    if (!binaryImage)
        return;
    // A copy, because binarize() replaces binaryImage at each new threshold while the reference
    // has to stay.
    refImage = std::make_unique<ProcImage>(*binaryImage);
    drawOnImage();
}

int ImgProc::shiftXValue() const { return ShiftX->text().toInt(); }

int ImgProc::shiftYValue() const { return ShiftY->text().toInt(); }

// Both images must exist; the callers here check comparable() first.
double ImgProc::normScalarProduct() const { return ::normScalarProduct(*binaryImage, *refImage, shiftXValue(), shiftYValue(), procWidth, procHeight); }

bool ImgProc::comparable() const
{
    if (!binaryImage) {
        qDebug() << "no bin image";
        return false;
    }
    if (!refImage) {
        qDebug() << "no ref bin image";
        return false;
    }
    if (!binaryImage->sameSize(*refImage)) {
        qDebug() << "size mis-match";
        return false;
    }
    return true;
}

void ImgProc::drawOnImage()
{
    if (Compare->isChecked())
        drawComparison();
    else
        drawPlain();
}

void ImgProc::drawComparison()
{
    if (!comparable())
        return;
    if (AAutoShift->isChecked())
        autoShiftBinImg0();

    // Read after the search, which rewrites both fields.
    const int sx = shiftXValue();
    const int sy = shiftYValue();
    const ProcImage& bin = *binaryImage;
    const ProcImage& ref = *refImage;
    auto* picture = new QImage(procWidth, procHeight, QImage::Format_RGB888);
    for (int j = 0; j < procHeight; ++j) {
        uchar* p = picture->scanLine(j);
        // A positive shift moves the binary image down and right: with sy = 3, row 3 shows its row
        // 0, and rows 0 to 2 have no source and turn blue. The wider type keeps a typed shift near
        // the ends of the int range from overflowing.
        const long long by = static_cast<long long>(j) - sy;
        for (int k = 0; k < procWidth; ++k, p += 3) {
            const long long bx = static_cast<long long>(k) - sx;
            if (bx < 0 || by < 0 || bx >= bin.width || by >= bin.height) {
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
                continue;
            }
            const double r = (k < ref.width && j < ref.height) ? ref.at(k, j) : 0.0;
            // The reference goes to red and the binary image to green, so pixels set in both come
            // out yellow.
            p[0] = static_cast<uchar>(truncClamp(255 * r, 0, 255));
            p[1] = static_cast<uchar>(truncClamp(255 * bin.at(static_cast<int>(bx), static_cast<int>(by)), 0, 255));
            p[2] = 0;
        }
    }
    // Kept in full as the score the next search has to beat; the field shows its first six
    // characters.
    lastScalarProduct = normScalarProduct();
    NormScolarP->setText(numberText(lastScalarProduct).left(6));
    showPicture(picture);
}

void ImgProc::drawPlain()
{
    const ProcImage* shown = BinaryImage->isChecked() ? binaryImage.get() : edgeImage.get();
    if (!shown)
        return;
    const double min = shown->min;
    const double max = shown->max;
    CBar->bottomValue = min;
    CBar->topValue = max;
    CBar->paintCBar();
    CBar->update();
    auto* picture = new QImage(shown->width, shown->height, QImage::Format_RGB888);
    const bool grey = CBar->colourMode != colourModeHeat;
    for (int y = 0; y < shown->height; ++y) {
        // QImage pads RGB888 rows to a multiple of four bytes, so p starts afresh at each row.
        uchar* p = picture->scanLine(y);
        for (int x = 0; x < shown->width; ++x, p += 3) {
            // Maps min to 0 and max to 1; a flat image becomes 0 throughout instead of dividing by
            // zero.
            const double f = max == min ? 0.0 : (shown->at(x, y) - min) / (max - min);
            CBar->colorBytes(f, p);
            if (grey)
                p[1] = p[2] = p[0];
        }
    }
    showPicture(picture);
}

void ImgProc::showPicture(QImage* picture)
{
    // The view gets the new picture before the old one goes.
    DispA->setImage(picture);
    delete displayImage;
    displayImage = picture;
    DispA->update();
    update();
}

void ImgProc::shiftBinImg()
{
    // sender() tells which arrow was clicked, so this slot relies on being called through their
    // signals. Up is -1 because picture rows count downwards.
    const QObject* button = sender();
    if (button == ShiftU)
        ShiftY->setText(QString::number(stepped(shiftYValue(), -1)));
    else if (button == ShiftD)
        ShiftY->setText(QString::number(stepped(shiftYValue(), 1)));
    else if (button == ShiftR)
        ShiftX->setText(QString::number(stepped(shiftXValue(), 1)));
    else if (button == ShiftL)
        ShiftX->setText(QString::number(stepped(shiftXValue(), -1)));
    drawOnImage();
}

void ImgProc::autoShiftBinImg0()
{
    if (!comparable())
        return;
    double best = lastScalarProduct;
    int cx = shiftXValue();
    int cy = shiftYValue();
    // Each move strictly raises best, and only finitely many shifts overlap at all, so the
    // climb ends.
    for (;;) {
        // One round tries the eight neighbours of (cx, cy) and moves to the best of them. From (2,
        // 0), for example, index 3 tries (2, -1).
        int chosen = -1;
        for (int i = 0; i < 8; ++i) {
            // The trial shift goes through the fields because normScalarProduct() reads it there.
            // setText() emits no editingFinished, so the trials cause no redraw.
            ShiftX->setText(QString::number(stepped(cx, shiftStepX[i])));
            ShiftY->setText(QString::number(stepped(cy, shiftStepY[i])));
            const double v = normScalarProduct();
            if (v > best) {
                best = v;
                chosen = i;
            }
        }
        // No neighbour beats best: a local maximum, not necessarily the best shift of all.
        if (chosen < 0)
            break;
        cx = stepped(cx, shiftStepX[chosen]);
        cy = stepped(cy, shiftStepY[chosen]);
    }
    // The fields still hold the last neighbour tried, so the centre is written back.
    ShiftX->setText(QString::number(cx));
    ShiftY->setText(QString::number(cy));
    if (!ASetShift->isChecked())
        return;
    // A climb can end on a shift where the images barely overlap and a few pixels decide: no
    // alignment, and not to be stored over the frame's shift.
    const long long overlapW = std::max(0LL, procWidth - std::llabs(cx));
    const long long overlapH = std::max(0LL, procHeight - std::llabs(cy));
    // In a 100 x 100 image a shift of (60, 60) leaves 40 * 40 = 1600 pixels, and 6400 < 10000
    // rejects it; (50, 50) gives exactly 10000 and is stored.
    if (4 * overlapW * overlapH < static_cast<long long>(procWidth) * procHeight) {
        qDebug() << "Shift" << cx << cy << "overlaps less than a quarter of the image: not stored";
        return;
    }
    setShift();
}

void ImgProc::autoShiftBinImg()
{
    autoShiftBinImg0();
    drawOnImage();
}

// A frame handed over with shift 5 and a found shift of 3 sends 8; stepped() holds the sum within
// the int range.
void ImgProc::setShift() { emit imgShift(stepped(sourceShiftX, shiftXValue()), stepped(sourceShiftY, shiftYValue())); }

void ImgProc::clearAllShifts() { emit askClearAllShifts(); }
