#ifndef CORE_COLORSCALE_H
#define CORE_COLORSCALE_H

#include "core/ColorMapping.h"

// A colour bar as frames and maps see it: the mapping they are drawn with and the data values its
// two ends stand for, which whatever is shown writes before it asks the bar to redraw. The widget
// that draws the bar implements paintCBar, so this floor never needs to know it.
class ColorScale : public ColorMapping {
public:
    virtual ~ColorScale() = default;

    // For the labels only; they take no part in the mapping.
    double bottomValue = 0;
    double topValue = 1.0;

    // Redraws the bar's picture from the mapping and the end values.
    virtual void paintCBar() = 0;
};

#endif
