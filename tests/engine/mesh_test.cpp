/*
 * Follows meshes from their geometry to their use in scenes: built-in shapes, refused indices and
 * sizes, materials picked by scene text, and colliders fitted to what an object shows. The
 * geometry tests call the mesh functions directly and need no engine, while the scene tests load
 * JSON objects through the physics fixture and cast rays after a step. A wrong value throws
 * std::invalid_argument when passed in code, and a SceneError that tells where it stands when it
 * comes from a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/SceneLoader.h"
#include "engine/services/install_services.h"
#include "platform/Animator.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this file, and the call below would not link.
void installDeviceServices(Engine& engine);
namespace {

// One row of the shape table: what to ask meshes::primitive for, and the bounds and triangle count
// it must give back.
struct PrimitiveCase {
    const char* name;
    PrimitiveSize size;
    Vec3 boundsSize;
    std::size_t triangles;  // 0: any number above 0
};

// The case's name in the test's name, not a byte dump (which holds a pointer, so changes per build).
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, AreClosedOutwardFacingAndSizedAsAsked) {
    const auto& c = GetParam();
    auto m = meshes::primitive(c.name, c.size);
    ASSERT_EQ(m->subMeshCount(), 1u);
    // The capsule's row leaves the count at 0, so for it only the check below applies.
    if (c.triangles) {
        EXPECT_EQ(m->triangleCount(), c.triangles);
    }
    EXPECT_GT(m->triangleCount(), 0u);
    EXPECT_EQ(m->normals().size(), m->vertexCount());
    EXPECT_EQ(m->uvs().size(), m->vertexCount());
    EXPECT_TRUE(near(m->bounds().size(), c.boundsSize, 1e-4f));
    // Centring on the origin is also what lets the loop below take a triangle's centroid as its
    // outward direction.
    EXPECT_TRUE(near(m->bounds().center(), {}, 1e-4f));
    const auto& idx = m->triangles(0);
    const auto& p = m->positions();
    const auto& n = m->normals();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        // The third corner is called d because c is already the test case.
        Vec3 a = p[idx[i]], b = p[idx[i + 1]], d = p[idx[i + 2]];
        Vec3 face = (b - a).cross(d - a);
        // A flat triangle has no facing, so the two sign checks after this would mean nothing for
        // it.
        ASSERT_GT(face.length(), 0) << "triangle " << i / 3 << " is flat";
        Vec3 centroid = (a + b + d) / 3;
        // Convex shapes round the origin face away from it; the plane faces up.
        Vec3 out = std::string(c.name) == "plane" ? Vec3::up() : centroid;
        EXPECT_GT(face.dot(out), 0) << "triangle " << i / 3 << " faces inwards";
        EXPECT_GT(n[idx[i]].dot(face), 0) << "normal of triangle " << i / 3 << " disagrees with its winding";
    }
}

// The sphere's 16 x 8 quads make 256 triangles, less 32 because each of the 16 segments has one
// triangle instead of two at either pole, so 224. The cylinder's 64 are two per segment round the
// side and one per segment on each cap. Keep the segments a multiple of four: with 6, the corners
// would miss one of the axes and the bounds would fall short of the full diameter.
INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         ::testing::Values(PrimitiveCase{"box", {{2, 1, 3}}, {2, 1, 3}, 12},
                                           PrimitiveCase{"cube", {}, {1, 1, 1}, 12},
                                           PrimitiveCase{"plane", {{4, 0, 6}}, {4, 0, 6}, 2},
                                           PrimitiveCase{"sphere", {{}, 2, 0, 16, 8}, {4, 4, 4}, 16 * 8 * 2 - 2 * 16},
                                           PrimitiveCase{"capsule", {{}, 0.5f, 3, 16, 8}, {1, 3, 1}, 0},
                                           PrimitiveCase{"cylinder", {{}, 1, 2, 16, 2}, {2, 2, 2}, 16 * 4}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Mesh, RefusesIndicesItCannotDraw) {
    Mesh m;
    m.name = "bad";
    m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Two indices do not make a whole triangle, and in the next line index 3 is one past the last
    // of three vertices.
    EXPECT_THROW(m.setTriangles(0, {0, 1}), std::invalid_argument);
    EXPECT_THROW(m.setTriangles(0, {0, 1, 3}), std::invalid_argument);
    // Two normals for one vertex are refused before anything is replaced: the triangle set further
    // down still needs vertex 2, and the final bounds are those of the first three vertices.
    EXPECT_THROW(m.setVertices({{0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}), std::invalid_argument);
    EXPECT_THROW(meshes::primitive("teapot"), std::invalid_argument);
    EXPECT_THROW(meshes::primitive("box", {{-1, 1, 1}}), std::invalid_argument);
    // Sub-meshes past the count read as empty; a second one may be set directly.
    m.setTriangles(1, {2, 1, 0});
    // Setting sub-mesh 1 directly makes the count 2, with sub-mesh 0 present but empty.
    EXPECT_EQ(m.subMeshCount(), 2u);
    EXPECT_TRUE(m.triangles(0).empty());
    EXPECT_TRUE(m.triangles(7).empty());
    EXPECT_EQ(m.triangleCount(), 1u);
    EXPECT_EQ(m.bounds(), (Bounds{{0, 0, 0}, {1, 1, 0}}));
}

class MeshScenes : public PhysicsFixture {};

TEST_F(MeshScenes, AScenePicksPrimitivesSizesAndMaterials) {
    scene(R"({"name": "Barrel", "components": [
                {"type": "MeshHolder", "mesh": "cylinder", "radius": 0.4, "height": 1.2},
                {"type": "Renderer", "materials": [{"color": [0.5, 0.3, 0.1]}, {"color": [1, 1, 1, 0.5], "texture": "wood"}]}]},
             {"name": "Floor", "components": [{"type": "MeshHolder", "mesh": "plane"}, {"type": "Renderer"}]},
             {"name": "Old", "components": [{"type": "Renderer", "mesh": "sphere", "color": [1, 0, 0], "enabled": false}]})");
    auto& barrel = *obj("Barrel").get<Renderer>();
    // Radius 0.4 gives a width and depth of 0.8, and the height of 1.2 is taken as it is.
    EXPECT_TRUE(near(barrel.resolvedMesh()->bounds().size(), {0.8f, 1.2f, 0.8f}, 1e-4f));
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(barrel.material(0).color, (Color{0.5f, 0.3f, 0.1f, 1}));
    EXPECT_EQ(barrel.material(1), (Material{{1, 1, 1, 0.5f}, "wood"}));
    EXPECT_EQ(barrel.material(2), barrel.material(1)) << "sub-meshes past the list take the last material";
    // A plane with no size given is 10 by 10, while other shapes such as the cube default to 1.
    EXPECT_TRUE(near(obj("Floor").get<Renderer>()->resolvedMesh()->bounds().size(), {10, 0, 10}, 1e-4f));
    // Without a holder the renderer's own name and colour still work, as older scenes have them.
    auto& old = *obj("Old").get<Renderer>();
    EXPECT_FALSE(old.enabled());
    EXPECT_EQ(old.material(0), (Material{{1, 0, 0, 1}, ""}));
    EXPECT_TRUE(near(old.resolvedMesh()->bounds().size(), {1, 1, 1}, 1e-4f));
}

TEST_F(MeshScenes, BadMeshSettingsNameTheObjectAndField) {
    struct Case {
        const char* components;
        const char* message;
    };
    // Each snippet becomes the only component of an object called Thing. The message must name
    // that object as well as the field, so both are searched for separately.
    for (const Case& c : {
             Case{R"({"type": "MeshHolder", "mesh": "teapot"})", "field \"mesh\": unknown mesh \"teapot\""},
             Case{R"({"type": "MeshHolder", "mesh": "box", "size": [1, -2, 1]})", "field \"size\": expected a number of at least 0"},
             Case{R"({"type": "MeshHolder", "mesh": "sphere", "segments": 1})", "field \"segments\": expected a whole number from 3"},
             Case{R"({"type": "Renderer", "mesh": "teapot"})", "unknown mesh \"teapot\""},
             Case{R"({"type": "Renderer", "materials": [{"colour": [1, 0, 0]}]})",
                  "field \"materials\", item 1, key \"colour\": unknown material key"},
             Case{R"({"type": "Renderer", "materials": [{"color": "red"}]})", "key \"color\": expected [r, g, b]"},
             Case{R"({"type": "Renderer", "materials": {"color": [1, 0, 0]}})", "field \"materials\": expected a list"},
         }) {
        try {
            scene(std::string(R"({"name": "Thing", "components": [)") + c.components + "]}");
            ADD_FAILURE() << "loaded " << c.components;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find("object \"Thing\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(MeshScenes, EveryGameSceneStillLoads) {
    installDeviceServices(*engine);
    // Reads the folder instead of a list, so a new scene is covered without a change here. A
    // failure does not stop the loop, and one run reports every scene that fails to load.
    for (auto& f : std::filesystem::directory_iterator(defaultScenesDir())) {
        if (f.path().extension() != ".json") continue;
        std::string name = f.path().stem().string();
        EXPECT_NO_THROW(engine->loadNow(name)) << name;
    }
}

TEST_F(MeshScenes, BoxCollidersFitTheMeshAndRaysFindThem) {
    scene(R"({"name": "Crate", "position": [0, 5, 0], "components": [
                {"type": "MeshHolder", "mesh": "box", "size": [2, 1, 3]}, {"type": "BoxCollider", "fitToMesh": true}]},
             {"name": "Post", "position": [10, 0, 0], "layer": "Particle", "components": [
                {"type": "MeshHolder", "mesh": "cylinder", "radius": 0.5, "height": 4}, {"type": "MeshCollider"}]})");
    EXPECT_EQ(obj("Crate").get<BoxCollider>()->size(), (Vec3{2, 1, 3}));
    EXPECT_EQ(obj("Post").layer(), layers::byName("Particle"));

    // Added by code after its mesh, a box starts fitted, off-centre where the mesh is.
    auto tri = std::make_shared<Mesh>();
    tri->setVertices({{1, 0, 0}, {3, 0, 0}, {1, 0, 2}});
    tri->setTriangles(0, {0, 1, 2});
    auto& piece = world::create("Piece");
    piece.transform().setPosition({0, 1, -20});
    // The mesh has to be there before the collider is added, since the box takes its size from it
    // at that moment.
    piece.add<MeshHolder>().setMesh(tri);
    auto& box = piece.add<BoxCollider>();
    // The triangle spans x from 1 to 3 and z from 0 to 2 at y = 0, so the box is 2 by 0 by 2 about
    // (2, 0, 1).
    EXPECT_EQ(box.size(), (Vec3{2, 0, 2}));
    EXPECT_EQ(box.center(), (Vec3{2, 0, 1}));
    steps(1);

    RayHit hit;
    // The ray falls at x 0.9 and z 1.4, inside the crate's half sizes of 1 and 1.5 but outside a
    // unit box, so it hits only if the fit worked. The top is at 5 + 0.5 = 5.5.
    ASSERT_TRUE(physics::raycastDown({0.9f, 20, 1.4f}, 100, physics::kAllLayers, &hit));
    EXPECT_EQ(hit.object, ObjectRef(&obj("Crate")));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    // The post is 4 high and centred on y = 0, so its top is at 2.
    ASSERT_TRUE(physics::raycastDown({10, 20, 0}, 100, layers::mask({"Particle"}).bits, &hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-2f);
    EXPECT_FALSE(physics::raycastDown({10, 20, 0}, 100, layers::mask({"Default"}).bits)) << "the post is on Particle";
    // The fitted box covers x from 1 to 3 and z from -20 to -18. A box centred on the object would
    // end at x = 1, and this ray at 2.5 would miss it.
    ASSERT_TRUE(physics::raycastDown({2.5f, 20, -19.5f}, 100, physics::kAllLayers, &hit));
    EXPECT_EQ(hit.object, ObjectRef(&piece));
}

TEST_F(MeshScenes, LayerNamesAndFitsThatCannotBeAreRefused) {
    for (auto [objects, message] : {
             std::pair{R"({"name": "Thing", "layer": "Sparkles"})", "key \"layer\": no layer is named \"Sparkles\""},
             std::pair{R"({"name": "Thing", "components": [{"type": "BoxCollider", "fitToMesh": true}]})",
                       "field \"fitToMesh\": the object shows no mesh"},
             std::pair{R"({"name": "Thing", "components": [{"type": "FootStepSound", "hitLayer": ["Ground", "Nope"]}]})",
                       "field \"hitLayer\": no layer is named \"Nope\""},
         }) {
        try {
            scene(objects);
            ADD_FAILURE() << "loaded " << objects;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(layers::mask({"Default", "Nope"}), std::invalid_argument);
    // Default is bit 0 and Particle bit 8, so the mask is 1 + 256 = 257.
    EXPECT_EQ(layers::mask({"Default", "Particle"}).bits, 1u | 1u << 8);
}

}  // namespace
}  // namespace gold
