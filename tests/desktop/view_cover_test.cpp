// The rows a ground hides from the sky: never one that shows anything else.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/desktop/ViewCover.h"

namespace gold::test {
namespace {

constexpr int kW = 1280, kH = 720;

glm::mat4 viewProj(glm::vec3 eye, glm::vec3 target, glm::vec3 up = {0, 1, 0}) {
    return glm::perspective(glm::radians(60.0f), static_cast<float>(kW) / kH, 0.3f, 1000.0f) * glm::lookAt(eye, target, up);
}

// A level square on the ground, `half` metres either way of x and z around (0, y, 0).
int rows(const glm::mat4& vp, float half, float y = 0) {
    const glm::vec3 quad[4] = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
    return coveredRows(vp, quad, kW, kH);
}

// The row a world point lands on.
float rowOf(const glm::mat4& vp, glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1);
    return (c.y / c.w * 0.5f + 0.5f) * kH;
}

TEST(ViewCover, CoversTheRowsBelowTheGroundsFarEdgeAndNoMore) {
    // Looking level from 2 m over a ground 400 m across: it reaches nearly to the horizon.
    const glm::mat4 vp = viewProj({0, 2, 0}, {1, 2, 0});
    const int r = rows(vp, 200);
    const float edge = rowOf(vp, {200, 0, 0});  // its far edge, straight ahead
    EXPECT_LE(r, edge - 1);
    EXPECT_GE(r, edge - 3);
    // Turned a little, the edge's nearest corner limits the band; the square's corner reaches farther.
    const glm::mat4 turned = viewProj({0, 2, 0}, {1, 2, 0.3f});
    EXPECT_LT(rows(turned, 200), rowOf(turned, {200, 0, 0}));
}

TEST(ViewCover, CasesWhereTheGroundLeavesOrFillsTheView) {
    struct Case {
        const char* what;
        glm::mat4 vp;
        float half, y;
        int least, most;
    };
    const Case cases[] = {
        {"looking straight down at a wide ground", viewProj({0, 2, 0}, {0, 0, 0}, {0, 0, 1}), 5, 0, kH, kH},
        {"a strip narrower than the view", viewProj({0, 2, 0}, {0, 0, 0}, {0, 0, 1}), 0.5f, 0, 0, 0},
        {"looking up, the ground behind", viewProj({0, 2, 0}, {0, 10, 0.1f}), 200, 0, 0, 0},
        {"a ground above the camera", viewProj({0, 2, 0}, {1, 2, 0}), 200, 5, 0, 0},
        {"a ground past the far plane", viewProj({0, 2, 0}, {1, 2, 0}), 200, -2000, 0, 0},
        {"looking down a little: the horizon shows", viewProj({0, 2, 0}, {1, 1.8f, 0}), 200, 0, kH / 2, kH - 1},
    };
    for (const Case& c : cases) {
        const int r = rows(c.vp, c.half, c.y);
        EXPECT_GE(r, c.least) << c.what;
        EXPECT_LE(r, c.most) << c.what;
    }
}

}  // namespace
}  // namespace gold::test
