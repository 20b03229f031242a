#ifndef WIDGETS_IMGDISPA_H
#define WIDGETS_IMGDISPA_H

#include "widgets/DispA.h"

#include <QImage>
#include <QRectF>

class Analyzed2DRes;
class QPainter;
class TiffData;

// The main image display: one frame, or in overlay mode one result map, shown through a view
// window in image pixels that fills the widget. The owner reads and writes the members directly.
class ImgDispA : public DispA {
    Q_OBJECT
public:
    explicit ImgDispA(QWidget* parent = nullptr);

    void setData(TiffData* frame);
    // The pixels of the shown image inside the view window, both corners included.
    QImage visibleImage();
    // Writes the scale of what is shown (the frame's sample range, or the overlaid map's display
    // range) into its colour bar and redraws the bar; every paint does so before drawing.
    void showScaleOnBar();

    TiffData* tiffData = nullptr; // not owned; whoever deletes it calls setData(nullptr) first
    QImage* image = nullptr; // owned by the frame; taken again whenever it is used, since a rebuild replaces it
    bool showOverlayer = false;
    Analyzed2DRes* overlayer = nullptr; // not owned; whoever deletes it nulls this first
    QRectF viewW; // image pixels, y downward
    bool selecting = false;
    bool areaSelected = false;
    QRectF selectedArea; // image pixels; may be unnormalised when set through setSelectedArea

public slots:
    void resetImageViewWindow();
    void setViewWAsSelectedArea();
    void setShowOverlayer(bool f);
    void setSelectedArea(int x1, int y1, int x2, int y2);

signals:
    void mouseMoved(double x, double y);

private slots:
    void drawImage(QPainter* p);
    void onMousePressed();
    void onMouseReleased();
    void onMouseMoved();
    void onWheelMoved();

private:
    QImage* currentFrameImage();
    double imageX(int x) const;
    double imageY(int y) const;
    int dragAction() const;
};

#endif
