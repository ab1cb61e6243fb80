/*
 * Checks that the game's own mesh files are sound, that broken files are refused with a message
 * pointing at the fault, and that scene objects can use the meshes. The first two tests hand file
 * paths to loadMeshAsset, which throws on bad content; scenes go by bare name, through the mesh
 * fields of Renderer and MeshHolder. What a scene gets is compared with meshAsset, which looks up
 * the same files by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/MeshAssets.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/TestEngine.h"

namespace gold {
namespace {

// Built from the source directory fixed at compile time, so the tests do not depend on the folder
// they are started from.
const std::filesystem::path kMeshes = std::filesystem::path(GOLDROAD_SOURCE_DIR) / "assets" / "meshes";

// The generated meshes load, carry a colour per sub-mesh, and their flat normals are the
// triangles' own (b - a) x (c - a) direction, so the renderer's culling and light agree.
TEST(MeshAssets, GameMeshesLoadWithAColourPerSubMeshAndFaceNormals) {
    // The number is the sub-mesh count expected in each file, and the same number of materials
    // must come with it. A mesh regenerated with another split needs its row changed here.
    const std::pair<const char*, std::size_t> meshes[] = {{"barrel", 3}, {"barrel_broken", 3}, {"coin", 2},
                                                          {"bottle_green", 2}, {"door", 3},          {"stone_ball", 1},
                                                          {"crate", 2},  {"lighthouse", 4},    {"campfire", 4}};
    for (auto [name, subs] : meshes) {
        MeshAsset a = loadMeshAsset(kMeshes / (std::string(name) + ".json"));
        EXPECT_EQ(a.mesh->subMeshCount(), subs) << name;
        EXPECT_EQ(a.materials.size(), subs) << name;
        EXPECT_GT(a.mesh->triangleCount(), 0u) << name;
        // Coarser levels too, since they are culled and lit the same way.
        std::vector<const Mesh*> all{a.mesh.get()};
        // The pointers are borrowed from the asset, which stays alive until the end of this round
        // of the loop.
        for (auto& level : a.levels) all.push_back(level.mesh.get());
        for (std::size_t l = 0; l < all.size(); ++l) {
            const auto& p = all[l]->positions();
            const auto& n = all[l]->normals();
            for (std::size_t s = 0; s < all[l]->subMeshCount(); ++s) {
                // A flat list of vertex numbers, three to a triangle, hence the step of 3 below
                // and i / 3 in the message.
                const auto& t = all[l]->triangles(s);
                for (std::size_t i = 0; i < t.size(); i += 3) {
                    // For a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0) this gives (0, 0, 1);
                    // swapping b and c would flip the sign.
                    Vec3 face = (p[t[i + 1]] - p[t[i]]).cross(p[t[i + 2]] - p[t[i]]);
                    // The strict comparison also catches triangles without area, whose cross
                    // product is zero. Only the first corner's normal is compared. The assert ends
                    // the test at the first bad triangle rather than reporting thousands.
                    ASSERT_GT(face.dot(n[t[i]]), 0) << name << " level " << l << " sub-mesh " << s << " triangle " << i / 3;
                }
            }
        }
    }
    // The stone ball is round: every face looks away from its centre.
    MeshAsset ball = loadMeshAsset(kMeshes / "stone_ball.json");
    const auto& p = ball.mesh->positions();
    const auto& n = ball.mesh->normals();
    // The ball is centred on the origin, so a vertex's position is also its outward direction and
    // a positive dot product means the normal points away.
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_GT(p[i].dot(n[i]), 0);
}

TEST(MeshAssets, BrokenFilesNameTheKey) {
    // Each row holds a file's text and a piece its error message must contain; pieces that begin
    // with m.json also require the file's name. For the numbers: 1e39 is above the largest float,
    // about 3.4e38, and 4294967296 is 2^32, which cut to 32 bits would become 0, a valid vertex.
    // Levels must have a share above 0 that falls from one to the next, so 0.1 followed by 0.2 is
    // refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"positions": [0, 0, 0, 1, 0], "subMeshes": [{"triangles": [0, 0, 0]}]})", "positions"},
        {R"({"positions": [0, 0, 0], "normals": [0, 1, 0, 0, 1, 0], "subMeshes": [{"triangles": [0, 0, 0]}]})", "normals"},
        {R"({"positions": [0, 0, 0], "subMeshes": []})", "subMeshes"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 7]}]})", "subMeshes[0].triangles"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0], "color": "red"}]})", "subMeshes[0].color"},
        {R"([1, 2)", "not valid JSON"},
        // A number where a text belongs, a value no float holds, a vertex number that would wrap.
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0], "color": 7}]})", "m.json: subMeshes[0].color"},
        {R"({"mesh": 3, "positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]})", "m.json: mesh: expected a text"},
        {R"({"positions": [0, 1e39, 0], "subMeshes": [{"triangles": [0, 0, 0]}]})", "m.json: positions: number out of range"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 4294967296]}]})", "m.json: subMeshes[0].triangles"},
        // Coarser levels: the same sub-meshes as the mesh, each drawn below a smaller share.
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}], "levels": {}})", "m.json: levels: expected a list"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}],
             "levels": [{"below": 0.1, "positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}, {"triangles": []}]}]})",
         "m.json: levels[0].subMeshes: expected 1 sub-meshes"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}],
             "levels": [{"below": 0.1, "positions": [0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]}]})", "m.json: levels[0].positions"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}],
             "levels": [{"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]}]})", "m.json: levels[0].below"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}],
             "levels": [{"below": 0.1, "positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]},
                        {"below": 0.2, "positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]}]})", "m.json: levels[1].below"},
        {R"({"positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}],
             "levels": [{"below": 0, "positions": [0, 0, 0], "subMeshes": [{"triangles": [0, 0, 0]}]}]})", "m.json: levels[0].below"},
    };
    test::TempDir dir;
    for (auto [text, key] : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file. Opening it again for the next case discards the
        // previous text.
        std::ofstream(dir.path / "m.json") << text;
        try {
            loadMeshAsset(dir.path / "m.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const MeshAssetError& e) {
            // Only MeshAssetError is caught, so a parser or conversion exception that slips
            // through unwrapped fails the test.
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(meshAsset("../meshes/barrel"), nullptr);  // names only, never paths
    // A name that matches no mesh gives null, where loadMeshAsset throws for a broken file.
    EXPECT_EQ(meshAsset("no_such_mesh"), nullptr);
}

// A separate suite is needed because googletest does not allow TEST and TEST_F under one suite
// name.
class MeshAssetScenes : public PhysicsFixture {};

TEST_F(MeshAssetScenes, RenderersAndHoldersTakeMeshAssetsByName) {
    scene(R"({"name": "Barrel", "components": [{"type": "Renderer", "mesh": "barrel"}]},
             {"name": "Green", "components": [{"type": "Renderer", "mesh": "crate", "color": [0, 1, 0]}]},
             {"name": "Own", "components": [{"type": "MeshHolder", "mesh": "barrel"}, {"type": "Renderer"}]},
             {"name": "Switch", "components": [{"type": "Renderer", "mesh": "none"}]})");
    Renderer* barrel = world::findAny("Barrel").get()->get<Renderer>();
    auto shared = barrel->resolvedMesh();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->subMeshCount(), 3u);
    // The file's colours, tinted by the renderer's colour.
    const MeshAsset* asset = meshAsset("barrel");
    // This renderer sets no colour of its own, so the file's colour comes through unchanged.
    EXPECT_EQ(barrel->material(1).color, asset->materials[1].color);
    Renderer* green = world::findAny("Green").get()->get<Renderer>();
    const Color wood = meshAsset("crate")->materials[0].color;
    // The tint multiplies each channel: (0, 1, 0) over the file's colour leaves its green and
    // clears red and blue.
    EXPECT_EQ(green->material(0).color.r, 0);
    EXPECT_FLOAT_EQ(green->material(0).color.g, wood.g);
    EXPECT_EQ(green->material(0).color.b, 0);
    // A holder gets its own copy, so taking it apart leaves the shared one whole.
    auto own = world::findAny("Own").get()->get<MeshHolder>()->mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(own->triangleCount(), shared->triangleCount());
    // ...and is drawn in the file's colours, as the renderer naming the file is.
    EXPECT_EQ(world::findAny("Own").get()->get<Renderer>()->material(1).color, asset->materials[1].color);
    // The name none is accepted and means that nothing is drawn, unlike an unknown name, which
    // stops the load.
    EXPECT_EQ(world::findAny("Switch").get()->get<Renderer>()->resolvedMesh(), nullptr);
}

TEST_F(MeshAssetScenes, AnUnknownMeshIsALoadErrorThatSaysWhereMeshesComeFrom) {
    try {
        scene(R"({"name": "X", "components": [{"type": "Renderer", "mesh": "teapot"}]})");
        ADD_FAILURE() << "accepted an unknown mesh";
    } catch (const SceneError& e) {
        // The message has to give both the folder to look in and the name as the scene wrote it.
        EXPECT_NE(std::string(e.what()).find("assets/meshes"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"teapot\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gold
