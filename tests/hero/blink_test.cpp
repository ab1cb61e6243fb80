/*
 * Checks the hero's two timed renderer effects, the blink and the flasher. Each test starts a
 * sequence on a lone hero, steps the engine and watches the renderer, with the count of running
 * sequences telling when the effect is over.
 */
#include "engine/services/install_services.h"
#include "game/hero/scriptTest.h"
#include "platform/Animator.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class Blink : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        installDeviceServices(*engine);
        scene(R"({"name": "ThirdPersonController", "components": [{"type": "Renderer"}, {"type": "scriptTest"}]})");
        frames(1);
    }
    scriptTest& hero() { return *obj("ThirdPersonController").get<scriptTest>(); }
    Renderer& renderer() { return *obj("ThirdPersonController").get<Renderer>(); }
};

TEST_F(Blink, NoDurationSwitchesTheRendererOnAtOnce) {
    for (float duration : {0.0f, -1.0f}) {
        // Switched off first, so the check below can only pass if the sequence switched it on. No
        // frame is stepped: with 0 or -1 the sequence must end inside startSequence and leave the
        // count as it was.
        renderer().setEnabled(false);
        const std::size_t before = runningSequenceCount();
        hero().startSequence(hero().DoBlinks(duration, 0.2f));
        EXPECT_TRUE(renderer().enabled()) << duration;
        EXPECT_EQ(runningSequenceCount(), before) << duration;
    }
}

// The blink counts the time it waited, not frames: it lasts its duration at any frame rate.
TEST_F(Blink, LastsItsDurationAtAnyFrameRate) {
    for (double frame : {1.0 / 60, 1.0 / 30, 1.0 / 144}) {
        hero().startSequence(hero().DoBlinks(3, 0.2f));
        const double start = engine->time().time();
        int toggles = 0;
        bool was = renderer().enabled();
        // The 10 s limit ends the loop if the sequence never finishes; the duration check then
        // fails.
        while (runningSequenceCount() > 0 && engine->time().time() - start < 10) {
            engine->step(frame);
            toggles += renderer().enabled() != was;
            was = renderer().enabled();
        }
        const double lasted = engine->time().time() - start;
        // The margin has room for one extra 0.2 s wait plus the longest frame, 0.2 + 0.033 = 0.233
        // s.
        EXPECT_NEAR(lasted, 3.0, 0.25) << frame;
        EXPECT_TRUE(renderer().enabled()) << frame;
        EXPECT_GE(toggles, 10) << frame;
    }
}

// Five rounds of 0.1 s in the start colour and 0.1 s in the end one, then the end colour stays.
TEST_F(Blink, TheFlasherGivesFiveRoundsOfBothColours) {
    hero().startFlasher();
    // The colour right after the start is the first entry, so five rounds give ten: red at the
    // even places, green at the odd ones.
    std::vector<Color> changes{renderer().color};
    // Two seconds, twice what the five rounds take, so a change after the last round would be
    // recorded too.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        if (!(renderer().color == changes.back())) changes.push_back(renderer().color);
    }
    ASSERT_EQ(changes.size(), 10u);
    for (std::size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(changes[i], (i % 2 == 0 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1})) << i;
    EXPECT_EQ(runningSequenceCount(), 0u);
}

}  // namespace
}  // namespace gold
