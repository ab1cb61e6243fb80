// Fixed colliders (no rigid body) cost nothing per step: they are only looked at when their
// object says it changed, and a big batch of them goes in as a few compound objects. These
// tests hold them to behaving exactly like lone colliders.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "platform/Script.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class Toucher : public Script {
public:
    std::vector<std::string> heard;
    std::vector<Collider*> colliders;
    void onContactBegin(const Contact& c) override {
        heard.push_back("begin " + c.otherName());
        colliders.push_back(c.collider);
    }
    void onContactEnd(const Contact& c) override { heard.push_back("end " + c.otherName()); }
    void onTriggerEnter(const Contact& c) override {
        heard.push_back("enter " + c.otherName());
        colliders.push_back(c.collider);
    }
};

// One-metre tiles along x, their tops at y = 0: "Tile0" at x = 0 and so on.
std::string tile(int i) {
    return R"({"name": "Tile)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
           R"(, -0.5, 0], "components": [{"type": "BoxCollider"}]})";
}
std::string tiles(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + tile(i);
    return out;
}

class FixedColliders : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine->registry().add<Toucher>("Toucher");
    }
    PhysicsWorld& physics() { return *engine->module<PhysicsWorld>(); }
    std::string crateAt(float x) {
        return R"({"name": "Crate", "position": [)" + std::to_string(x) +
               R"(, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.8, 1, 0.8]},
                  {"type": "Toucher"}]})";
    }
    float crateY() { return obj("Crate").transform().position().y; }
};

TEST_F(FixedColliders, ABigBatchGoesInAsFewObjectsAndStillNamesEachTile) {
    scene(tiles(200) + ", " + crateAt(37));
    steps(30);
    EXPECT_LT(physics().worldObjectCount(), 10u) << "the tiles are grouped";
    EXPECT_NEAR(crateY(), 0.5f, 0.02f);
    auto& crate = *obj("Crate").get<Toucher>();
    ASSERT_FALSE(crate.heard.empty());
    EXPECT_EQ(crate.heard[0], "begin Tile37");
    EXPECT_EQ(crate.colliders[0], obj("Tile37").get<Collider>());

    RayHit hit;
    ASSERT_TRUE(physics::raycastDown({61, 5, 0}, 10, physics::kAllLayers, &hit));
    EXPECT_EQ(hit.object.get(), &obj("Tile61"));
    EXPECT_EQ(hit.collider, obj("Tile61").get<Collider>());
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    // Ignoring the tile below finds nothing else: the ray stops at no neighbour.
    EXPECT_FALSE(physics::raycastDown({61, 5, 0}, 10, physics::kAllLayers, nullptr, &obj("Tile61")));

    // A tile destroyed leaves a hole; its neighbours stay.
    world::destroy(obj("Tile61"));
    steps(1);
    EXPECT_FALSE(physics::raycastDown({61, 5, 0}, 10, physics::kAllLayers));
    EXPECT_TRUE(physics::raycastDown({62, 5, 0}, 10, physics::kAllLayers));
    EXPECT_TRUE(physics::raycastDown({60, 5, 0}, 10, physics::kAllLayers));
}

// A level's coins: a big batch of fixed triggers goes in as a few objects too, and a walker
// passing through still enters each coin by name, the coin's own collider with it.
TEST_F(FixedColliders, ABigBatchOfTriggersIsGroupedAndStillNamesEachCoin) {
    std::string coins;
    for (int i = 0; i < 60; ++i)
        coins += R"({"name": "Coin)" + std::to_string(i) + R"(", "position": [)" + std::to_string(2 * i) +
                 R"(, 1, 0], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}]}, )";
    scene(coins + R"({"name": "Walker", "position": [-2, 1, 0], "components": [{"type": "RigidBody", "isKinematic": true},
                       {"type": "BoxCollider", "size": [0.5, 1, 0.5]}, {"type": "Toucher"}]})");
    steps(1);
    // Two metres apart: groups of a few neighbours each.
    EXPECT_LT(physics().worldObjectCount(), 20u) << "the coins are grouped";
    // Taken before the walker gets there: it leaves its group, the others stay.
    world::destroy(obj("Coin20"));
    // Nothing solid there: a ray passes through every coin.
    EXPECT_FALSE(physics::raycastDown({10, 5, 0}, 10, physics::kAllLayers));
    auto& walker = *obj("Walker").get<Toucher>();
    for (int i = 1; i <= 130; ++i) {
        obj("Walker").get<RigidBody>()->movePosition({-2 + static_cast<float>(i), 1, 0});
        steps(1);
    }
    std::vector<std::string> want;
    for (int i = 0; i < 60; ++i)
        if (i != 20) want.push_back("enter Coin" + std::to_string(i));
    EXPECT_EQ(walker.heard, want);
    ASSERT_EQ(walker.colliders.size(), want.size());
    EXPECT_EQ(walker.colliders[5], obj("Coin5").get<Collider>());
}

// A crate rests on one tile; the change takes the tile from under it. A lone tile and one in a
// big batch must both notice, though nothing looks at fixed colliders every step.
TEST_F(FixedColliders, EachChangeToAFixedColliderIsSeen) {
    const std::vector<std::pair<std::string, std::function<void(SceneObject&)>>> changes = {
        {"moved by its transform", [](SceneObject& t) { t.transform().setPosition({37, -5, 0}); }},
        {"its collider disabled", [](SceneObject& t) { t.get<Collider>()->setEnabled(false); }},
        {"put on a layer the crate does not meet",
         [](SceneObject& t) {
             physics::setLayerCollision(0, 3, false);
             t.setLayer(3);
         }},
        {"moved with its parent",
         [](SceneObject& t) {
             SceneObject& holder = world::create("Holder");
             t.setParent(&holder);
             holder.transform().setPosition({0, -5, 0});
         }},
    };
    for (int batch : {1, 200}) {
        for (auto& [what, change] : changes) {
            SCOPED_TRACE(what + (batch > 1 ? " (in a big batch)" : " (alone)"));
            TearDown();
            SetUp();
            scene((batch > 1 ? tiles(batch) : tile(37)) + ", " + crateAt(37));
            steps(30);
            ASSERT_NEAR(crateY(), 0.5f, 0.02f);
            change(obj("Tile37"));
            steps(30);
            EXPECT_LT(crateY(), -0.5f) << "the crate fell";
        }
    }
}

TEST_F(FixedColliders, NothingIsBuiltForWhatGoesThisFrame) {
    scene(tiles(100));
    std::vector<ObjectRef> made;
    for (int i = 0; i < 90; ++i) {
        SceneObject& o = world::create("Late" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i), 5, 0});
        o.add<BoxCollider>();
        made.push_back(&o);
    }
    // A third go at the end of the frame, one later on: only the first never get a collider.
    for (int i = 0; i < 90; i += 3) world::destroy(*made[static_cast<std::size_t>(i)].get());
    world::destroy(*made[1].get(), 5);
    // Still there until the frame ends, but already without a collider.
    EXPECT_FALSE(physics::raycastDown({0, 10, 0}, 4.6f, physics::kAllLayers));
    EXPECT_TRUE(physics::raycastDown({1, 10, 0}, 4.6f, physics::kAllLayers));
    EXPECT_EQ(physics().builtCount(), 100u + 60u);
    EXPECT_EQ(world::objectCount(), 100u + 90u);
    steps(1);
    EXPECT_EQ(world::objectCount(), 100u + 60u);
    EXPECT_EQ(physics().builtCount(), 100u + 60u);
}

}  // namespace
}  // namespace gold
