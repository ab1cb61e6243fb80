#include "engine/SizePool.h"

#include <new>
#include <utility>

namespace gold {

namespace {
// Blocks start on a cache line, so a small object's head is one line.
constexpr std::size_t kStep = 64, kClasses = 32;
constexpr std::align_val_t kLine{64};
struct FreeBlock {
    FreeBlock* next;
};
struct FreeLists {
    FreeBlock* heads[kClasses] = {};
    ~FreeLists() {
        for (FreeBlock*& head : heads)
            while (head) ::operator delete(std::exchange(head, head->next), kLine);
    }
};
thread_local FreeLists tLists;
std::size_t sizeClass(std::size_t size) { return (size + kStep - 1) / kStep; }
}  // namespace

void* poolAllocate(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* f = tLists.heads[c]) {
        tLists.heads[c] = f->next;
        return f;
    }
    return ::operator new(c * kStep, kLine);
}

void poolFree(void* block, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator delete(block);
    auto* f = static_cast<FreeBlock*>(block);
    f->next = tLists.heads[c];
    tLists.heads[c] = f;
}

}  // namespace gold
