/*
 * Builds small scenes from JSON text, steps the engine through them and reads back sounds,
 * rotations, cameras and pictures. Each fixture adds its scene and shortcuts to PhysicsFixture,
 * which supplies the engine, input and preferences. Values that must be present when a script
 * starts, such as a stored preference or a static reference, are set before that start. Times are
 * counted in frames, 60 to the second, so an expected frame number is a delay times 60, give or
 * take a frame.
 */
#include <cmath>

#include "engine/AudioBackend.h"
#include "game/core/Catalog.h"
#include "game/world/CameraSwitch.h"
#include "game/world/FootStepSound.h"
#include "game/world/ImageCentre.h"
#include "game/world/TerrainSound.h"
#include "platform/CharacterMotor.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Widgets.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

// --- footsteps ----------------------------------------------------------------------------

class Footsteps : public PhysicsFixture {
protected:
    // The tiles sit at x = 0, 10, up to 60 with their tops at y = 0, the height of the hero's
    // feet. The wide gaps between them let a test pick one tile, or none, by x alone.
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Ground tiles along x, one per tag; "Hidden" is on a layer the probe does not see.
        std::string objects;
        int x = 0;
        for (const char* tag : {"Wood", "SAND", "Dirt", "metal", "floor", "grass", "Hidden"}) {
            objects += std::string(R"({"name": "Tile)") + tag + R"(", "tag": ")" + tag + R"(", "position": [)" +
                       std::to_string(x) + R"(, -0.5, 0], "layer": )" +
                       (std::string(tag) == "Hidden" ? "\"Particle\"" : "\"Ground\"") +
                       R"(, "components": [{"type": "BoxCollider"}]}, )";
            x += 10;
        }
        // Each tile's text ends in a comma, so these objects can follow directly. Steps play on
        // the source of "Feet", while the hero's own source supplies only the 0.7 that scales
        // them. The mask lists "Default" and "Ground", which leaves out the "Particle" layer of
        // the hidden tile.
        scene(objects + R"({"name": "Feet", "components": [{"type": "AudioSource"}]},
            {"name": "Hero", "position": [0, 0, 0], "components": [
                {"type": "RigidBody", "freezeRotation": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "CharacterMotor"}, {"type": "AudioSource", "volume": 0.7},
                {"type": "FootStepSound", "footAudioSource": "Feet", "woodSteps": ["wood"], "metalSteps": ["metal"],
                 "concreteSteps": ["concrete1", "concrete2"], "sandSteps": ["sand"], "hitLayer": ["Default", "Ground"]}]})");
        steps(1);
    }
    FootStepSound& feet() { return *obj("Hero").get<FootStepSound>(); }
    AudioSource& speaker() { return *obj("Feet").get<AudioSource>(); }
    // Asks straight after the move, with no step between, so the answer comes from the ground
    // under the new position. The tag found stays in cTag for the next call, which makes the order
    // of calls in a test matter.
    AudioClip over(float x) {
        obj("Hero").transform().setPosition({x, 0, 0});
        return feet().GetAudio();
    }
    // One frame in which the motor is driven (standing still) so it knows the ground.
    void frame() {
        obj("Hero").get<CharacterMotor>()->move({}, false, false);
        engine->step();
    }
};

TEST_F(Footsteps, TheGroundTagPicksTheListWhateverItsCase) {
    EXPECT_EQ(over(0).name, "wood");
    EXPECT_EQ(feet().cTag, "wood");
    EXPECT_EQ(over(10).name, "sand");
    EXPECT_EQ(over(20).name, "sand");
    EXPECT_EQ(over(30).name, "metal");
    // Either concrete clip may be picked, so just the start of the name is compared: rfind from
    // position 0 matches a prefix.
    EXPECT_EQ(over(40).name.rfind("concrete", 0), 0u);
    EXPECT_EQ(over(50).name.rfind("concrete", 0), 0u) << "an unknown tag steps on concrete";
    // A miss, or ground on a layer outside the mask, keeps the last ground.
    EXPECT_EQ(over(0).name, "wood");
    // x = 200 lies far past the last tile at 60, so nothing is hit. The next line is over the
    // hidden tile. Both come after a visit to the wood tile, so "wood" is the remembered ground.
    EXPECT_EQ(over(200).name, "wood");
    EXPECT_EQ(over(60).name, "wood");
    EXPECT_EQ(feet().cTag, "wood");
    // Both concrete clips come up.
    std::set<std::string> concrete;
    // With an even pick, 40 draws leave out one of the two clips about twice in a million million
    // runs.
    for (int i = 0; i < 40; ++i) concrete.insert(over(40).name);
    EXPECT_EQ(concrete, (std::set<std::string>{"concrete1", "concrete2"}));
    feet().sandSteps.clear();
    EXPECT_FALSE(over(10)) << "an empty list gives no clip";
}

// The hero starts over the wood tile, yet the tag is still empty after the step in SetUp: GetAudio
// has to be asked before any ground is remembered.
TEST_F(Footsteps, NothingHitYetStepsOnConcrete) {
    EXPECT_EQ(over(200).name.rfind("concrete", 0), 0u);
    EXPECT_EQ(feet().cTag, "");
}

TEST_F(Footsteps, StepsSoundEveryQuarterSecondWhileSteeredOnTheGround) {
    obj("Hero").transform().setPosition({0, 0, 0});
    frame();
    // The key feeds the input axes alone. frame() still drives the motor by zero, so the hero
    // keeps standing on the wood tile while he counts as steered.
    input().pressKey("d");
    std::vector<int> soundAt;
    int last = 0;
    // Steps are due near frames 16, 32, 48 and 64. At 15 or 17 frames apart there would still be
    // four within 70, so the count holds across the tolerance below.
    for (int f = 1; f <= 70; ++f) {
        frame();
        if (soundPlays(speaker()).count != last) soundAt.push_back(f);
        last = soundPlays(speaker()).count;
    }
    // The first one a quarter second after steering starts, then one every quarter second.
    ASSERT_EQ(soundAt.size(), 4u);
    EXPECT_NEAR(soundAt[0], 16, 1);
    for (std::size_t i = 1; i < soundAt.size(); ++i) EXPECT_NEAR(soundAt[i] - soundAt[i - 1], 16, 1);
    EXPECT_EQ(soundPlays(speaker()).last, "wood");
    EXPECT_FLOAT_EQ(soundPlays(speaker()).lastVolumeScale, 0.7f) << "at the volume of the hero's own source";

    // A single frame with the axes at 0 starts the delay again.
    input().releaseKey("d");
    // The last step fell near frame 64. A delay that ran on through this frame would end near
    // frame 9 of the loop below, so the bound of 15 tells a restarted delay from a continued one.
    // If no step comes, next stays 0 and fails too.
    frame();
    input().pressKey("w");
    last = soundPlays(speaker()).count;
    int next = 0;
    for (int f = 1; f <= 40 && !next; ++f) {
        frame();
        if (soundPlays(speaker()).count != last) next = f;
    }
    EXPECT_GE(next, 15);

    // None in the air.
    obj("Hero").get<RigidBody>()->setUseGravity(false);
    obj("Hero").transform().setPosition({0, 5, 0});
    last = soundPlays(speaker()).count;
    // "w" is still held and gravity is off, so he hovers at y = 5 and is steered throughout. On
    // the ground, 40 frames would give two steps.
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_EQ(soundPlays(speaker()).count, last);
    input().releaseKey("w");
}

// --- lighthouse -------------------------------------------------------------------------

class LighthouseBeam : public PhysicsFixture {};

TEST_F(LighthouseBeam, TurnsFortyDegreesASecondAndStandsStillWhilePaused) {
    scene(R"({"name": "Beam", "rotation": [0, 10, 0], "components": [{"type": "Lighthouse"}]})");
    frames(60);
    EXPECT_NEAR(obj("Beam").transform().eulerAngles().y, 50, 0.1);
    engine->time().setTimeScale(0);
    frames(60);
    EXPECT_NEAR(obj("Beam").transform().eulerAngles().y, 50, 0.1);
    engine->time().setTimeScale(0.5f);
    frames(60);
    EXPECT_NEAR(obj("Beam").transform().eulerAngles().y, 70, 0.1);
}

// --- cameras ------------------------------------------------------------------------------

class Cameras : public PhysicsFixture {
protected:
    // switchFields is spliced in after the component's type, so it must begin with a comma. Both
    // cameras and listeners are on in the scene text, so inUse() gives 0 until the switch has
    // turned one off.
    void camerasScene(const std::string& switchFields = R"(, "cameraOne": "One", "cameraTwo": "Two")") {
        scene(R"({"name": "One", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
                 {"name": "Two", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
                 {"name": "Switch", "components": [{"type": "CameraSwitch")" +
              switchFields + "}]}");
    }
    CameraSwitch& sw() { return *obj("Switch").get<CameraSwitch>(); }
    // Which camera is in use: 1 or 2 when exactly one is on with its listener, else 0.
    int inUse() {
        bool one = obj("One").activeFlag() && obj("One").get<AudioListener>()->enabled();
        bool two = obj("Two").activeFlag() && obj("Two").get<AudioListener>()->enabled();
        return one && !two ? 1 : two && !one ? 2 : 0;
    }
    // The fallback 99 is a value no test stores, so an absent preference can't pass for camera
    // one's 0.
    int stored() { return prefs().getInt(names::kCameraPosition, 99); }
};

TEST_F(Cameras, SwitchingGoesBackAndForthAndIsStored) {
    camerasScene();
    EXPECT_EQ(inUse(), 1);
    EXPECT_EQ(stored(), 0) << "absent reads as camera one, and is stored";
    sw().switchCamera();
    EXPECT_EQ(inUse(), 2);
    EXPECT_EQ(stored(), 1);
    sw().cameraPositonM();
    EXPECT_EQ(inUse(), 1);
    EXPECT_EQ(stored(), 0);
}

TEST_F(Cameras, StoredValuesAtSceneStart) {
    struct Case {
        int stored;
        int inUse;      // 0: as the scene has them (both on)
        int storedBack;
    };
    for (Case c : {Case{1, 2, 1}, Case{5, 1, 0}, Case{2, 1, 0}, Case{-3, 0, -3}}) {
        // Stored before the scene is built, because the switch reads the preference as it starts.
        // 1 picks camera two; 5 and 2 are too high, so they fall back to camera one and are
        // rewritten as 0; -3 is left alone and so are the cameras.
        prefs().setInt(names::kCameraPosition, c.stored);
        camerasScene();
        EXPECT_EQ(inUse(), c.inUse) << c.stored;
        EXPECT_EQ(stored(), c.storedBack) << c.stored;
    }
    // From a negative value a switch adds one, and only 0 or 1 changes cameras.
    prefs().setInt(names::kCameraPosition, -1);
    camerasScene();
    sw().switchCamera();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(inUse(), 1);
}

TEST_F(Cameras, WithoutCamerasThePreferenceIsStillStored) {
    prefs().setInt(names::kCameraPosition, 0);
    camerasScene(R"(, "cameraOne": "One")");
    // The stored 0 becomes 1 and camera one goes off, although the switch has no second camera to
    // turn on.
    sw().switchCamera();
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(obj("One").activeFlag());
    EXPECT_TRUE(obj("Two").activeFlag()) << "not the switch's camera";
}

// --- terrain sound and centre picture -----------------------------------------------------

class Helpers : public PhysicsFixture {};

TEST_F(Helpers, TerrainSoundPlaysOnlyOnceAClipIsSet) {
    scene(R"({"name": "Terrain", "components": [{"type": "AudioSource"}, {"type": "TerrainSound"}]})");
    auto& st = statics<TerrainSoundStatics>();
    // The scene start has put the object's own source into the shared static.
    EXPECT_EQ(st.audio.get(), obj("Terrain").get<AudioSource>());
    auto& terrain = *obj("Terrain").get<TerrainSound>();
    terrain.playsound1();
    EXPECT_EQ(soundPlays(*st.audio.get()).count, 0) << "nothing sets the clip";
    // Sets the static clip through its registered name, and the next line calls the method by name
    // as well, so both registrations are covered along with the sound.
    registry().findState("TerrainSound.audioClip")->set("rumble");
    EXPECT_TRUE(Registry::call(terrain, "playsound1"));
    EXPECT_EQ(soundPlays(*st.audio.get()).last, "rumble");
}

TEST_F(Helpers, CentrePictureShowsAtStartAndOnItsTimers) {
    // Nothing sets the picture: a scene start with it empty does nothing.
    scene(R"({"name": "Centre", "components": [{"type": "ImageCentre"}]})");
    frames(1);
    // Set before the start step, as if something had set it.
    scene(R"({"name": "Picture", "components": [{"type": "PictureWidget", "enabled": false}]})");
    auto* picture = obj("Picture").get<PictureWidget>();
    statics<ImageCentreStatics>().imglost = picture;
    // Added after the static is set, because the script's start reads it. runPendingStarts then
    // runs that start without advancing a frame, so the picture can be checked before any timer
    // moves.
    obj("Picture").add<ImageCentre>();
    engine->runPendingStarts();
    EXPECT_TRUE(picture->enabled());

    // Both sequences begin at the same moment, so their 0.1 s and 6 s are counted from one point.
    // The picture is switched off afterwards so that its showing can be seen.
    startSequence(&obj("Picture"), ImageCentre::HideImage());
    startSequence(&obj("Picture"), ImageCentre::DisplayImage());
    picture->setEnabled(false);
    // 3 frames are 0.05 s, too early. With 4 more it is 7 frames, or 0.117 s, just past 0.1 s.
    frames(3);
    EXPECT_FALSE(picture->enabled());
    frames(4);
    EXPECT_TRUE(picture->enabled()) << "shown after 0.1 s";
    // 348 more frames make 355, or 5.92 s, so the picture is still shown. The last 6 make 361, or
    // 6.02 s.
    frames(6 * 60 - 12);
    EXPECT_TRUE(picture->enabled());
    frames(6);
    EXPECT_FALSE(picture->enabled()) << "hidden after 6 s";
}

}  // namespace
}  // namespace gold
