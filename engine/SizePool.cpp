#include "engine/SizePool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace gold {

namespace {
// Blocks of a line or more start on one, so a small object's head is one line. They are cut
// from 64 KB chunks one at a time: what is made together lies together (a page holds 32
// sequence frames, not a handful among the allocator's own), and a chunk's pages are touched
// only as it is used. Freed blocks wait in an array, not in a list threaded through them:
// taking one reads no freed block, where a list made each take wait for the last one's miss (a
// maze of 5,000 objects is remade from the blocks of the one before).
constexpr std::size_t kStep = 64, kLines = 32, kClasses = kLines + 2, kChunk = 64 * 1024;
constexpr std::align_val_t kLine{64};

// Plain data, so the thread's pool needs no guard on each use; what it holds is let go of by
// the reaper below, which only a thread that made a chunk sets up.
struct SizeClass {
    void** free;
    std::uint32_t count, room;  // freed blocks waiting; blocks the class's chunks hold
    std::byte* cut;             // the next uncut block of the newest chunk
    std::byte* end;
};
struct Pool {
    SizeClass classes[kClasses];
    void** chunks;
    std::size_t chunkCount, chunkRoom;
    std::size_t out;  // blocks handed out and not given back on this thread
};
thread_local constinit Pool tPool{};

struct Reaper {
    bool armed = false;
    ~Reaper() {
        // A block still out (freed later, or on another thread) keeps every chunk alive.
        if (tPool.out != 0) return;
        for (std::size_t i = 0; i < tPool.chunkCount; ++i) ::operator delete(tPool.chunks[i], kLine);
        std::free(tPool.chunks);
        for (SizeClass& c : tPool.classes) std::free(c.free);
        tPool = Pool{};
    }
};
thread_local Reaper tReaper;

// Below a line, 16 and 32 bytes (an object's list of two or four components shares its line
// with others); from a line up, whole lines.
struct Class {
    std::size_t index, blockSize;
};
inline Class sizeClass(std::size_t size) {
    if (size <= 32) return size <= 16 ? Class{0, 16} : Class{1, 32};
    const std::size_t lines = (size + kStep - 1) / kStep;
    return {lines + 1, lines * kStep};
}

template <class T>
void growArray(T*& array, std::size_t room) {
    void* grown = std::realloc(array, room * sizeof(T));
    if (!grown) throw std::bad_alloc();
    array = static_cast<T*>(grown);
}

void* grow(SizeClass& c, std::size_t blockSize) {
    tReaper.armed = true;
    Pool& p = tPool;
    // Room first, so nothing is half done if the allocator refuses.
    if (p.chunkCount == p.chunkRoom) {
        growArray(p.chunks, p.chunkRoom ? 2 * p.chunkRoom : 16);
        p.chunkRoom = p.chunkRoom ? 2 * p.chunkRoom : 16;
    }
    const auto blocks = static_cast<std::uint32_t>(kChunk / blockSize);
    growArray(c.free, c.room + blocks);
    auto* chunk = static_cast<std::byte*>(::operator new(kChunk, kLine));
    p.chunks[p.chunkCount++] = chunk;
    c.room += blocks;
    c.cut = chunk + blockSize;
    c.end = chunk + kChunk;
    return chunk;
}
}  // namespace

void* poolAllocate(std::size_t size) {
    const auto [index, blockSize] = sizeClass(size);
    if (index >= kClasses) return ::operator new(size);
    SizeClass& c = tPool.classes[index];
    void* b;
    if (c.count) b = c.free[--c.count];
    else if (static_cast<std::size_t>(c.end - c.cut) >= blockSize) {
        b = c.cut;
        c.cut += blockSize;
    } else {
        b = grow(c, blockSize);
    }
    ++tPool.out;
    return b;
}

void poolFree(void* block, std::size_t size) noexcept {
    const std::size_t index = sizeClass(size).index;
    if (index >= kClasses) return ::operator delete(block);
    SizeClass& c = tPool.classes[index];
    // The array has room for every block of the class's chunks, so a free needs no allocator;
    // only a block made on another thread may find it full, and then it is let go of.
    if (c.count == c.room) return;
    c.free[c.count++] = block;
    --tPool.out;
}

}  // namespace gold
