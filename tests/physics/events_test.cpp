/*
 * Checks which contact and trigger events the physics hands out, to which objects and in what
 * order. A small script on the objects of a scene writes down what it hears; a test builds the
 * scene from JSON text, runs physics steps or frames, and compares the written lines with the
 * expected ones. The script's type is registered during set-up, before a scene can name it as a
 * component. Lines are compared whole and in order, so a repeated, missing or reordered event
 * fails a test. The last test checks downward rays instead.
 */
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Script.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

// Writes down every contact and trigger event its object hears.
class Recorder : public Script {
public:
    // The strings are copies taken when the event arrives, so they stay readable after the other
    // object is destroyed. The collider is a bare pointer, compared by the tests for identity or
    // null.
    struct Heard {
        std::string what, tag, name;
        Collider* collider;
    };
    std::vector<Heard> heard;
    // Off by default. When set, the begin handler destroys the other object on the spot, while the
    // event is still being handled.
    bool destroyOtherOnContact = false;

    void onContactBegin(const Contact& c) override {
        // Written down before the destroy below, while the other side still has its tag and name.
        heard.push_back({"begin", c.otherTag(), c.otherName(), c.collider});
        if (destroyOtherOnContact && c.other) world::destroyNow(*c.other.get());
    }
    // The other side may already be gone by now: tag and name are then empty and the collider is
    // null.
    void onContactEnd(const Contact& c) override { heard.push_back({"end", c.otherTag(), c.otherName(), c.collider}); }
    void onTriggerEnter(const Contact& c) override { heard.push_back({"trigger", c.otherTag(), c.otherName(), c.collider}); }

    // Joins kind, tag and name with single spaces, so an untagged object leaves two in a row
    // ("begin  Ball") and a destroyed one gives "end  ". Colliders are left out; tests that care
    // read them from the records.
    std::vector<std::string> summary() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.what + " " + h.tag + " " + h.name);
        return out;
    }
};

using Lines = std::vector<std::string>;

class Events : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine->registry().add<Recorder>("Recorder");
    }
    // Looks the object up afresh, so after a scene change it gives the new scene's recorder. The
    // result is dereferenced unchecked: the name must exist and carry a Recorder.
    Recorder& rec(const std::string& name) { return *obj(name).get<Recorder>(); }
};

TEST_F(Events, ContactBeginAndEndReachBothObjectsWithTheOtherSide) {
    scene(R"({"name": "Floor", "tag": "floor", "position": [0, -0.5, 0], "scale": [20, 1, 20],
              "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "tag": "sphere", "position": [0, 1, 0],
              "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Recorder"}]})");
    // The floor's top is at y = 0 and the ball's radius is 0.5, so it drops half a metre and then
    // rests. Resting on for many steps must not repeat the begin.
    steps(40);
    EXPECT_EQ(rec("Floor").summary(), (Lines{"begin sphere Ball"}));
    EXPECT_EQ(rec("Ball").summary(), (Lines{"begin floor Floor"}));
    // The collider an event carries belongs to the other side, not to the listener.
    EXPECT_EQ(rec("Ball").heard[0].collider, obj("Floor").get<Collider>());
    EXPECT_EQ(rec("Floor").heard[0].collider, obj("Ball").get<Collider>());

    body("Ball").addForce({0, 8, 0}, ForceMode::VelocityDelta);
    steps(5);
    EXPECT_EQ(rec("Floor").summary(), (Lines{"begin sphere Ball", "end sphere Ball"}));
    EXPECT_EQ(rec("Ball").summary(), (Lines{"begin floor Floor", "end floor Floor"}));
}

// Solids closer than a centimetre touch; a gap just wider does not.
TEST_F(Events, SolidsTouchWithinTheTouchingDistanceAndNotBeyond) {
    // With the floor's top at 0 and a radius of 0.5, a gap of 0.008 puts the centre at 0.508.
    // Gravity is off so that the gap holds while the steps run, and each pass builds a new scene
    // with empty recorders.
    for (float gap : {0.002f, 0.008f, 0.012f, 0.018f}) {
        SCOPED_TRACE(gap);
        scene(R"({"name": "Floor", "tag": "floor", "position": [0, -0.5, 0], "scale": [20, 1, 20],
                  "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
                 {"name": "Ball", "tag": "sphere", "position": [0, )" + std::to_string(0.5f + gap) + R"(, 0],
                  "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}, {"type": "Recorder"}]})");
        steps(5);
        EXPECT_EQ(rec("Ball").summary(), gap < 0.01f ? Lines{"begin floor Floor"} : Lines{});
    }
}

TEST_F(Events, TriggerEntryReachesTheVolumeAndTheBodyOncePerEntry) {
    scene(R"({"name": "Zone", "tag": "coin", "position": [0, 0, 0],
              "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Recorder"}]},
             {"name": "Hero", "tag": "player", "position": [0, 0, -3],
              "components": [{"type": "RigidBody", "useGravity": false, "velocity": [0, 0, 5]},
                             {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "Recorder"}]})");
    // The zone spans z = -1 to 1 and the capsule's radius is 0.3, so entry comes at about z =
    // -1.3. The overlap lasts many steps but must give one event.
    steps(60);  // walks through, leaves on the other side
    EXPECT_EQ(rec("Zone").summary(), (Lines{"trigger player Hero"}));
    EXPECT_EQ(rec("Hero").summary(), (Lines{"trigger coin Zone"}));
    EXPECT_EQ(rec("Hero").heard[0].collider, obj("Zone").get<Collider>());
    EXPECT_EQ(body("Hero").velocity(), (Vec3{0, 0, 5}));  // a trigger does not stop anything
    // Sent back through the zone: having left it, the hero counts as entering anew.
    body("Hero").setVelocity({0, 0, -5});
    steps(60);
    EXPECT_EQ(rec("Zone").summary(), (Lines{"trigger player Hero", "trigger player Hero"}));
}

TEST_F(Events, WhoSeesWhom) {
    // Kinematic against static, static triggers against static colliders, and triggers against
    // triggers stay silent; a kinematic body does enter a static trigger.
    scene(R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [4, 4, 4]}, {"type": "Recorder"}]},
             {"name": "Held", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}, {"type": "Recorder"}]},
             {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 6, 6]}, {"type": "Recorder"}]},
             {"name": "Zone2", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2}, {"type": "Recorder"}]})");
    // All four sit at the origin and overlap, so any silence comes from the kind of pair, not from
    // distance.
    steps(3);
    EXPECT_EQ(rec("Wall").summary(), Lines{});
    EXPECT_EQ(rec("Held").summary(), (Lines{"trigger  Zone", "trigger  Zone2"}));
    EXPECT_EQ(rec("Zone").summary(), (Lines{"trigger  Held"}));
}

TEST_F(Events, LayersThatDoNotCollideNeitherTouchNorTrigger) {
    scene(R"({"name": "Floor", "layer": 3, "position": [0, -0.5, 0], "scale": [20, 1, 20],
              "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Zone", "layer": 3, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "Recorder"}]},
             {"name": "Ball", "layer": 5, "position": [0, 1, 0],
              "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Recorder"}]})");
    // Set after the scene is built, so it must take effect on objects that already exist. The next
    // line asks with the layers swapped, because the setting holds for both orders.
    physics::setLayerCollision(3, 5, false);
    EXPECT_FALSE(physics::layersCollide(5, 3));
    steps(60);
    EXPECT_EQ(rec("Ball").summary(), Lines{});
    EXPECT_LT(obj("Ball").transform().position().y, -2);
    // Moving the ball to a colliding layer brings it back into the world's play.
    physics::setLayerCollision(3, 5, true);
    // The ball keeps layer 5; it is the pair's setting that changed. Its speed is cleared too,
    // since it has been falling for 60 steps.
    obj("Ball").transform().setPosition({0, 1, 0});
    body("Ball").setVelocity({});
    steps(40);
    // The zone reaches from y = -2 to 2, so the ball starts inside it at y = 1 and the trigger
    // comes before the landing.
    EXPECT_EQ(rec("Ball").summary(), (Lines{"trigger  Zone", "begin  Floor"}));
}

TEST_F(Events, NothingMovesOrHappensWhileTimeStandsStill) {
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})");
    engine->time().setTimeScale(0);
    frames(120);
    EXPECT_EQ(obj("Ball").transform().position(), (Vec3{0, 3, 0}));
    EXPECT_EQ(rec("Floor").summary(), Lines{});
    // The same scene then runs at normal speed, which shows that the silence before came from the
    // stopped clock and not from a ball that could never land.
    engine->time().setTimeScale(1);
    frames(120);
    EXPECT_EQ(rec("Floor").summary(), (Lines{"begin  Ball"}));
}

TEST_F(Events, DestroyingTheOtherSideInAHandlerIsSafe) {
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "position": [0, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Recorder"}]},
             {"name": "Ball2", "position": [3, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})");
    // Both balls start level, 0.1 m above the floor, so they land together and the second begin is
    // still to be delivered when the first ball is destroyed.
    rec("Floor").destroyOtherOnContact = true;
    steps(20);
    EXPECT_EQ(world::findAny("Ball"), nullptr);
    EXPECT_EQ(world::findAny("Ball2"), nullptr);
    // The floor heard both begins, then both ends with nobody left on the other side; the
    // ball's own handler never ran after it was gone.
    Lines heard{"begin  Ball", "begin  Ball2", "end  ", "end  "};
    EXPECT_EQ(rec("Floor").summary(), heard);
    // Further steps must add nothing: each lost contact ends once.
    steps(5);
    EXPECT_EQ(rec("Floor").summary(), heard);
}

TEST_F(Events, ThePartnerOfADestroyedObjectHearsTheContactEnd) {
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "tag": "sphere", "position": [0, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})");
    steps(20);
    // Unlike destroyNow, this removal waits for the end of the frame, so steps must run before the
    // floor can hear of it.
    world::destroy(obj("Ball"));
    steps(2);
    ASSERT_EQ(rec("Floor").summary().size(), 2u);
    EXPECT_EQ(rec("Floor").heard[1].what, "end");
    EXPECT_EQ(rec("Floor").heard[1].collider, nullptr);
}

TEST_F(Events, ASceneChangeDropsTheOldScenesContacts) {
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "position": [0, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Recorder"}]})");
    steps(20);
    // Same names and places as before, so an end left over from the old ball would show up as an
    // extra line in the new floor's record.
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Ball", "position": [0, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "Recorder"}]})");
    steps(20);
    EXPECT_EQ(rec("Floor").summary(), (Lines{"begin  Ball"}));
}

TEST_F(Events, ContactsOfACompoundBodyNameTheColliderThatTouched) {
    scene(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
             {"name": "Dumbbell", "position": [0, 3, 0], "rotation": [0, 0, 30], "components": [{"type": "RigidBody"},
                {"type": "SphereCollider", "center": [-1, 0, 0], "radius": 0.3},
                {"type": "SphereCollider", "center": [1, 0, 0], "radius": 0.3}]})");
    // The low end's centre is at 3 - sin 30° = 2.5, its underside at 2.2; the other end is a metre
    // higher. The colliders are listed in scene order, so index 0 is the -x sphere.
    steps(80);
    ASSERT_FALSE(rec("Floor").heard.empty());
    // Turned 30 degrees about z, its -x end hangs lower and lands first.
    EXPECT_EQ(rec("Floor").heard[0].collider, obj("Dumbbell").getAll<Collider>()[0]);
}

TEST_F(Events, DownwardRayHonoursTheLayerMaskAndSkipsTriggers) {
    scene(R"({"name": "Floor", "layer": 0, "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
             {"name": "Shelf", "layer": 8, "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]},
             {"name": "Mist", "position": [0, 4, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]}]})");
    RayHit hit;
    // The shelf's top is at 2 + 0.1 = 2.1, hence 2.9 below the start. The mist lies in between,
    // from 3.5 to 4.5, and is passed over as a trigger.
    ASSERT_TRUE(physics::raycastDown({0, 5, 0}, 10, physics::kAllLayers, &hit));
    EXPECT_EQ(hit.object.get(), &obj("Shelf"));
    EXPECT_EQ(hit.collider, obj("Shelf").get<Collider>());
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    EXPECT_TRUE(near(hit.normal, {0, 1, 0}, 1e-4f));
    // With layer 0 alone in the mask the ray goes through the shelf and reaches the floor's top at
    // y = 0.
    ASSERT_TRUE(physics::raycastDown({0, 5, 0}, 10, physics::layerBit(0), &hit));
    EXPECT_EQ(hit.object.get(), &obj("Floor"));
    EXPECT_TRUE(near(hit.point, {0, 0, 0}, 1e-3f));
    EXPECT_FALSE(physics::raycastDown({0, 5, 0}, 10, physics::layerBit(4)));
    // Two metres from y = 5 ends at 3, short of the shelf.
    EXPECT_FALSE(physics::raycastDown({0, 5, 0}, 2, physics::kAllLayers));
    // The mask leaves just the shelf, and the last argument excludes it, so nothing remains to
    // hit.
    EXPECT_FALSE(physics::raycastDown({0, 5, 0}, 10, physics::layerBit(8), &hit, &obj("Shelf")));
}

}  // namespace
}  // namespace gold
