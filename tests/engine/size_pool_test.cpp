#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/SizePool.h"

namespace gold::test {

// Enough blocks of each size to run past several chunks: every block is its own, on a line,
// keeps what was written to it, and a freed block is handed out again before new room.
TEST(SizePool, BlocksAcrossChunksAreDistinctAlignedAndReused) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{24}, std::size_t{64}, std::size_t{200},
                                   std::size_t{1984}, std::size_t{5000}}) {
        SCOPED_TRACE(size);
        const std::size_t n = 3000;
        const std::size_t bytes = size == 0 ? 1 : size;
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < n; ++i) {
            auto* b = static_cast<unsigned char*>(poolAllocate(size));
            if (size <= 1984) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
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
        if (size <= 1984) {
            EXPECT_EQ(again, last);
        }
        blocks.back() = again;
        for (unsigned char* b : blocks) poolFree(b, size);
    }
}

}  // namespace gold::test
