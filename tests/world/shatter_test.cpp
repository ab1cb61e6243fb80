/*
 * Breaks meshes into one body per triangle and checks the pieces, then checks how physics treats
 * bodies that are born inside or close to each other. A tap drops the replacement at once, the
 * split follows a frame later, and the hidden original goes a second after that. Pieces are found
 * by their "Triangle " names and live between 5 and 10 seconds. The later tests fill in the layer
 * pairs, the holding apart at birth and the settings behind them, since a burst puts many
 * overlapping pieces into one step.
 */
#include <algorithm>

#include "engine/Dispatch.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/world/TriangleExplosion.h"
#include "platform/Animator.h"
#include "platform/Layers.h"
#include "platform/Mesh.h"
#include "platform/Random.h"
#include "platform/Script.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class Shatter : public PhysicsFixture {
protected:
    // A box barrel standing on the ground, with its replacement template.
    void barrelScene(const std::string& barrelExtras = R"(, "DestroyBarrel": "Broken")",
                     const std::string& placement = R"("position": [3, 1, 2])") {
        // placement goes in after the name and barrelExtras after the component's type, so
        // barrelExtras must be empty or begin with a comma. The second argument holds the
        // templates by name, where "DestroyBarrel" finds "Broken".
        scene(std::string(kGround) + R"(, {"name": "Barrel", )" + placement + R"(, "components": [
                    {"type": "MeshHolder", "mesh": "box"}, {"type": "Renderer", "color": [0.6, 0.4, 0.2]},
                    {"type": "BoxCollider", "fitToMesh": true}, {"type": "TriangleExplosion")" +
                  barrelExtras + R"(}]})",
              R"({"Broken": {"name": "Broken", "components": [{"type": "Renderer", "mesh": "cylinder"}]}})");
    }
    // The pointers are plain and don't notice a removal. Use them within the 5 seconds a piece is
    // sure to live; later, call this again or hold an ObjectRef.
    std::vector<SceneObject*> pieces() {
        std::vector<SceneObject*> out;
        engine->objects().forEach([&](SceneObject& o) {
            if (o.name().rfind("Triangle ", 0) == 0) out.push_back(&o);
        });
        return out;
    }
    void tap(const std::string& name) { dispatch::tap(obj(name)); }
};

TEST_F(Shatter, AScaledCubeBurstsIntoTwelveUnscaledTwoSidedPiecesAtItsPlace) {
    barrelScene(R"(, "DestroyBarrel": "Broken")", R"("position": [3, 1, 2], "rotation": [0, 30, 0], "scale": [2, 3, 2])");
    SceneObject& barrel = obj("Barrel");
    const Vec3 at = barrel.transform().position();
    const Quat turn = barrel.transform().rotation();
    // Held from before the tap, so the pieces can be compared with the mesh they were cut from.
    auto source = barrel.get<MeshHolder>()->mesh();

    tap("Barrel");
    auto broken = world::find("Broken");
    ASSERT_TRUE(broken) << "the replacement drops at once";
    EXPECT_EQ(broken->transform().position(), at);
    EXPECT_TRUE(pieces().empty()) << "the split waits a frame";

    frames(1);
    auto made = pieces();
    // A box has six faces of two triangles each, hence 12 pieces.
    ASSERT_EQ(made.size(), 12u);
    std::vector<std::string> names;
    for (auto* p : made) names.push_back(p->name());
    // Compared as numbers, because as text "Triangle 10" sorts before "Triangle 2". The prefix
    // with its space is 9 characters, so substr(9) leaves the number.
    std::sort(names.begin(), names.end(), [](auto& a, auto& b) { return std::stoi(a.substr(9)) < std::stoi(b.substr(9)); });
    for (int i = 0; i < 12; ++i) EXPECT_EQ(names[static_cast<std::size_t>(i)], "Triangle " + std::to_string(i));

    const auto& idx = source->triangles(0);
    for (auto* p : made) {
        // The number in the name is the triangle's index in the source. "Triangle 4" therefore
        // owns indices 12, 13 and 14 of the list.
        const std::size_t t = static_cast<std::size_t>(std::stoi(p->name().substr(9)));
        EXPECT_EQ(p->layer(), layers::byName("Particle"));
        EXPECT_EQ(p->transform().position(), at);
        const Quat q = p->transform().rotation();
        // Compared exactly, since the barrel's rotation is expected to be taken over as it is. The
        // scale is not: pieces are at 1 although the barrel is at 2, 3, 2.
        EXPECT_TRUE(q.w == turn.w && q.x == turn.x && q.y == turn.y && q.z == turn.z) << p->name();
        EXPECT_EQ(p->transform().localScale(), (Vec3{1, 1, 1}));
        auto mesh = p->get<MeshHolder>()->mesh();
        ASSERT_EQ(mesh->vertexCount(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh->positions()[k], source->positions()[idx[t * 3 + k]]);
            EXPECT_EQ(mesh->normals()[k], source->normals()[idx[t * 3 + k]]);
            EXPECT_EQ(mesh->uvs()[k], source->uvs()[idx[t * 3 + k]]);
        }
        // The same three corners appear in both winding orders, which makes the piece visible from
        // either side without doubling its vertices.
        EXPECT_EQ(mesh->triangles(0), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
        EXPECT_EQ(p->get<Renderer>()->materials, (std::vector<Material>{{{0.6f, 0.4f, 0.2f, 1}, ""}}));
        ASSERT_NE(p->get<BoxCollider>(), nullptr);
        // A piece's origin is the barrel's place, not the triangle's middle, so the collider has
        // to be offset to the middle of the mesh.
        EXPECT_EQ(p->get<BoxCollider>()->center(), mesh->bounds().center());
        ASSERT_NE(p->get<RigidBody>(), nullptr);
    }
    EXPECT_FALSE(barrel.get<Renderer>()->enabled());
    EXPECT_FALSE(barrel.get<BoxCollider>()->enabled()) << "no further taps";

    // The split was in the frame already run. 59 frames later the barrel still exists, and at 61
    // the full second of 60 frames has passed.
    frames(59);
    EXPECT_TRUE(world::find("Barrel"));
    frames(2);
    EXPECT_FALSE(world::find("Barrel")) << "removed a second after the split";
}

TEST_F(Shatter, ASecondTapDoesNothingOnceTheSplitHasStarted) {
    barrelScene();
    tap("Barrel");
    frames(1);
    tap("Barrel");
    // Two frames are enough for a second split to show, as a split comes one frame after its tap.
    frames(2);
    EXPECT_EQ(pieces().size(), 12u);
    std::size_t replacements = 0;
    // The comparison counts as 1 or 0, so the sum is the number of objects named "Broken".
    engine->objects().forEach([&](SceneObject& o) { replacements += o.name() == "Broken"; });
    EXPECT_EQ(replacements, 1u);
}

TEST_F(Shatter, PiecesFlyFromNearTheCentreAndAreGoneWithinTenSeconds) {
    barrelScene();
    tap("Barrel");
    frames(1);
    const double split = engine->time().time();
    auto made = pieces();
    ASSERT_EQ(made.size(), 12u);
    // The push shows in the velocity only once a physics step has run.
    steps(1);
    // Read now, while the barrel is still there; it is gone a second after the split.
    const Vec3 centre = obj("Barrel").transform().position();
    int outward = 0;
    for (auto* p : made) {
        Vec3 v = p->get<RigidBody>()->velocity();
        // The piece's middle in the world: its origin plus the rotated offset of its collider. The
        // origin alone would be the same point for all pieces at first.
        Vec3 where = p->transform().position() + p->transform().rotation().rotate(p->get<BoxCollider>()->center());
        // The weakest push, 300 over a 0.02 s step, gives 6 units a second to a body of mass 1. It
        // fades with distance and would reach 3 only 2.5 units from the burst point, farther than
        // these pieces are.
        EXPECT_GT(v.length(), 3) << p->name();
        if (v.dot(where - centre) > 0) ++outward;
    }
    // Each flies away from a point within half a unit of the centre, so the faces mostly part.
    EXPECT_GE(outward, 9);

    // Flat as they are, they land on the ground rather than falling through it.
    while (engine->time().time() < split + 3) engine->step();
    // Three seconds is below the shortest lifetime of 5, so the stored pointers still hold.
    for (auto* p : made) {
        Vec3 where = p->transform().position() + p->transform().rotation().rotate(p->get<BoxCollider>()->center());
        EXPECT_GT(where.y, -0.05f) << p->name();
        EXPECT_LT(where.y, 1.0f) << p->name();
    }

    // At least 5 s each, at most 10 s.
    while (engine->time().time() < split + 4.95) engine->step();
    // 4.95 s is just short of the shortest lifetime, so no piece may be missing yet. 10.02 s is
    // just past the longest.
    EXPECT_EQ(pieces().size(), 12u);
    while (engine->time().time() < split + 10.02) engine->step();
    EXPECT_TRUE(pieces().empty());
    EXPECT_FALSE(world::find("Barrel"));
}

TEST_F(Shatter, RandomDrawsComeInOrderPerPiece) {
    // One triangle high in the air: nothing it could touch in its first step.
    barrelScene(R"(, "DestroyBarrel": "Broken")", R"("position": [3, 20, 2])");
    // Its bounds run from 0 to 0.5 on each axis, so the collider's centre is at 0.25, 0.25, 0.25
    // and the expected direction can be worked out.
    auto one = std::make_shared<Mesh>();
    one->setVertices({{0, 0.5f, 0}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}});
    one->setTriangles(0, {0, 1, 2});
    obj("Barrel").get<MeshHolder>()->setMesh(one);
    // Seeded after the scene is built and just before the tap, so the first draw from either
    // generator is the first one the burst makes. One draw added, dropped or moved in the burst
    // shifts what follows and breaks the test.
    rng().seed(77);
    Random expected;
    expected.seed(77);
    const Vec3 at = obj("Barrel").transform().position();
    tap("Barrel");
    frames(1);
    // The first piece: dx, dy, dz, the strength, then its lifetime.
    const float dx = expected.range(-0.5f, 0.5f), dy = expected.range(0.0f, 0.5f), dz = expected.range(-0.5f, 0.5f);
    // The whole-number form of range is part of the order too: taking a float here could give
    // another value from the same draw.
    const int strength = expected.range(300, 500);
    const float life = 5 + expected.range(0.0f, 5.0f);
    // The reference turns false once the object is removed, which the end of the test relies on;
    // the plain pointer below would not.
    ObjectRef keep = world::find("Triangle 0");
    ASSERT_TRUE(keep);
    SceneObject* first = keep.get();
    // The barrel is not rotated in this scene, so the collider's centre can be added without
    // turning it.
    const Vec3 mid = at + first->get<BoxCollider>()->center();
    const Vec3 from = at + Vec3{dx, dy, dz};
    // The push fades in a straight line to nothing at 5 units. One unit away the share is 0.8, so
    // a strength of 400 gives 400 * 0.8 * 0.02 = 6.4 units a second, and gravity takes 0.196 off
    // the upward part in the same step.
    const float share = 1 - (mid - from).length() / 5;
    steps(1);
    const Vec3 dv = (mid - from).normalized() * (static_cast<float>(strength) * share * 0.02f) + Vec3{0, -9.81f * 0.02f, 0};
    EXPECT_TRUE(near(keep->get<RigidBody>()->velocity(), dv, 1e-3f));

    // The physics step above moved the clock on by 0.02 s, which is taken off again to get the
    // moment of the split.
    const double split = engine->time().time() - 0.02;
    while (engine->time().time() < split + life - 0.05) engine->step();
    EXPECT_TRUE(keep) << "removed early";
    // The loop stopped 0.05 s before the end of the lifetime. Six frames are 0.1 s, so this ends
    // about 0.05 s after it.
    for (int i = 0; i < 6; ++i) engine->step();
    EXPECT_FALSE(keep) << "kept past its lifetime";
}

TEST_F(Shatter, EachSubMeshNumbersItsPiecesAndGivesItsMaterial) {
    barrelScene();
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // Two triangles in the first sub-mesh and three in the second. Numbering restarts at 0 for
    // each, so names repeat and the expected set must be a multiset; the texture tells the
    // sub-meshes apart.
    mesh->setTriangles(0, {0, 1, 2, 0, 2, 3});
    mesh->setTriangles(1, {0, 3, 1, 1, 3, 2, 2, 3, 0});
    obj("Barrel").get<MeshHolder>()->setMesh(mesh);
    obj("Barrel").get<Renderer>()->materials = {{{1, 0, 0, 1}, "red"}, {{0, 0, 1, 1}, "blue"}};
    tap("Barrel");
    frames(1);
    std::multiset<std::string> seen;
    for (auto* p : pieces()) {
        const std::string texture = p->get<Renderer>()->materials.at(0).texture;
        seen.insert(p->name() + " " + texture);
        EXPECT_TRUE(p->get<MeshHolder>()->mesh()->normals().empty()) << "a mesh without normals gives pieces without";
    }
    EXPECT_EQ(seen, (std::multiset<std::string>{"Triangle 0 red", "Triangle 1 red", "Triangle 0 blue", "Triangle 1 blue",
                                                "Triangle 2 blue"}));
}

TEST_F(Shatter, NothingToCutStillHidesAndRemovesTheObject) {
    // First a mesh with vertices but no triangles, then a holder with no mesh. Each pass builds a
    // new scene, since the barrel of the last one has been removed.
    for (bool holder : {true, false}) {
        barrelScene(R"()");  // no replacement template either
        if (holder) {
            auto empty = std::make_shared<Mesh>();
            empty->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            obj("Barrel").get<MeshHolder>()->setMesh(empty);
        } else {
            obj("Barrel").get<MeshHolder>()->setMesh(nullptr);
        }
        // Taken before the tap, so it can report the removal at the end.
        ObjectRef barrel(&obj("Barrel"));
        tap("Barrel");
        frames(1);
        EXPECT_TRUE(pieces().empty());
        EXPECT_FALSE(world::find("Broken"));
        EXPECT_FALSE(barrel->get<Renderer>()->enabled());
        // One frame more than the second that passes between the split and the removal.
        frames(61);
        EXPECT_FALSE(barrel) << (holder ? "empty mesh" : "no mesh");
    }
}

}  // namespace
}  // namespace gold

namespace gold {
namespace {

// What installing physics refuses these settings with; empty when it takes them.
std::string physicsRefusal(const char* settings) {
    // Game state is shared between engines, so it is reset before this one is made and again once
    // the attempt is over.
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    // Loaded before installPhysics, which reads and checks the settings. Only a std::runtime_error
    // counts as a refusal; any other exception leaves the helper and fails the test.
    engine.settings().loadText(settings, "test.toml");
    std::string refusal;
    try {
        installPhysics(engine);
    } catch (const std::runtime_error& e) {
        refusal = e.what();
    }
    resetGameState();
    return refusal;
}

TEST(SeparateLayers, ASettingLetsTwoLayersPassThroughEachOther) {
    for (bool separate : {false, true}) {
        resetGameState();
        Engine engine(EngineConfig{}, &registerGame);
        if (separate) engine.settings().loadText("[physics]\nseparate_layers = [\"Particle/Particle\"]\n", "test.toml");
        installPhysics(engine);
        engine.loadFromText(R"({"objects": [
            {"name": "Low", "layer": "Particle", "components": [{"type": "BoxCollider"}]},
            {"name": "High", "layer": "Particle", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}]})",
                                     "test.json", "Test");
        // 60 steps are 1.2 s. Colliding, "High" falls one unit and rests at y = 1, two half boxes
        // above "Low". Passing through, it falls about 7 units and ends near -5.
        for (int i = 0; i < 60; ++i) engine.step(0.02);
        const float y = world::find("High")->transform().position().y;
        if (separate) {
            EXPECT_LT(y, -1);
        } else {
            EXPECT_NEAR(y, 1, 0.05);
        }
    }
    const std::string refusal = physicsRefusal("[physics]\nseparate_layers = [\"Particle\"]\n");
    // The message must name both the setting and the entry, so whoever edits the settings can find
    // the bad pair.
    EXPECT_NE(refusal.find("physics.separate_layers: \"Particle\""), std::string::npos)
        << (refusal.empty() ? "took a pair without a slash" : refusal);
}

}  // namespace
}  // namespace gold

namespace gold {
namespace {

// Writes down the names of the objects its own object starts touching.
class TouchLog : public Script {
public:
    std::vector<std::string> began;
    void onContactBegin(const Contact& c) override { began.push_back(c.otherName()); }
};

class ApartAtBirth : public PhysicsFixture {
protected:
    // Two floating boxes in one place, both new in the same step.
    void twoBoxes(const std::string& layer) {
        const std::string box = R"(, "layer": ")" + layer + R"(", "position": [0, 2, 0], "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})";
        // The box text starts with a comma and closes its object, so each body is just a name
        // followed by it.
        scene(std::string(kGround) + R"(, {"name": "A")" + box + R"(, {"name": "B")" + box);
        // The logs go on before the first step, so a contact made in that step is recorded.
        obj("A").add<TouchLog>();
        obj("B").add<TouchLog>();
    }
    const std::vector<std::string>& began(const std::string& name) { return obj(name).get<TouchLog>()->began; }
};

TEST_F(ApartAtBirth, BodiesBornOverlappingIgnoreEachOtherUntilTheyPartThenCollide) {
    // "Particle/Particle" is held apart at birth by default; other layers push apart at once.
    for (const std::string layer : {"Particle", "Default"}) {
        SCOPED_TRACE(layer);
        twoBoxes(layer);
        steps(10);
        if (layer == "Default") {
            // One entry after ten steps: the boxes touched once and were pushed apart.
            EXPECT_EQ(began("A"), (std::vector<std::string>{"B"}));
            EXPECT_GT((obj("A").transform().position() - obj("B").transform().position()).length(), 0.5f);
            continue;
        }
        EXPECT_TRUE(began("A").empty()) << "born inside each other: no contact";
        EXPECT_TRUE(near(obj("A").transform().position(), obj("B").transform().position(), 1e-4f)) << "nor a push";
        // Two bodies make one pair, not one for each side.
        EXPECT_EQ(PhysicsWorld::current()->heldApartPairs(), 1u);

        body("A").setVelocity({5, 0, 0});
        steps(25);  // half a second: 2.5 apart
        EXPECT_EQ(PhysicsWorld::current()->heldApartPairs(), 0u) << "let go once parted";
        EXPECT_TRUE(began("A").empty());

        body("A").setVelocity({-5, 0, 0});
        // A comes back from 2.5 away at 5 m/s. The boxes are 1 m wide, so they meet after 1.5 m,
        // or 0.3 s, and A pushes B for the remaining 0.2 s.
        steps(25);
        EXPECT_EQ(began("A"), (std::vector<std::string>{"B"})) << "after parting, the two collide";
        EXPECT_LT(body("B").velocity().x, -1) << "and A pushes B";
        // Centres of touching boxes are 1 apart; 0.9 leaves room for a little overlap in the
        // contact.
        EXPECT_GT(obj("A").transform().position().x - obj("B").transform().position().x, 0.9f) << "A stays outside B";
    }
}

// Two boxes born together 1 m apart at `gap` between their faces, closing at 10 m/s: a burst's
// pieces crossing paths as they fly apart.
TEST_F(ApartAtBirth, BodiesBornTogetherPassThroughEachOtherOnlyWhenTheyMeetWithinTheSprayTime) {
    struct Case {
        float spray;  // physics.apart_at_birth_seconds
        float gap;    // metres between the faces: met after gap / 10 s
        bool meet;    // they collide
    };
    // A gap of 0.6 m closes in 0.06 s: too late for a spray time of 0, but within 0.1 s, so the
    // boxes pass. 2.5 m takes 0.25 s, by when the 0.1 s are over, and they collide.
    for (const Case c : {Case{0.0f, 0.6f, true}, Case{0.1f, 0.6f, false}, Case{0.1f, 2.5f, true}}) {
        SCOPED_TRACE(testing::Message() << "spray " << c.spray << " s, gap " << c.gap << " m");
        const std::string box = R"(, "layer": "Particle", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})";
        scene(std::string(kGround) + R"(, {"name": "A", "position": [0, 2, 0])" + box + R"(, {"name": "B", "position": [)" +
              std::to_string(1 + c.gap) + ", 2, 0]" + box);
        // Set after the scene is built and before its first step, the step in which the two boxes
        // are new.
        PhysicsWorld::current()->setApartAtBirthSeconds(c.spray);
        obj("A").add<TouchLog>();
        body("A").setVelocity({5, 0, 0});
        body("B").setVelocity({-5, 0, 0});
        steps(25);  // half a second
        const float ax = obj("A").transform().position().x, bx = obj("B").transform().position().x;
        if (c.meet) {
            EXPECT_EQ(began("A"), (std::vector<std::string>{"B"}));
            EXPECT_LT(ax, bx) << "they bounce off each other";
        } else {
            EXPECT_TRUE(began("A").empty()) << "met while the burst flies apart: no contact";
            // Without contact A ends at 2.5 and B at 1.6 - 2.5 = -0.9, which is 3.4 apart.
            EXPECT_GT(ax, bx + 2) << "each went on through the other";
        }
    }
}

TEST(ApartAtBirthSetting, TheSprayTimeIsASettingAndANegativeOneIsAnErrorNamingIt) {
    {
        // The block ends this engine's life before physicsRefusal resets the state and makes an
        // engine of its own.
        resetGameState();
        Engine engine(EngineConfig{}, &registerGame);
        EXPECT_DOUBLE_EQ(engine.settings().getDouble("physics.apart_at_birth_seconds"), 0.1);
    }
    const std::string refusal = physicsRefusal("[physics]\napart_at_birth_seconds = -1\n");
    EXPECT_NE(refusal.find("physics.apart_at_birth_seconds"), std::string::npos)
        << (refusal.empty() ? "took a negative time" : refusal);
}

// A round object shatters above the ground: neighbouring pieces start inside each other.
TEST_F(ApartAtBirth, PiecesOfABurstMeetEachOtherOnlyAfterPartingAndLandOnTheGround) {
    scene(std::string(kGround) + R"(, {"name": "Barrel", "position": [0, 1.5, 0], "components": [
              {"type": "MeshHolder", "mesh": "sphere", "radius": 1, "segments": 12, "rings": 6},
              {"type": "Renderer"}, {"type": "SphereCollider", "radius": 1}, {"type": "TriangleExplosion"}]})");
    dispatch::tap(obj("Barrel"));
    frames(1);
    std::vector<SceneObject*> pieces;
    engine->objects().forEach([&](SceneObject& o) {
        if (o.name().rfind("Triangle ", 0) == 0) pieces.push_back(&o);
    });
    // Makes sure the sphere gives a crowded burst, as the counts below mean little with few
    // pieces.
    ASSERT_GT(pieces.size(), 100u);
    for (auto* p : pieces) p->add<TouchLog>();
    // With true it counts touches between pieces, with false touches with anything else, here the
    // ground. A touch between two pieces is logged by both and counts twice.
    auto touches = [&](bool pieceSide) {
        int n = 0;
        for (auto* p : pieces)
            for (const std::string& other : p->get<TouchLog>()->began) n += (other.rfind("Triangle ", 0) == 0) == pieceSide;
        return n;
    };

    steps(1);
    // More pairs than pieces means that pieces overlap more than one neighbour on average, two for
    // each at least.
    EXPECT_GT(PhysicsWorld::current()->heldApartPairs(), pieces.size()) << "neighbours overlap at birth";
    EXPECT_EQ(touches(true), 0) << "pieces born inside each other do not touch";

    // Together with the step above this makes 150 steps, or 3 s. That is short of the 5 s a piece
    // lives at least, so the pointers gathered at the start can still be used below.
    steps(149);  // three seconds: every piece has landed and most lie in heaps
    EXPECT_GT(touches(true), 0) << "pieces collide with each other once apart";
    EXPECT_GT(touches(false), 0) << "and with the ground";
    for (auto* p : pieces) {
        // The piece's origin is the burst's centre; its triangle lies off it.
        for (Vec3 v : p->get<MeshHolder>()->mesh()->positions()) {
            // Each corner is turned and moved into the world, so a piece standing on edge is
            // checked at its lowest point. The 0.1 allows for slight sinking at rest.
            const float y = (p->transform().position() + p->transform().rotation().rotate(v)).y;
            EXPECT_GT(y, -0.1f) << p->name() << " sank into the ground";
        }
    }
}

}  // namespace
}  // namespace gold
