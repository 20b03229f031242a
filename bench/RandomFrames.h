#ifndef BENCH_RANDOMFRAMES_H
#define BENCH_RANDOMFRAMES_H

// Inputs of the frame benchmarks, made outside their timed loops.

#include "core/TiffWriter.h"

#include <QString>

#include <random>
#include <vector>

// One side x side 16-bit TIFF frame (strips, as the program writes them) of samples drawn uniformly
// from lo..hi with gen; false when it could not be written.
inline bool writeRandomFrame(const QString& path, int side, std::mt19937& gen, int lo, int hi)
{
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<quint16> samples(static_cast<size_t>(side) * side);
    for (auto& v : samples)
        v = static_cast<quint16>(dist(gen));
    return TiffWriter().write16(path, side, side, samples.data());
}

#endif
