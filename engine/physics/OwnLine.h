#pragma once

namespace gold {

// What one task or thread of a step writes, on cache lines of its own: a vector's header that
// two threads push to at once moves between their caches on every push.
template <class T>
struct alignas(64) OwnLine {
    T value;
};

}  // namespace gold
