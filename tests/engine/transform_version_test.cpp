#include <gtest/gtest.h>

#include <set>

#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

// Physics keeps a body's last version to tell a teleport from its own write, so a version that
// came back to an earlier value would hide a move. Parents moved unevenly, then the child
// re-parented between them: each step must give a version never seen before.
TEST(TransformVersion, EveryMoveOrReparentGivesANewVersion) {
    TestEngine te;
    te->loadNow("SceneA");
    SceneObject& busy = world::create("Busy");
    SceneObject& calm = world::create("Calm");
    SceneObject& child = world::create("Child");
    for (int i = 0; i < 3; ++i) busy.transform().setPosition({float(i), 0, 0});
    std::set<std::uint64_t> seen{child.transform().version()};
    auto step = [&](const char* what) {
        EXPECT_TRUE(seen.insert(child.transform().version()).second) << what << " gave an earlier version";
    };
    child.setParent(&busy);
    step("under the busy parent");
    child.setParent(&calm);
    step("under the calm parent");
    calm.transform().setPosition({0, 1, 0});
    step("the parent moved");
    child.setParent(&busy);
    step("back under the busy parent");
    child.transform().setLocalPosition({0, 0, 1});
    step("the child moved");
    child.setParent(nullptr);
    step("no parent");
    const std::uint64_t still = child.transform().version();
    calm.transform().setPosition({5, 5, 5});
    EXPECT_EQ(child.transform().version(), still) << "a former parent's move reached the child";
}

}  // namespace gold::test
