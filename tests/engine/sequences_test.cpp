#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {
Sequence steps(std::vector<std::string>& out, std::string name, double seconds) {
    out.push_back(name + " begin");
    co_await wait(seconds);
    out.push_back(name + " waited");
    co_await nextFrame();
    out.push_back(name + " end");
}
}  // namespace

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        te->loadNow("SceneA");
        host = &world::create("Host");
    }
    TestEngine te;
    SceneObject* host = nullptr;
    std::vector<std::string> out;
};

TEST_F(Sequences, RunAtOnceToTheFirstWaitThenCountScaledTime) {
    startSequence(host, steps(out, "s", 1.2));
    EXPECT_EQ(out, (std::vector<std::string>{"s begin"}));
    te.frames(71);
    EXPECT_EQ(out.size(), 1u);
    te.frames(1);  // frame 72 at 1/60 s: 1.2 s
    EXPECT_EQ(out.back(), "s waited");
    te.frames(1);
    EXPECT_EQ(out.back(), "s end");
    EXPECT_EQ(runningSequenceCount(), 0u);
}

TEST_F(Sequences, TimeScaleZeroStopsWaitsButNotFrameSteps) {
    startSequence(host, steps(out, "s", 0.5));
    auto* probe = world::find("A")->get<Probe>();
    te.frames(1);
    gameTime().setTimeScale(0);
    int before = probe->updates;
    int fixedBefore = probe->physicsSteps;
    te.frames(600);
    EXPECT_EQ(out.size(), 1u) << "the wait stands still";
    EXPECT_EQ(probe->updates, before + 600) << "per-frame steps still run";
    EXPECT_EQ(probe->physicsSteps, fixedBefore) << "no physics step at time scale 0";
    gameTime().setTimeScale(1);
    te.seconds(0.5);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1], "s waited");
}

TEST_F(Sequences, HostDestroyedEndsThemWithoutTheirRemainingSteps) {
    startSequence(host, steps(out, "one", 1));
    startSequence(host, steps(out, "two", 1));  // two of one kind side by side
    SceneObject& other = world::create("Other");
    startSequence(&other, steps(out, "three", 1));
    EXPECT_EQ(runningSequenceCount(), 3u);
    world::destroy(*host);
    te.frames(1);
    te.seconds(2);
    EXPECT_EQ(out, (std::vector<std::string>{"one begin", "two begin", "three begin", "three waited", "three end"}));
    // A missing host runs nothing at all.
    startSequence(ObjectRef{}, steps(out, "four", 1));
    EXPECT_EQ(out.size(), 5u);
}

// A lone sequence's frame outlives its destroyed host until the next frame's pass, never
// resumed: its locals go then, and the engine's end lets go of what is still left.
TEST_F(Sequences, ADestroyedHostsFrameGoesByTheNextFrameWithoutResuming) {
    struct Local {
        int* gone;
        ~Local() { ++*gone; }
    };
    int gone = 0;
    auto body = [](int* g, std::vector<std::string>& o) -> Sequence {
        Local local{g};
        co_await wait(0.1);
        o.push_back("never");
    };
    startSequence(host, body(&gone, out));
    SceneObject& other = world::create("Other");
    startSequence(&other, body(&gone, out));
    world::destroyNow(*host);
    EXPECT_EQ(runningSequenceCount(), 1u);
    te.frames(1);
    EXPECT_EQ(gone, 1);
    world::destroyNow(other);
    te.engine.reset();
    EXPECT_EQ(gone, 2) << "the engine's end lets go of what is left";
    EXPECT_TRUE(out.empty());
}

TEST_F(Sequences, SceneChangeEndsTheOldScenesSequences) {
    startSequence(host, steps(out, "s", 1));
    te->loadNow("SceneB");
    te.seconds(2);
    EXPECT_EQ(out, (std::vector<std::string>{"s begin"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
}

TEST_F(Sequences, ASequenceMayDestroyItsOwnHost) {
    auto body = [](SceneObject* h, std::vector<std::string>& o) -> Sequence {
        co_await nextFrame();
        world::destroyNow(*h);
        o.push_back("after destroy");  // the step still finishes; the next wait ends it
        co_await wait(0.1);
        o.push_back("never");
    };
    startSequence(host, body(host, out));
    te.frames(10);
    EXPECT_EQ(out, (std::vector<std::string>{"after destroy"}));
}

TEST_F(Sequences, EndingOneHostsSequencesLeavesTheRestInStartOrder) {
    SceneObject& b = world::create("B");
    SceneObject& c = world::create("C");
    startSequence(host, steps(out, "a1", 0.1));
    startSequence(&b, steps(out, "b1", 0.1));
    startSequence(host, steps(out, "a2", 0.1));
    startSequence(&c, steps(out, "c1", 0.1));
    startSequence(&b, steps(out, "b2", 0.1));
    ObjectRef gone = &b;
    world::destroyNow(b);
    EXPECT_EQ(runningSequenceCount(), 3u);
    // A new object may take the gone one's slot: stopping by the old handle leaves it alone.
    SceneObject& d = world::create("D");
    startSequence(&d, steps(out, "d1", 0.1));
    stopSequences(gone);
    out.clear();
    te.seconds(0.5);
    EXPECT_EQ(out, (std::vector<std::string>{"a1 waited", "a2 waited", "c1 waited", "d1 waited", "a1 end", "a2 end",
                                             "c1 end", "d1 end"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
}

// Hosts destroyed by a sequence in the middle of the frame's pass: one whose sequence has had
// its turn, one whose turn comes later. A new host may take a gone one's slot and its
// sequence the gone one's frame memory; it runs as any other.
TEST_F(Sequences, ASequenceMayDestroyOtherHostsMidPass) {
    SceneObject& b = world::create("B");
    SceneObject& c = world::create("C");
    auto body = [](SceneObject* early, SceneObject* late, std::vector<std::string>& o) -> Sequence {
        co_await wait(0.1);
        world::destroyNow(*early);
        world::destroyNow(*late);
        SceneObject& d = world::create("D");
        startSequence(&d, steps(o, "d", 0.1));
        o.push_back("destroyed");
    };
    startSequence(&b, steps(out, "b", 0.1));
    startSequence(host, body(&b, &c, out));
    startSequence(&c, steps(out, "c", 0.1));
    te.seconds(1);
    EXPECT_EQ(out, (std::vector<std::string>{"b begin", "c begin", "b waited", "d begin", "destroyed", "d waited",
                                             "d end"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
}

TEST_F(Sequences, ASequenceMayStopItsOwnHostsSequences) {
    auto body = [](ObjectRef me, std::vector<std::string>& o) -> Sequence {
        co_await nextFrame();
        stopSequences(me);
        o.push_back("after stop");  // the step still finishes; the next wait ends it
        co_await wait(0.1);
        o.push_back("never");
    };
    startSequence(host, body(host, out));
    startSequence(host, steps(out, "sibling", 0.5));
    SceneObject& other = world::create("Other");
    startSequence(&other, steps(out, "other", 0.5));
    te.seconds(1);
    EXPECT_EQ(out, (std::vector<std::string>{"sibling begin", "other begin", "after stop", "other waited", "other end"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
    startSequence(host, steps(out, "again", 0.1));  // the host itself lives on
    EXPECT_EQ(runningSequenceCount(), 1u);
}

// A host's sequences as it goes from one to several and back: stopping it ends what it runs
// then, and only that, however its sequences were kept.
TEST_F(Sequences, AHostGoingFromOneSequenceToSeveralAndBackEndsJustItsOwn) {
    SceneObject& other = world::create("Other");
    startSequence(&other, steps(out, "other", 0.5));
    startSequence(host, steps(out, "short", 0.05));
    startSequence(host, steps(out, "long", 0.3));  // now several
    te.seconds(0.2);                                // "short" has ended: one left
    startSequence(host, steps(out, "late", 0.3));   // several again
    te.seconds(0.2);                                // "long" has ended: one left
    EXPECT_EQ(runningSequenceCount(), 2u);
    out.clear();
    stopSequences(host);
    EXPECT_EQ(runningSequenceCount(), 1u);
    startSequence(host, steps(out, "alone", 0.05));
    world::destroyNow(*host);
    te.seconds(0.5);
    EXPECT_EQ(out, (std::vector<std::string>{"alone begin", "other waited", "other end"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
}

// The only sequence of its host stops its host: it ends at its next wait.
TEST_F(Sequences, ALoneSequenceMayStopItsOwnHost) {
    auto body = [](ObjectRef me, std::vector<std::string>& o) -> Sequence {
        co_await nextFrame();
        stopSequences(me);
        o.push_back("after stop");
        co_await wait(0.1);
        o.push_back("never");
    };
    startSequence(host, body(host, out));
    te.seconds(1);
    EXPECT_EQ(out, (std::vector<std::string>{"after stop"}));
    EXPECT_EQ(runningSequenceCount(), 0u);
}

TEST_F(Sequences, AwaitsAnAsyncOperation) {
    AsyncOperation op;
    auto body = [](AsyncOperation o, std::vector<std::string>& log) -> Sequence {
        co_await o;
        log.push_back("done");
    };
    startSequence(host, body(op, out));
    te.frames(5);
    EXPECT_TRUE(out.empty());
    op.complete();
    te.frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"done"}));
}

TEST_F(Sequences, DelayedCallByName) {
    auto* probe = world::find("A")->get<Probe>();
    probe->invoke("Ping", 0.5f);
    te.seconds(0.45);
    EXPECT_EQ(probe->pings, 0);
    te.seconds(0.1);
    EXPECT_EQ(probe->pings, 1);
    probe->invoke("Pong", 0.1f);
    te.seconds(0.2);
    EXPECT_TRUE(te.logged("Trying to call operation Pong by name: Probe has no such operation."));
    // A delayed call dies with its object.
    probe->invoke("Ping", 0.1f);
    world::destroy(*world::find("A").get());
    te.seconds(0.5);
    EXPECT_EQ(te.count("ping A"), 1u);
}

TEST_F(Sequences, ANextFrameWaitStartedInTheUpdatePassResumesInTheNextFrame) {
    auto* probe = world::find("A")->get<Probe>();
    std::vector<std::uint64_t> seen;
    auto body = [](std::vector<std::uint64_t>* at) -> Sequence {
        at->push_back(gameTime().frameCount());
        co_await nextFrame();
        at->push_back(gameTime().frameCount());
    };
    probe->onUpdate = [&] {
        if (seen.empty()) startSequence(host, body(&seen));
    };
    te.frames(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], seen[0] + 1);
}

TEST_F(Sequences, DestroyAfterADelayCountsScaledTime) {
    ObjectRef h = host;
    world::destroy(*host, 1.0f);
    te.seconds(0.9);
    EXPECT_TRUE(h);
    gameTime().setTimeScale(0);
    te.seconds(5);
    EXPECT_TRUE(h);
    gameTime().setTimeScale(1);
    te.seconds(0.2);
    EXPECT_FALSE(h);
}

TEST_F(Sequences, PhysicsStepsRunAtTheFixedRate) {
    auto* probe = world::find("A")->get<Probe>();
    te.frames(1);
    int before = probe->physicsSteps;
    te.seconds(1);
    EXPECT_EQ(probe->physicsSteps - before, 50);
    gameTime().setTimeScale(0.5f);
    before = probe->physicsSteps;
    te.seconds(1);
    EXPECT_EQ(probe->physicsSteps - before, 25);
}

}  // namespace gold::test
