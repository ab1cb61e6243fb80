/*
 * Checks that parseFigure() turns JSON into parts, parents, colours and clips, and that it refuses
 * broken input with a FigureError naming the file and the key. Each broken case changes one value
 * of a small valid figure, so that value alone can cause the refusal. FigureLibrary is then tried
 * with bad names and with the game's own figure files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/FigureAnimation.h"

namespace gold {
namespace {

// Parsed anew on each call, so a test can spoil its copy without touching the next case.
nlohmann::json minimal() {
    return nlohmann::json::parse(R"({
      "figure": "t",
      "parts": [ {"name": "Hips", "mesh": "cube", "pivot": [0, 1, 0], "color": "#ff8000"},
                 {"name": "Leg", "parent": "Hips", "mesh": "cube", "pivot": [0, -0.5, 0]} ],
      "locomotion": {"idle": "Idle"},
      "clips": [ {"name": "Idle", "length": 1, "end": "loop",
                  "tracks": [ {"part": "Leg", "rotation": [[0, 0, 0, 0], [1, 10, 0, 0]]} ]} ]
    })");
}

TEST(Figure, ReadsPartsHierarchyColoursAndClips) {
    Figure f = parseFigure(minimal(), "t.json");
    ASSERT_EQ(f.parts.size(), 2u);
    // A parent is stored as an index into parts, so Leg points at entry 0, which is Hips.
    EXPECT_EQ(f.parts[1].parent, 0);
    // The green byte of #ff8000 is hex 80, or 128, and channels are scaled to the range 0 to 1.
    EXPECT_NEAR(f.parts[0].color.g, 128 / 255.0f, 1e-6f);
    ASSERT_NE(f.clip("Idle"), nullptr);
    EXPECT_EQ(f.clip("Idle")->end, ClipEnd::Loop);
    EXPECT_EQ(f.idle, "Idle");
    EXPECT_EQ(f.clip("Nope"), nullptr);
}

// Each broken file names the file and the key at fault.
TEST(Figure, RefusesBrokenFilesNamingTheKey) {
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* key;
    };
    // Key times must rise, so 0.2 after 0.5 is blamed on the second key. They must also lie within
    // the clip, so a key at 2 in a clip of length 1 is refused. 1e39 is a valid JSON number but
    // too large for a float.
    const Case cases[] = {
        {"/parts/1/parent", "Tail", "parts[1].parent"},  // not an earlier part
        {"/parts/1/name", "Hips", "parts[1].name"},      // twice
        {"/parts/0/color", "orange", "parts[0].color"},
        {"/parts/0/pivot", {0, 1}, "parts[0].pivot"},
        {"/clips/0/end", "bounce", "clips[0].end"},
        {"/clips/0/length", 0, "clips[0].length"},
        {"/clips/0/tracks/0/part", "Arm", "clips[0].tracks[0].part"},
        {"/clips/0/tracks/0/rotation", {{0.5, 0, 0, 0}, {0.2, 0, 0, 0}}, "clips[0].tracks[0].rotation[1]"},
        {"/clips/0/tracks/0/rotation", {{2, 0, 0, 0}}, "clips[0].tracks[0].rotation[0]"},
        {"/locomotion/idle", "Stand", "locomotion.idle"},
        {"/locomotion/idle", 4, "locomotion.idle"},
        {"/parts/0/mesh", 4, "parts[0].mesh"},
        {"/parts/0/pivot", {0, 1e39, 0}, "parts[0].pivot"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = minimal();
        // The path that changes the value uses slashes, while the expected key is written as the
        // error reports it: /parts/1/parent becomes parts[1].parent.
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            parseFigure(j, "t.json");
            ADD_FAILURE() << "accepted " << c.pointer;
        } catch (const FigureError& e) {
            // A search and not a full comparison, so the message is free to say more after the
            // key.
            EXPECT_NE(std::string(e.what()).find(std::string("t.json: ") + c.key), std::string::npos) << e.what();
        }
    }
}

TEST(Figure, LibraryRefusesNamesThatAreNotPlainAndMissingFiles) {
    FigureLibrary lib(defaultFiguresDir());
    std::string error;
    // A name holding path pieces is refused for its form, with a different message from the one
    // for a missing file below.
    EXPECT_EQ(lib.get("../figures/hero", &error), nullptr);
    EXPECT_NE(error.find("not a figure name"), std::string::npos);
    EXPECT_EQ(lib.get("nobody", &error), nullptr);
    EXPECT_NE(error.find("nobody.json"), std::string::npos);
}

// The game's own figures carry a clip for every state the scripts and the motor use.
TEST(Figure, GameFiguresHaveEveryStateTheGameUses) {
    FigureLibrary lib(defaultFiguresDir());
    const std::pair<const char*, std::vector<const char*>> wanted[] = {
        {"hero", {"Dying", "Hit", "HitOnSide", "HitOnPlace", "Talking1", "Talking2", "EnterDoor", "Punch", "Kick",
                  "Walking", "Victory", "DanceGreen", "DanceBlue", "DanceRed", "Idle", "Walk", "Run", "Jump",
                  "Crouch"}},
        {"sage", {"Yelling", "Pointing", "Idle"}},
    };
    for (auto& [name, states] : wanted) {
        std::string error;
        const Figure* f = lib.get(name, &error);
        // Stops the test here with the loader's message, since the loop below would dereference
        // null.
        ASSERT_NE(f, nullptr) << error;
        for (const char* s : states) EXPECT_NE(f->clip(s), nullptr) << name << " " << s;
    }
    // The error argument may be left out.
    const Figure* hero = lib.get("hero");
    EXPECT_EQ(hero->walk, "Walk");
    EXPECT_EQ(hero->crouch, "Crouch");
}

}  // namespace
}  // namespace gold
