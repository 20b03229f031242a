#ifndef BENCH_RANDOMFRAMES_H
#define BENCH_RANDOMFRAMES_H

// Inputs of the frame benchmarks, made outside their timed loops.

#include "core/TiffWriter.h"

#include <QDir>
#include <QString>
#include <QStringList>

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

// count such frames frame000.tif, frame001.tif, ... in dir, drawn in that order from one generator
// seeded with seed, so every run reads the same stack; their paths in load order.
inline QStringList writeRandomStack(const QString& dir, int count, int side, unsigned seed, int lo, int hi)
{
    std::mt19937 gen(seed);
    QStringList paths;
    for (int k = 0; k < count; ++k) {
        paths << QDir(dir).filePath(QStringLiteral("frame%1.tif").arg(k, 3, 10, QLatin1Char('0')));
        writeRandomFrame(paths.last(), side, gen, lo, hi);
    }
    return paths;
}

#endif
