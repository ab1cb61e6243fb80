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

bool holds(const glm::ivec4& box, glm::vec2 p) { return p.x >= box.x && p.x < box.z && p.y >= box.y && p.y < box.w; }

glm::vec2 pixelOf(const glm::mat4& vp, glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1);
    return {(c.x / c.w * 0.5f + 0.5f) * kW, (c.y / c.w * 0.5f + 0.5f) * kH};
}

TEST(ShadowArea, HoldsWhereTheShadowFallsAndLittleElse) {
    // Looking down ahead from 10 m; a ball 2 m over the ground, the sun from behind and above.
    const glm::mat4 vp = viewProj({0, 10, 0}, {0, 0, 20});
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1, 0.6f));
    const glm::vec3 ball{0, 2, 20};
    const glm::ivec4 box = shadowArea(vp, sun, {glm::vec4(ball, 0.5f)}, 0.1f, -0.5f, 0, kW, kH);
    const glm::vec3 shadow = ball + sun * (ball.y / -sun.y);  // where its centre's shadow meets the ground
    EXPECT_TRUE(holds(box, pixelOf(vp, shadow)));
    EXPECT_TRUE(holds(box, pixelOf(vp, shadow + glm::vec3(0.55f, 0, 0))));
    EXPECT_LT(static_cast<long>(box.z - box.x) * (box.w - box.y), kW * kH / 10) << "a small ball shadows a small part";
    EXPECT_FALSE(holds(box, pixelOf(vp, shadow + glm::vec3(3, 0, 0))));
}

TEST(ShadowArea, CasesWithNoneOrAllOfTheView) {
    const glm::mat4 vp = viewProj({0, 10, 0}, {0, 0, 20});
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1, 0.6f));
    const glm::ivec4 none{0, 0, 0, 0}, all{0, 0, kW, kH};
    struct Case {
        const char* what;
        std::vector<glm::vec4> spheres;
        glm::vec3 sun;
        glm::ivec4 expected;
    };
    const Case cases[] = {
        {"nothing casts", {}, sun, none},
        {"a ball under the ground", {{0, -3, 20, 0.5f}}, sun, none},
        {"a ball behind the camera", {{0, 2, -30, 0.5f}}, sun, none},
        {"a low sun", {{0, 2, 20, 0.5f}}, {1, 0, 0}, all},
    };
    for (const Case& c : cases) EXPECT_EQ(shadowArea(vp, c.sun, c.spheres, 0.1f, -0.5f, 0, kW, kH), c.expected) << c.what;
}

}  // namespace
}  // namespace gold::test
