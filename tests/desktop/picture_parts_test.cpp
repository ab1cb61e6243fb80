// Pictures are drawn as the parts of them that show anything: nothing that shows may be left
// out, and a picture's empty corners and middle are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/desktop/UiPainter.h"

namespace gold::test {

TEST(PictureParts, ARingKeepsEveryTexelThatShowsAndDropsItsEmptyMiddleAndCorners) {
    // 64 x 64: a ring 8 texels thick around an empty middle, one faint texel in a corner.
    constexpr int n = 64;
    std::vector<unsigned char> rgba(n * n * 4, 0);
    auto alpha = [&](int x, int y) -> unsigned char& { return rgba[static_cast<std::size_t>(y * n + x) * 4 + 3]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f, d2 = dx * dx + dy * dy;
            if (d2 >= 16 * 16 && d2 <= 24 * 24) alpha(x, y) = 200;
        }
    alpha(n - 1, 0) = 1;
    const std::vector<PicturePart> parts = visibleParts(rgba.data(), n, n);
    auto inParts = [&](int x, int y) {
        for (const auto& p : parts)
            if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) return true;
        return false;
    };
    long covered = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            covered += inParts(x, y);
            // A texel that shows, and its neighbours, which filtering blends with it.
            if (!alpha(x, y)) continue;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    if (x + i < 0 || x + i >= n || y + j < 0 || y + j >= n) continue;
                    ASSERT_TRUE(inParts(x + i, y + j)) << "texel " << x + i << ", " << y + j << " left out";
                }
        }
    EXPECT_FALSE(inParts(31, 31)) << "the empty middle";
    EXPECT_FALSE(inParts(0, n - 1)) << "an empty corner";
    EXPECT_LT(covered, n * n * 3 / 4);
    for (const auto& p : parts) EXPECT_TRUE(p.x0 < p.x1 && p.y0 < p.y1 && p.x1 <= n && p.y1 <= n);
}

TEST(PictureParts, AnEmptyPictureHasNoPartsAndAFullOneIsOnePartARow) {
    std::vector<unsigned char> empty(20 * 12 * 4, 0);
    EXPECT_TRUE(visibleParts(empty.data(), 20, 12).empty());
    std::vector<unsigned char> full(20 * 12 * 4, 255);
    const auto parts = visibleParts(full.data(), 20, 12);
    ASSERT_EQ(parts.size(), 2u);  // two rows of cells, each one run to the picture's odd edge
    EXPECT_EQ(parts[0].x1, 20);
    EXPECT_EQ(parts[1].y1, 12);
}

// What counts as hiding the view under a picture: only cells that filtering reads as opaque.
TEST(PictureParts, SolidPartsHoldOnlyTexelsWhoseNeighboursAreOpaqueToo) {
    constexpr int n = 40;  // opaque but for a see-through column at 20 and a faint corner texel
    std::vector<unsigned char> rgba(n * n * 4, 255);
    for (int y = 0; y < n; ++y) rgba[static_cast<std::size_t>(y * n + 20) * 4 + 3] = 128;
    rgba[3] = 254;
    const std::vector<PicturePart> solid = solidParts(rgba.data(), n, n);
    auto opaque = [&](int x, int y) {
        x = std::clamp(x, 0, n - 1), y = std::clamp(y, 0, n - 1);  // filtering clamps at the edge
        return rgba[static_cast<std::size_t>(y * n + x) * 4 + 3] == 255;
    };
    long area = 0;
    for (const auto& p : solid) {
        area += static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0);
        for (int y = p.y0 - 1; y <= p.y1; ++y)
            for (int x = p.x0 - 1; x <= p.x1; ++x) ASSERT_TRUE(opaque(x, y)) << "texel " << x << ", " << y;
    }
    // Columns 0-15 and 24-39 of cells, less the corner's cell.
    EXPECT_EQ(area, 32L * n - 8 * 8);
    std::vector<unsigned char> clear(8 * 8 * 4, 0);
    EXPECT_TRUE(solidParts(clear.data(), 8, 8).empty());
}

// Parts are joined into fewer boxes where the clear pixels added cost less than the quads saved:
// every pixel of a part stays inside a box, and parts far apart stay apart.
TEST(PictureParts, FewerPartsJoinWhatLiesCloseAndKeepsEveryPartsPixels) {
    auto disc = [](int side) {
        // The rows of 8 of a disc, as visibleParts gives them.
        std::vector<PicturePart> rows;
        for (int y = 0; y < side; y += 8) {
            const float dy = static_cast<float>(y) + 4 - static_cast<float>(side) / 2;
            const int half = static_cast<int>(std::sqrt(std::max(0.0f, static_cast<float>(side * side) / 4 - dy * dy))) + 4;
            rows.push_back({side / 2 - half, y, side / 2 + half, y + 8});
        }
        return rows;
    };
    auto area = [](const std::vector<PicturePart>& ps) {
        long a = 0;
        for (const auto& p : ps) a += static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0);
        return a;
    };
    struct Case {
        const char* what;
        std::vector<PicturePart> parts;
        long quadPixels;
        std::size_t maxBoxes;
        std::size_t minBoxes;
    } cases[] = {
        {"nothing", {}, 512, 0, 0},
        {"a disc's thirty rows make a box or two", disc(240), 512, 2, 1},
        {"two dots far apart", {{0, 0, 8, 8}, {400, 400, 408, 408}}, 512, 2, 2},
        {"two dots side by side", {{0, 0, 8, 8}, {16, 0, 24, 8}}, 512, 1, 1},
        {"rows of one width, touching", {{0, 0, 100, 8}, {0, 8, 100, 16}, {0, 16, 100, 24}}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<PicturePart> boxes = fewerParts(c.parts, c.quadPixels);
        EXPECT_LE(boxes.size(), c.maxBoxes) << c.what;
        EXPECT_GE(boxes.size(), c.minBoxes) << c.what;
        for (const PicturePart& p : c.parts)
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const PicturePart& b) {
                return b.x0 <= p.x0 && b.y0 <= p.y0 && p.x1 <= b.x1 && p.y1 <= b.y1;
            })) << c.what << ": a part left out";
        // Each box adds at most the budget for each part it took in beyond its first.
        EXPECT_LE(area(boxes) - area(c.parts), c.quadPixels * static_cast<long>(c.parts.size() - boxes.size())) << c.what;
    }
    // Without a budget, nothing is joined that adds a clear pixel.
    EXPECT_EQ(area(fewerParts(disc(240), 0)), area(disc(240)));
}

// What the widgets hide is written in fewer rectangles, over exactly the same pixels.
TEST(PictureParts, JoinedCoversHideTheSamePixels) {
    const std::vector<PixelRect> rects{{0, 0, 16, 8},  {0, 8, 16, 16},  {0, 12, 16, 24}, {20, 0, 28, 8},
                                       {0, 30, 16, 38}, {4, 40, 12, 48}, {20, 8, 28, 16}};
    const std::vector<PixelRect> joined = joinedCovers(rects);
    EXPECT_EQ(joined.size(), 4u) << "the touching and overlapping rows of each column join; the gap and the narrower row stay apart";
    auto hidden = [](const std::vector<PixelRect>& rs, float x, float y) {
        return std::any_of(rs.begin(), rs.end(), [&](const PixelRect& r) { return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1; });
    };
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 30; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            ASSERT_EQ(hidden(joined, px, py), hidden(rects, px, py)) << x << ", " << y;
        }
}

}  // namespace gold::test
