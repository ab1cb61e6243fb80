#include "engine/SizePool.h"

#include <new>
#include <utility>

namespace gold {

namespace {
// Blocks start on a cache line, so a small object's head is one line. They are cut from 64 KB
// chunks one at a time: what is made together lies together (a page holds 64 sequence frames,
// not a handful among the allocator's own), and a chunk's pages are touched only as it is used.
constexpr std::size_t kStep = 64, kClasses = 32, kChunk = 64 * 1024;
constexpr std::align_val_t kLine{64};
struct FreeBlock {
    FreeBlock* next;
};
struct Chunk {
    Chunk* previous;
};
struct SizeClass {
    FreeBlock* head = nullptr;
    std::byte* cut = nullptr;  // the next uncut block of the newest chunk
    std::byte* end = nullptr;
};
struct FreeLists {
    SizeClass classes[kClasses];
    Chunk* chunks = nullptr;
    std::size_t out = 0;  // blocks handed out and not given back on this thread
    ~FreeLists() {
        // A block still out (freed later, or on another thread) keeps every chunk alive.
        if (out != 0) return;
        while (chunks) ::operator delete(std::exchange(chunks, chunks->previous), kLine);
    }
    void* grow(SizeClass& c, std::size_t blockSize) {
        auto* chunk = static_cast<std::byte*>(::operator new(kChunk, kLine));
        ::new (chunk) Chunk{chunks};
        chunks = reinterpret_cast<Chunk*>(chunk);
        // The chunk's first line holds the link; its first block starts after it.
        c.cut = chunk + kStep;
        c.end = chunk + kChunk;
        return cut(c, blockSize);
    }
    static void* cut(SizeClass& c, std::size_t blockSize) {
        std::byte* b = c.cut;
        c.cut += blockSize;
        return b;
    }
};
thread_local FreeLists tLists;
std::size_t sizeClass(std::size_t size) { return size == 0 ? 1 : (size + kStep - 1) / kStep; }
}  // namespace

void* poolAllocate(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    SizeClass& sc = tLists.classes[c];
    ++tLists.out;
    if (FreeBlock* f = sc.head) {
        sc.head = f->next;
        return f;
    }
    const std::size_t blockSize = c * kStep;
    if (static_cast<std::size_t>(sc.end - sc.cut) >= blockSize) return FreeLists::cut(sc, blockSize);
    try {
        return tLists.grow(sc, blockSize);
    } catch (...) {
        --tLists.out;
        throw;
    }
}

void poolFree(void* block, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator delete(block);
    SizeClass& sc = tLists.classes[c];
    auto* f = static_cast<FreeBlock*>(block);
    f->next = sc.head;
    sc.head = f;
    --tLists.out;
}

}  // namespace gold
