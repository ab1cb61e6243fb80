#include "engine/SizePool.h"

#include <new>
#include <utility>
#include <vector>

namespace gold {

namespace {
// Blocks start on a cache line, so a small object's head is one line. They are cut from 64 KB
// chunks one at a time: what is made together lies together (a page holds 64 sequence frames,
// not a handful among the allocator's own), and a chunk's pages are touched only as it is used.
// Freed blocks wait in an array, not in a list threaded through them: taking one reads no
// freed block, where a list made each take wait for the last one's miss (a maze of 5,000
// objects is remade from the blocks of the one before).
constexpr std::size_t kStep = 64, kClasses = 32, kChunk = 64 * 1024;
constexpr std::align_val_t kLine{64};
struct SizeClass {
    std::vector<void*> free;
    std::size_t room = 0;      // blocks the class's chunks hold, cut or not
    std::byte* cut = nullptr;  // the next uncut block of the newest chunk
    std::byte* end = nullptr;
};
struct Pool {
    SizeClass classes[kClasses];
    std::vector<void*> chunks;
    std::size_t out = 0;  // blocks handed out and not given back on this thread
    ~Pool() {
        // A block still out (freed later, or on another thread) keeps every chunk alive.
        if (out != 0) return;
        for (void* c : chunks) ::operator delete(c, kLine);
    }
    void* grow(SizeClass& c, std::size_t blockSize) {
        chunks.reserve(chunks.size() + 1);
        c.free.reserve(c.room + kChunk / blockSize);
        auto* chunk = static_cast<std::byte*>(::operator new(kChunk, kLine));
        chunks.push_back(chunk);
        c.room += kChunk / blockSize;
        c.cut = chunk;
        c.end = chunk + kChunk;
        return cut(c, blockSize);
    }
    static void* cut(SizeClass& c, std::size_t blockSize) {
        std::byte* b = c.cut;
        c.cut += blockSize;
        return b;
    }
};
thread_local Pool tPool;
std::size_t sizeClass(std::size_t size) { return size == 0 ? 1 : (size + kStep - 1) / kStep; }
}  // namespace

void* poolAllocate(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    SizeClass& sc = tPool.classes[c];
    void* b;
    if (!sc.free.empty()) {
        b = sc.free.back();
        sc.free.pop_back();
    } else if (const std::size_t blockSize = c * kStep; static_cast<std::size_t>(sc.end - sc.cut) >= blockSize) {
        b = Pool::cut(sc, blockSize);
    } else {
        b = tPool.grow(sc, blockSize);
    }
    ++tPool.out;
    return b;
}

void poolFree(void* block, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator delete(block);
    SizeClass& sc = tPool.classes[c];
    // The array has room for every block of the class's chunks, so a free needs no allocator;
    // only a block made on another thread may find it full, and then it is let go of.
    if (sc.free.size() < sc.free.capacity()) sc.free.push_back(block);
    else try {
            sc.free.push_back(block);
        } catch (...) {
            return;
        }
    --tPool.out;
}

}  // namespace gold
