#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/SizePool.h"

namespace gold::test {

// Enough blocks of each size to run past several chunks: every block is its own, aligned to its
// size up to a line, keeps what was written to it, and a freed block is handed out again before
// new room.
TEST(SizePool, BlocksAcrossChunksAreDistinctAlignedAndReused) {
    struct Case {
        std::size_t size, alignment;  // 0: from the general allocator
    };
    for (const auto [size, alignment] : {Case{0, 16}, Case{16, 16}, Case{24, 32}, Case{64, 64}, Case{200, 64},
                                         Case{2048, 64}, Case{5000, 0}}) {
        SCOPED_TRACE(size);
        const std::size_t n = 3000;
        const std::size_t bytes = size == 0 ? 1 : size;
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < n; ++i) {
            auto* b = static_cast<unsigned char*>(poolAllocate(size));
            if (alignment) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignment, 0u);
            }
            std::memset(b, static_cast<int>(i & 0xff), bytes);
            blocks.push_back(b);
        }
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xff)) << i;
            ASSERT_EQ(blocks[i][bytes - 1], static_cast<unsigned char>(i & 0xff)) << i;
        }
        EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), n);
        unsigned char* last = blocks.back();
        poolFree(last, size);
        unsigned char* again = static_cast<unsigned char*>(poolAllocate(size));
        if (alignment) {
            EXPECT_EQ(again, last);
        }
        blocks.back() = again;
        for (unsigned char* b : blocks) poolFree(b, size);
    }
}

}  // namespace gold::test
