// Which mesh a renderer's object is drawn with, by how much of the view it fills.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MeshAssets.h"
#include "engine/MeshLevels.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class MeshLevels : public PhysicsFixture {
protected:
    const Renderer& renderer(const char* name) { return *world::findAny(name).get()->get<Renderer>(); }
};

// A coin walked away from under the default 60-degree view: fewer triangles the further it is,
// and at every distance both its gold face and its dark rim, about as wide as the full coin.
TEST_F(MeshLevels, ACoinLosesTrianglesWithDistanceAndStaysACoin) {
    scene(R"({"name": "Coin", "components": [{"type": "Renderer", "mesh": "coin"}]})");
    const DrawnMesh coin = drawnMesh(renderer("Coin"));
    ASSERT_NE(coin.mesh, nullptr);
    const float tanHalf = std::tan(radians(30));
    const float radius = 0.5f * coin.mesh->bounds().size().length();
    const struct {
        float metres;
        std::size_t level;
    } walk[] = {{0.1f, 0}, {3, 0}, {6, 0}, {7, 1}, {15, 1}, {25, 2}, {80, 2}, {300, 2}};
    std::size_t triangles = coin.mesh->triangleCount() + 1;
    for (auto [metres, level] : walk) {
        const std::size_t picked = pickLevel(coin.levels, viewShare(radius, metres, tanHalf));
        EXPECT_EQ(picked, level) << metres << " m";
        const Mesh& drawn = *coin.at(picked);
        EXPECT_LE(drawn.triangleCount(), triangles) << metres << " m";
        triangles = drawn.triangleCount();
        ASSERT_EQ(drawn.subMeshCount(), 2u);
        EXPECT_FALSE(drawn.triangles(0).empty()) << "gold face at " << metres << " m";
        EXPECT_FALSE(drawn.triangles(1).empty()) << "dark rim at " << metres << " m";
        EXPECT_NEAR(drawn.bounds().size().x, coin.mesh->bounds().size().x, 0.01f) << metres << " m";
        EXPECT_GT(drawn.bounds().size().y, 0.85f * coin.mesh->bounds().size().y) << metres << " m";
    }
    EXPECT_LE(coin.at(2)->triangleCount() * 8, coin.mesh->triangleCount());
}

TEST_F(MeshLevels, RoundPrimitivesHaveLevelsAndOwnMeshesNone) {
    scene(R"({"name": "Crown", "components": [{"type": "Renderer", "mesh": "sphere"}]},
             {"name": "Box", "components": [{"type": "Renderer", "mesh": "cube"}]},
             {"name": "Own", "components": [{"type": "MeshHolder", "mesh": "sphere"}, {"type": "Renderer"}]})");
    const DrawnMesh crown = drawnMesh(renderer("Crown"));
    ASSERT_EQ(crown.levels.size(), 2u);
    EXPECT_EQ(crown.mesh, renderer("Crown").resolvedMesh());
    EXPECT_LT(crown.at(2)->triangleCount(), crown.at(1)->triangleCount());
    EXPECT_LT(crown.at(1)->triangleCount(), crown.mesh->triangleCount());
    // The same outline: a coarse sphere is still a unit sphere.
    EXPECT_NEAR(crown.at(2)->bounds().size().y, 1, 1e-4f);
    EXPECT_TRUE(drawnMesh(renderer("Box")).levels.empty());
    EXPECT_TRUE(drawnMesh(renderer("Own")).levels.empty());
}

TEST(MeshLevelShare, FillsTheViewFromInsideAndHalvesWithDistance) {
    EXPECT_EQ(viewShare(2, 1, 0.5f), 1);
    EXPECT_FLOAT_EQ(viewShare(1, 10, 0.5f), 0.2f);
    EXPECT_FLOAT_EQ(viewShare(1, 20, 0.5f), 0.1f);
    const MeshLevel levels[] = {{nullptr, 0.1f}, {nullptr, 0.03f}};
    EXPECT_EQ(pickLevel(levels, 0.5f), 0u);
    EXPECT_EQ(pickLevel(levels, 0.1f), 0u);  // at the boundary the finer one
    EXPECT_EQ(pickLevel(levels, 0.05f), 1u);
    EXPECT_EQ(pickLevel(levels, 0.001f), 2u);
    EXPECT_EQ(pickLevel({}, 0.001f), 0u);
}

}  // namespace
}  // namespace gold
