#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace gold::test {

// Pinned draws: these numbers must be the same in every build (libstdc++, libc++, WebAssembly),
// or a seed no longer means the same run everywhere.
TEST(Random, ASeedGivesTheSameDrawsInEveryBuild) {
    Random r;
    r.seed(7);
    EXPECT_EQ(r.next(), 13915952638675311015ull);
    EXPECT_EQ(r.range(-0.5f, 0.5f), 0.449301183f);
    EXPECT_EQ(r.range(0.0f, 0.5f), 0.058707118f);
    EXPECT_EQ(r.range(-0.5f, 0.5f), 0.391913176f);
    EXPECT_EQ(r.range(300, 500), 328);
    EXPECT_EQ(r.range(0, 4), 0);
    EXPECT_EQ(r.range(-10, 10), 6);
    EXPECT_EQ(r.value(), 0.900710464f);
    int order[] = {0, 1, 2, 3, 4, 5};
    r.shuffle(std::begin(order), std::end(order));
    EXPECT_EQ(std::vector<int>(std::begin(order), std::end(order)), (std::vector<int>{2, 0, 5, 4, 3, 1}));
    EXPECT_EQ(Random().next(), 7266394372325744285ull) << "the unseeded default";
}

TEST(Random, RangesStayInsideTheirBoundsAndAnEmptyOneGivesItsMinimum) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {
        {0.0f, 1.0f}, {-0.5f, 0.5f}, {1.0f, std::nextafter(1.0f, 2.0f)}, {-1e30f, 1e30f}, {1e-30f, 2e-30f}};
    Random r;
    for (const Case& c : cases)
        for (int i = 0; i < 20000; ++i) {
            const float v = r.range(c.min, c.max);
            ASSERT_TRUE(v >= c.min && v < c.max) << v << " from [" << c.min << ", " << c.max << ")";
        }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    const int wide = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());

    // An empty range still takes its one draw, so what follows does not shift.
    Random a, b;
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(2.0f, 1.0f), 2.0f);
    b.next();
    b.next();
    EXPECT_EQ(a.next(), b.next());
}

}  // namespace gold::test
