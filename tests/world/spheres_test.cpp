/*
 * Checks, in the "Playground" scene, how ten spheres pass between two states: held kinematic at a
 * fixed rest place, or free to fall. Some tests first scatter the spheres, then bring them back
 * through the button or a keeper, and compare positions with one table. The others move the hero
 * into release volumes and watch which spheres wake and which become active. That second group
 * depends on the shared stage value, so it is set before the entry it should affect.
 */
#include "game/flow/StartLevel1.h"
#include "game/world/PositionClass.h"
#include "platform/Widgets.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

struct Rest {
    const char* name;
    Vec3 at;
};
// Whole-number coordinates are held exactly in floating point, so the tests can compare positions
// with EXPECT_EQ and need no tolerance.
const Rest kRest[] = {{"SphereB1", {79, 24, 188}}, {"SphereB2", {77, 27, 187}}, {"SphereB3", {85, 32, 197}},
                      {"SphereB4", {88, 34, 200}}, {"SphereB5", {87, 28, 200}}, {"SphereC1", {42, 24, 351}},
                      {"SphereC2", {41, 26, 362}}, {"SphereC3", {41, 24, 315}}, {"SphereC4", {44, 25, 326}},
                      {"SphereC5", {46, 28, 338}}};

class Spheres : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine->loadNow("Playground");
    }
    // Entering the same volume twice needs a move elsewhere and some steps in between, or the hero
    // never leaves it.
    void enter(const std::string& volume) {
        // Whatever body walks in: here the hero, placed inside the volume.
        obj("ThirdPersonController").transform().setPosition(obj(volume).transform().position() - Vec3{0, 1, 0});
        steps(2);
    }
    // Frees and displaces each sphere, so a later match with kRest can't be left over from
    // loading: SphereB1 goes from (79, 24, 188) to (82, 22, 189) before the steps run.
    void scatter() {
        for (const Rest& r : kRest) {
            RigidBody& b = body(r.name);
            b.setKinematic(false);
            obj(r.name).transform().setPosition(r.at + Vec3{3, -2, 1});
        }
        steps(20);
    }
};

TEST_F(Spheres, RestitionPutsEveryOneExactlyAtItsRestPlaceAndTheyStay) {
    scatter();
    obj("RestitionButton").get<Button>()->press();
    for (const Rest& r : kRest) {
        EXPECT_EQ(obj(r.name).transform().position(), r.at) << r.name;
        EXPECT_TRUE(body(r.name).isKinematic()) << r.name;
    }
    // A sphere put back but left free would drift or fall during these steps, which the first
    // check alone could not show.
    steps(250);
    for (const Rest& r : kRest) EXPECT_EQ(obj(r.name).transform().position(), r.at) << r.name;
}

TEST_F(Spheres, ADoorSequenceCanRunTheSphereKeeperWithoutAnObject) {
    scatter();
    PositionClass keeper;
    keeper.start();
    keeper.restition();
    for (const Rest& r : kRest) EXPECT_EQ(obj(r.name).transform().position(), r.at) << r.name;
    // The shared statics must point at the scene's own sphere, even though the keeper is a plain
    // local variable.
    EXPECT_EQ(statics<PositionClassStatics>().spherec3.get(), &obj("SphereC3"));
}

TEST_F(Spheres, AMissingSphereIsSkippedAndTheOthersStillReturn) {
    scatter();
    world::destroyNow(obj("SphereB3"));
    obj("RestitionButton").get<Button>()->press();
    // Both checked spheres come after SphereB3 in kRest.
    EXPECT_EQ(obj("SphereB4").transform().position(), (Vec3{88, 34, 200}));
    EXPECT_EQ(obj("SphereC5").transform().position(), (Vec3{46, 28, 338}));
}

TEST_F(Spheres, AReleaseVolumeFreesItsTargetAndShowsTheBSpheresOnlyAtStageOne) {
    steps(5);
    EXPECT_FALSE(obj("SphereB1").activeInTree());
    enter("ReleaseC1");
    EXPECT_FALSE(body("SphereC1").isKinematic());
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(obj("SphereB" + std::to_string(i)).activeInTree());
    steps(30);
    // The rest height is 24, so passing means a drop of more than half a unit.
    EXPECT_LT(obj("SphereC1").transform().position().y, 23.5f);  // falling from where it stood
    EXPECT_EQ(obj("SphereC2").transform().position(), (Vec3{41, 26, 362}));

    statics<StartLevel1Statics>().stage = 1;
    // Takes the hero out of the first volume before the next entry.
    obj("ThirdPersonController").transform().setPosition({60, 20, 200});
    steps(2);
    enter("ReleaseB1");
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(obj("SphereB" + std::to_string(i)).activeInTree()) << i;
    EXPECT_FALSE(body("SphereB1").isKinematic());
    EXPECT_TRUE(body("SphereB2").isKinematic());
    steps(30);
    EXPECT_LT(obj("SphereB1").transform().position().y, 23.5f);
    EXPECT_EQ(obj("SphereB2").transform().position(), (Vec3{77, 27, 187}));
}

TEST_F(Spheres, EnteringAgainFreesTheFreeBodyAgainAndShowsTheSpheresAgain) {
    statics<StartLevel1Statics>().stage = 1;
    enter("ReleaseB1");
    // Hidden by hand so that only the second entry can account for it being active at the end.
    obj("SphereB4").setActive(false);
    obj("ThirdPersonController").transform().setPosition({60, 20, 200});
    steps(2);
    enter("ReleaseB1");
    EXPECT_TRUE(obj("SphereB4").activeInTree());
    EXPECT_FALSE(body("SphereB1").isKinematic());
}

TEST_F(Spheres, AReleaseVolumeWithoutATargetDoesNothing) {
    scene(R"({"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "UnCheckIsKinematicOnEnter"}]},
             {"name": "Ball", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]})");
    statics<StartLevel1Statics>().stage = 1;
    steps(3);
    EXPECT_TRUE(body("Ball").isKinematic());
}

}  // namespace
}  // namespace gold
