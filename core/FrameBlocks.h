#ifndef CORE_FRAMEBLOCKS_H
#define CORE_FRAMEBLOCKS_H

#include <cstddef>

// The sample blocks of TIFF frames. Blocks of 2 MB or more start on a 2 MB boundary and are offered
// to the kernel as huge pages; one given back is kept for a short hold (holdMs after the last block
// came back) and handed out again for a frame of the same size, since a cleared stack is commonly
// followed by a load of the same geometry and fresh memory costs the kernel zeroing every page.
// Whatever is not taken again goes back to the system when the hold ends. Thread-safe.
class FrameBlocks {
public:
    static constexpr int holdMs = 1000;

    // A block of bytes (uninitialised; a reused block holds an earlier frame's samples); null when
    // out of memory. Small blocks come from libtiff's allocator.
    static void* take(size_t bytes);
    // Gives back a block from take (null is ignored).
    static void give(void* block);
    // Bytes held for reuse.
    static size_t heldBytes();
    // Returns every held block to the system now.
    static void releaseHeld();
};

#endif
