#ifndef CORE_PARALLELCHUNKS_H
#define CORE_PARALLELCHUNKS_H

#include <functional>

// Runs work(begin, end) over the items 0 .. count - 1 in chunks of chunkSize items on Qt's global
// thread pool, the calling thread taking chunks as well, and returns once every chunk is done. The
// caller never waits for a pool thread to become free: with the pool busy it does every chunk itself.
// work must write only what belongs to its own items.
void parallelChunks(int count, int chunkSize, const std::function<void(int begin, int end)>& work);

#endif
