#ifndef ORVANE_MAINWINDOW_IMGPROC_H
#define ORVANE_MAINWINDOW_IMGPROC_H

#include "ui_ImgProc.h"

#include "mainwindow/ProcImage.h"

#include <QFrame>

#include <memory>

class QImage;
class TiffData;

// The image-alignment panel: an edge-detected, thresholded view of the frame last handed over,
// compared with a reference binary image at a trial whole-pixel shift, and a hill-climbing
// search for the best shift. It stores nothing in frames itself: the main window does that on
// imgShift().
class ImgProc : public QFrame, public Ui_ImgProc {
    Q_OBJECT

public:
    explicit ImgProc(QWidget* parent = nullptr);
    ~ImgProc() override;

    // A hand-over of a frame, or of none; ignored unless EdgeDetect is checked.
    void setData(TiffData* frame);
    double normScalarProduct() const;

    // Not owned. Read only inside a hand-over; afterwards it may dangle (the stack it came from
    // may have been cleared), so elsewhere only whether one is held counts.
    TiffData* sourceFrame = nullptr;
    // The source frame's shift when its images were made. The images show the frame already
    // shifted, so a shift found or typed here is relative to it: imgShift() sends the sum.
    int sourceShiftX = 0;
    int sourceShiftY = 0;
    int procWidth = 0;
    int procHeight = 0;
    std::unique_ptr<ProcImage> edgeImage;
    std::unique_ptr<ProcImage> binaryImage;
    std::unique_ptr<ProcImage> refImage;
    QImage* displayImage = nullptr; // owned; lent to the view
    double lastScalarProduct = 0;

signals:
    void askGiveData();
    void askClearAllShifts();
    // The whole shift for the source frame (its shift at the hand-over plus the one found).
    void imgShift(int sx, int sy);

private slots:
    void toggledEdgeDetect(bool f);
    void edgeDetect();
    void binarize();
    void movedBinThVSlider(int);
    void setBinThV();
    void setRefBin();
    void drawOnImage();
    void shiftBinImg();
    void autoShiftBinImg0();
    void autoShiftBinImg();
    void setShift();
    void clearAllShifts();

private:
    // Both images present and of one size; otherwise the program's debug line and false.
    bool comparable() const;
    int shiftXValue() const;
    int shiftYValue() const;
    void setThresholdFromSlider();
    void drawComparison();
    void drawPlain();
    void showPicture(QImage* picture);
};

#endif
