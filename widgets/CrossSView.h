#ifndef WIDGETS_CROSSSVIEW_H
#define WIDGETS_CROSSSVIEW_H

#include "core/Spectrum.h"
#include "widgets/ChCoord.h"
#include "widgets/DispA.h"

class QPainter;

// A profile of the shown image as a bare curve with the cursor's position line. The owner
// writes profile, vertical and position directly and then calls update().
class CrossSView : public DispA {
    Q_OBJECT
public:
    explicit CrossSView(QWidget* parent = nullptr);

    ChCoord profileCoord; // set up anew in every paint; the base's coord is unused
    Spectrum profile; // x: pixel index along the profile, y: value
    int vertical = 0; // 0 draws the position along x; otherwise turned, position upward
    int position = 0; // cursor position, in the units of the profile's x

private slots:
    void draw(QPainter* p);
};

#endif
