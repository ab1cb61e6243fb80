#pragma once
// Blocks kept on free lists by size, for what the game makes and ends by the thousand (scene
// objects, sequence frames): the general allocator's free, with its neighbour merging and heap
// trimming, was most of what destroying them cost.
#include <cstddef>

namespace gold {

// Sizes are rounded up to 64 bytes, up to 2 KB; larger blocks go to the general allocator.
// Each thread keeps its own lists and chunks.
void* poolAllocate(std::size_t size);
void poolFree(void* block, std::size_t size) noexcept;

}  // namespace gold
