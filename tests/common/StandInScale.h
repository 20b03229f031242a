#ifndef TESTS_COMMON_STANDINSCALE_H
#define TESTS_COMMON_STANDINSCALE_H

// A colour bar without a widget, for tests of the floor below the widgets: it starts in the mode
// every bar starts with and records the end values it is asked to redraw with.

#include "core/ColorScale.h"
#include "core/Globals.h"

#include <utility>
#include <vector>

class StandInScale : public ColorScale {
public:
    StandInScale() { colourMode = colourModeDefault; }
    std::vector<std::pair<double, double>> redraws;
    void paintCBar() override { redraws.emplace_back(bottomValue, topValue); }
};

#endif
