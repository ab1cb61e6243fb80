#pragma once
// Fixed-size slots in chunks: what is made one after another sits side by side in memory, where
// the physics step walks it, and making or freeing one is no call to the allocator.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace gold {

class SlotPool {
public:
    explicit SlotPool(std::size_t slotSize, std::size_t perChunk = 256)
        : size_((std::max(slotSize, sizeof(void*)) + kAlign - 1) / kAlign * kAlign), perChunk_(perChunk) {}
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    ~SlotPool() {
        for (void* c : chunks_) ::operator delete(c, std::align_val_t{kAlign});
    }

    void* take() {
        if (waiting_) return free_[--waiting_];
        if (used_ == perChunk_ || chunks_.empty()) {
            // Room for every slot the chunks hold, so giving one back never allocates; grown by
            // doubling, as a scene of thousands adds a chunk every few hundred slots.
            const std::size_t room = (chunks_.size() + 1) * perChunk_;
            if (free_.size() < room) free_.resize(std::max(room, 2 * free_.size()));
            chunks_.reserve(chunks_.size() + 1);
            chunks_.push_back(::operator new(size_ * perChunk_, std::align_val_t{kAlign}));
            used_ = 0;
        }
        return static_cast<std::byte*>(chunks_.back()) + size_ * used_++;
    }
    void give(void* slot) noexcept { free_[waiting_++] = slot; }

    template <class T, class... Args>
    T* make(Args&&... args) {
        void* slot = take();
        try {
            return ::new (slot) T(std::forward<Args>(args)...);
        } catch (...) {
            give(slot);
            throw;
        }
    }

private:
    static constexpr std::size_t kAlign = 16;  // what Bullet's types ask for
    std::size_t size_, perChunk_;
    std::vector<void*> chunks_;
    std::size_t used_ = 0;
    // Freed slots wait in an array, not in a list threaded through them: taking one reads no
    // freed slot, where a list made each take wait for the miss of the one before (a maze's
    // thousands of entries are remade from the slots of the last).
    std::vector<void*> free_;
    std::size_t waiting_ = 0;  // of free_
};

// Frees into the pool it came from, or with delete when it came from no pool.
struct PoolDelete {
    SlotPool* pool = nullptr;
    template <class T>
    void operator()(T* p) const {
        if (!pool) {
            delete p;
            return;
        }
        p->~T();
        pool->give(p);
    }
};

template <class T>
using Pooled = std::unique_ptr<T, PoolDelete>;

template <class T, class... Args>
Pooled<T> makePooled(SlotPool& pool, Args&&... args) {
    return Pooled<T>(pool.make<T>(std::forward<Args>(args)...), PoolDelete{&pool});
}

// Something too big or too rare for a pool.
template <class T, class... Args>
Pooled<T> makeUnpooled(Args&&... args) {
    return Pooled<T>(new T(std::forward<Args>(args)...), PoolDelete{});
}

}  // namespace gold
