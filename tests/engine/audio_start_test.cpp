#include <gtest/gtest.h>

#include "engine/AudioBackend.h"
#include "platform/Audio.h"
#include "platform/World.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class AudioStart : public PhysicsFixture {
protected:
    int plays(const char* name) { return soundPlays(*world::findAny(name).get()->get<AudioSource>()).count; }
};

// A source marked to play at start begins when its object wakes, once: with the scene, or when
// a hidden object is first shown; showing it again does not restart it.
TEST_F(AudioStart, SourcesMarkedToPlayAtStartBeginOnceWhenTheirObjectWakes) {
    scene(R"({"name": "Music", "components": [{"type": "AudioSource", "clip": "music_level1", "loop": true, "playAtStart": true}]},
             {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "coin"}]},
             {"name": "Later", "active": false, "components": [{"type": "AudioSource", "clip": "door", "playAtStart": true}]},
             {"name": "NoClip", "components": [{"type": "AudioSource", "playAtStart": true}]})");
    frames(2);
    EXPECT_EQ(plays("Music"), 1);
    EXPECT_TRUE(world::findAny("Music").get()->get<AudioSource>()->isPlaying());
    EXPECT_EQ(plays("Quiet"), 0);
    EXPECT_EQ(plays("Later"), 0);
    EXPECT_EQ(plays("NoClip"), 0);
    world::findAny("Later").setActive(true);
    frames(1);
    EXPECT_EQ(plays("Later"), 1);
    world::findAny("Later").setActive(false);
    world::findAny("Later").setActive(true);
    frames(1);
    EXPECT_EQ(plays("Later"), 1);
}

}  // namespace
}  // namespace gold
