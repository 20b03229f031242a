#ifndef TESTS_COMMON_MEMORYFRAME_H
#define TESTS_COMMON_MEMORYFRAME_H

// A 16-bit frame built in memory, sample (x, y) = value(x, y), for tests that need no file.

#include "core/TiffData.h"

#include <algorithm>
#include <functional>
#include <memory>

inline std::unique_ptr<TiffData> memoryFrame(int width, int height, const std::function<quint16(int, int)>& value)
{
    auto f = std::make_unique<TiffData>();
    f->width = static_cast<unsigned int>(width);
    f->height = static_cast<unsigned int>(height);
    f->pixelType = TiffData::ImU16;
    f->min = 65535;
    f->max = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = new quint16[static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            row[x] = value(x, y);
            f->min = std::min<double>(f->min, row[x]);
            f->max = std::max<double>(f->max, row[x]);
        }
        f->rows.append(row);
    }
    return f;
}

#endif
