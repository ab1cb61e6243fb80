/*
 * Pins down what lookups by name and tag return, and what handles to objects and components read
 * once their target is gone, whether destroyed or unloaded with its scene. Two further tests cover
 * copies made from templates and the way a child's transform combines with its parent's. The tests
 * load a scene, act on it through the world functions, and check handles, positions or the
 * captured log.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

class FindRules : public ::testing::Test {
protected:
    void SetUp() override { te->loadNow("FindRules"); }
    TestEngine te;
};

TEST_F(FindRules, ByNameSeesActiveObjectsOnlyAndExactly) {
    ASSERT_NE(world::find("Hero"), nullptr);
    EXPECT_EQ(world::find("Hero")->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(world::find("hero"), nullptr);
    EXPECT_EQ(world::find("Coin B"), nullptr);      // inactive
    EXPECT_EQ(world::find("PanelChild"), nullptr);  // active itself, parent hidden
    ASSERT_NE(world::find("Twin"), nullptr);
    EXPECT_EQ(world::find("Twin")->tag(), "second");  // the inactive twin is skipped
    EXPECT_NE(world::findAny("Coin B"), nullptr);
}

TEST_F(FindRules, ByTagGivesFirstAndAllActive) {
    ASSERT_NE(world::findWithTag("player"), nullptr);
    EXPECT_EQ(world::findWithTag("player")->name(), "Hero");  // "Player" is another tag
    auto coins = world::findAllWithTag("coin");
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0]->name(), "Coin A");
    EXPECT_EQ(coins[1]->name(), "Coin C");
    EXPECT_EQ(world::findWithTag("canvaslost"), nullptr);

    // The count rises from 2 to 3 with no change to the coin itself: being hidden by a parent is
    // enough to keep an object out of tag lookups.
    world::findAny("Panel")->setActive(true);
    EXPECT_EQ(world::findAllWithTag("coin").size(), 3u);
    EXPECT_NE(world::find("PanelChild"), nullptr);
}

TEST_F(FindRules, HandleToDestroyedObjectIsEmptyAndDoesNothing) {
    ObjectRef hero = world::find("Hero");
    ASSERT_TRUE(hero);
    world::destroy(*hero.get());
    EXPECT_TRUE(hero) << "destroy takes effect at the end of the frame";
    te.frames(1);
    EXPECT_FALSE(hero);
    hero.setActive(true);  // no crash, no effect
    hero.destroy();
    EXPECT_FALSE(hero.activeFlag());
    // The freed slot gets a new object; the old handle must not see it.
    SceneObject& fresh = world::create("Fresh");
    EXPECT_FALSE(hero);
    EXPECT_NE(&fresh, hero.get());
}

TEST_F(FindRules, HandlerGoesOnPastMissingObject) {
    auto* probe = world::find("Watcher")->get<Probe>();
    // Unlike destroy, destroyNow takes effect at once, so the probe's handle reads empty on the
    // next line without a frame between.
    world::destroyNow(*world::findAny("Panel").get());
    EXPECT_FALSE(probe->other);
    // The handler uses the empty handle; the log line checked next shows that it ran on to its
    // end.
    probe->HideOther();
    EXPECT_TRUE(te.logged("after hide watcher"));
}

TEST_F(FindRules, ComponentHandleFromALookupIsEmptyWhenObjectOrComponentIsMissing) {
    // The failed lookup still returns a handle that get can be called on, so no null check is
    // needed between the two calls.
    EXPECT_FALSE(world::find("Nobody").get<Probe>());
    EXPECT_FALSE(world::find("Hero").get<Probe>()) << "the hero has no probe";
    Ref<Probe> probe = world::find("Watcher").get<Probe>();
    ASSERT_TRUE(probe);
    world::destroyNow(probe->object());
    EXPECT_FALSE(probe);
}

TEST_F(FindRules, HandlesReadEmptyAfterTheSceneIsUnloaded) {
    ObjectRef hero = world::find("Hero");
    Ref<Probe> probe = world::find("Watcher")->get<Probe>();
    ASSERT_TRUE(probe);
    te->loadNow("SceneA");
    EXPECT_FALSE(hero);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(te.logged("destroyed watcher"));
}

TEST(Templates, InstantiateAtPlaceWithNameAndResolvedReferences) {
    TestEngine te;
    te->loadNow("Templates");
    SceneObject* crate = world::instantiate(TemplateRef{"Crate"}, {2, 0, 4}, Quat::euler({0, 90, 0}), "Crate 1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "Crate 1");
    EXPECT_EQ(crate->tag(), "crate");
    EXPECT_EQ(crate->transform().position(), (Vec3{2, 0, 4}));
    // A yaw of 90 degrees turns forward from +z to +x, hence x is 1.
    EXPECT_NEAR(crate->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(crate->get<Probe>()->other.get(), world::find("Anchor"));
    EXPECT_TRUE(te.logged("create crate"));
    // Creation is logged inside instantiate, but start waits for the next frame, so callers can
    // still set the copy up before it starts.
    EXPECT_FALSE(te.logged("start crate"));
    te.frames(1);
    EXPECT_TRUE(te.logged("start crate"));
    EXPECT_EQ(world::instantiate(TemplateRef{"Nothing"}, {}, {}), nullptr);
}

TEST(Transforms, ChildFollowsParentAndLocalTurns) {
    TestEngine te;
    te->loadNow("SceneA");
    SceneObject& parent = world::create("Parent");
    SceneObject& child = world::create("Child");
    parent.transform().setPosition({10, 0, 0});
    // Parented first, so that the local position set next is measured from the parent.
    child.setParent(&parent);
    child.transform().setLocalPosition({0, 0, 1});
    // The child's offset of 1 along z turns to +x with the parent, which puts it at 10 + 1 = 11 on
    // x and 0 on z.
    parent.transform().setEulerAngles({0, 90, 0});
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Euler order z, then x, then y: pitch down 45 then yaw 90 looks along +x and down.
    child.setParent(nullptr);
    child.transform().setEulerAngles({45, 90, 0});
    Vec3 f = child.transform().forward();
    EXPECT_NEAR(f.x, 0.70710678f, 1e-5);
    EXPECT_NEAR(f.y, -0.70710678f, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    Vec3 e = child.transform().eulerAngles();
    EXPECT_NEAR(e.x, 45, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);
    child.transform().setEulerAngles({0, 0, 0});
    child.transform().rotateLocal({1, 0, 0}, 90);
    // A quarter turn about x carries up from +y to +z, the same sense in which a positive pitch
    // looks down.
    EXPECT_NEAR(child.transform().up().z, 1, 1e-5);
}

}  // namespace gold::test
