#include <cmath>

#include "platform/Animator.h"
#include "tests/hero/HeroFixture.h"

namespace gold {
namespace {

// Drives the motor directly, one call per physics step, as the user control does.
class Motor : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        heroScene(kPitchedCamera);
        hero().get<ThirdPersonUserControl>()->setEnabled(false);
        drive({}, 10);
    }
    void drive(Vec3 move, int n, bool crouch = false, bool jump = false) {
        for (int i = 0; i < n; ++i) {
            motor().move(move, crouch, jump);
            steps(1);
        }
    }
};

TEST_F(Motor, StandsStillWithAZeroMoveAndReportsTheGround) {
    const Vec3 at = hero().transform().position();
    drive({}, 50);
    EXPECT_TRUE(near(hero().transform().position(), at, 1e-3f));
    EXPECT_TRUE(motor().isGrounded());
    EXPECT_TRUE(hero().get<Animator>()->getBool("OnGround"));
}

TEST_F(Motor, TurnsTowardsTheMoveThenWalksThatWay) {
    drive({1, 0, 0}, 50);  // a quarter turn takes half a second standing
    EXPECT_TRUE(near(hero().transform().forward(), {1, 0, 0}, 1e-3f));
    const float x = hero().transform().position().x;
    drive({1, 0, 0}, 50);
    EXPECT_NEAR(hero().transform().position().x - x, motor().walkSpeed, 0.05f);
    EXPECT_NEAR(hero().get<Animator>()->getFloat("Forward"), 1, 1e-4f);
}

TEST_F(Motor, SpeedGrowsWithTheLengthOfTheMoveClampedAtOne) {
    float last = 0;
    for (float length : {0.25f, 0.5f, 1.0f, 3.0f}) {
        const float z = hero().transform().position().z;
        drive({0, 0, length}, 25);
        float gone = hero().transform().position().z - z;
        if (length <= 1) EXPECT_GT(gone, last + 0.1f) << length;
        else EXPECT_NEAR(gone, last, 0.02f);
        last = gone;
    }
}

TEST_F(Motor, JumpsOnlyFromTheGround) {
    drive({}, 1, false, true);
    EXPECT_FALSE(motor().isGrounded());
    float top = 0;
    for (int i = 0; i < 15; ++i) {
        drive({}, 1, false, true);  // asking again in the air does nothing
        top = std::max(top, hero().transform().position().y);
        EXPECT_LE(hero().get<RigidBody>()->velocity().y, motor().jumpPower);
    }
    drive({}, 60);
    EXPECT_TRUE(motor().isGrounded());
    // One jump's height: v^2 / 2g with double weight in the air.
    EXPECT_NEAR(top, 36 / (2 * 9.81f * motor().gravityMultiplier), 0.15f);
}

// A step falls up to 11 cm at landing speed, and the contact that stops it is only found once
// the feet are in the floor: dropped from any height, he lands on the floor, not in it.
TEST_F(Motor, ALandingFromAnyHeightStopsOnTheFloor) {
    const Vec3 rest = hero().transform().position();
    float lowest = rest.y;
    for (int k = 0; k < 24; ++k) {
        hero().transform().setPosition(rest + Vec3{0, 0.4f + 0.037f * static_cast<float>(k), 0});
        hero().get<RigidBody>()->setVelocity({});
        for (int i = 0; i < 60; ++i) {
            drive({}, 1);
            lowest = std::min(lowest, hero().transform().position().y);
        }
        EXPECT_TRUE(motor().isGrounded()) << k;
    }
    EXPECT_GT(lowest, rest.y - 0.005f);
}

TEST_F(Motor, CrouchLowersTheCapsuleAndForbidsJumping) {
    auto* capsule = hero().get<CapsuleCollider>();
    drive({}, 5, true);
    EXPECT_TRUE(motor().isCrouching());
    EXPECT_NEAR(capsule->height(), 0.9f, 1e-5f);
    EXPECT_TRUE(hero().get<Animator>()->getBool("Crouch"));
    drive({}, 5, true, true);
    EXPECT_TRUE(motor().isGrounded());
    drive({}, 5);
    EXPECT_FALSE(motor().isCrouching());
    EXPECT_NEAR(capsule->height(), 1.8f, 1e-5f);
}

TEST_F(Motor, StaysCrouchedUnderALowCeiling) {
    scene(std::string(kGround) + R"(,
        {"name": "Roof", "active": false, "position": [0, 1.3, 0], "scale": [4, 0.2, 4], "components": [{"type": "BoxCollider"}]},
        {"name": "Hero", "components": [{"type": "RigidBody"}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8,
            "center": [0, 0.9, 0]}, {"type": "CharacterMotor"}]})");
    auto& m = *obj("Hero").get<CharacterMotor>();
    auto step = [&](bool crouch) {
        m.move({}, crouch, false);
        steps(1);
    };
    for (int i = 0; i < 5; ++i) step(true);
    ASSERT_TRUE(m.isCrouching());
    obj("Roof").setActive(true);
    for (int i = 0; i < 5; ++i) step(false);
    EXPECT_TRUE(m.isCrouching());
    obj("Roof").setActive(false);
    step(false);
    EXPECT_FALSE(m.isCrouching());
}

}  // namespace
}  // namespace gold
