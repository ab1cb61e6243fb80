#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/GameSetup.h"
#include "engine/Engine.h"
#include "engine/ui/MinimapView.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {

// A 200 x 200 map in the middle of the reference screen showing 20 m each way; the hero at the
// origin facing east (+x), a wall 10 m north, a door 10 m east, a bottle 50 m south (out of
// reach) and one already taken, a floor deep below.
const char* kLevel = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [100, 1, 100], "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 1.5, 10], "scale": [8, 3, 1], "components": [{"type": "BoxCollider"}]},
  {"name": "Deep", "position": [0, -30, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
  {"name": "Hero", "tag": "player", "rotation": [0, 90, 0]},
  {"name": "Door", "tag": "door1", "position": [10, 1, 0]},
  {"name": "Far", "tag": "bottlered", "position": [0, 0.5, -50]},
  {"name": "Taken", "tag": "bottlegreen", "active": false, "position": [3, 0.5, 3]},
  {"name": "Map", "components": [{"type": "PictureWidget"}, {"type": "WidgetRect", "size": [200, 200]}, {"type": "Minimap", "reach": 20}]}
]})";

// One of the game's levels, loaded offline and two frames on (its maps drawn once).
struct LevelRun {
    explicit LevelRun(const char* scene) {
        GameOptions o;
        o.dataDir = data.path;
        o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/scenarios/offline.toml";
        o.seed = 1;
        engine = makeGameEngine(o);
        engine->loadNow(scene);
        for (int i = 0; i < 2; ++i) engine->step();
    }
    TempDir data;  // outlives the engine, which writes into it
    std::unique_ptr<Engine> engine;
};

const MinimapView::Mark* markOf(const MinimapView& v, const std::string& tag) {
    auto it = std::find_if(v.marks.begin(), v.marks.end(), [&](const MinimapView::Mark& m) { return m.tag == tag; });
    return it == v.marks.end() ? nullptr : &*it;
}

}  // namespace

TEST(Minimap, ShowsTheLevelAroundTheHeroAndWhatIsStillToFind) {
    TestEngine te;
    te->loadFromText(kLevel, "Map.json", "Map");
    te.frames(1);
    const MinimapView v = minimapView(*te, *world::find("Map").get(), {1280, 720});
    ASSERT_TRUE(v.hasHero);
    EXPECT_NEAR(v.hero.x, 640, 0.01f);
    EXPECT_NEAR(v.hero.y, 360, 0.01f);
    EXPECT_NEAR(v.heading.x, 1, 1e-3f) << "facing east points right";
    // 5 UI units per metre: the door 10 m east sits 50 to the right, the wall 50 up.
    const auto* door = markOf(v, "door1");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->at.x, 690, 0.1f);
    EXPECT_FALSE(door->beyond);
    const auto* far = markOf(v, "bottlered");
    ASSERT_NE(far, nullptr) << "a bottle out of reach is pinned to the edge";
    EXPECT_TRUE(far->beyond);
    EXPECT_NEAR(far->at.y, 260, 0.1f);
    EXPECT_EQ(markOf(v, "bottlegreen"), nullptr) << "a bottle taken is no longer shown";
    ASSERT_EQ(v.boxes.size(), 2u) << "the ground and the wall; the floor deep below is another level";
    EXPECT_FALSE(v.boxes[0].wall);
    EXPECT_EQ(v.boxes[0].rect.min.x, 540) << "the ground is clipped to the map";
    EXPECT_TRUE(v.boxes[1].wall);
    EXPECT_NEAR(v.boxes[1].rect.min.y, 407.5f, 0.1f);
    EXPECT_NEAR(v.boxes[1].rect.max.x, 660, 0.1f);

    // The map follows the hero as he walks.
    world::find("Hero").get()->transform().setPosition({10, 0, 0});
    EXPECT_NEAR(markOf(minimapView(*te, *world::find("Map").get(), {1280, 720}), "door1")->at.x, 640, 0.1f);
}

// The map works a box out again only when it changes: each change below shows at the next look,
// with nothing in between but the change itself.
TEST(Minimap, FollowsEveryChangeOfWhatItShows) {
    const char* level = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [100, 1, 100], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [0, 1.5, 10], "scale": [8, 3, 1],
       "components": [{"type": "BoxCollider"}, {"type": "Renderer", "materials": [{"color": [1, 0, 0]}]}]},
      {"name": "Hero", "tag": "player"},
      {"name": "Map", "components": [{"type": "PictureWidget"}, {"type": "WidgetRect", "size": [200, 200]}, {"type": "Minimap", "reach": 20}]}
    ]})";
    struct Case {
        const char* change;
        std::function<void(SceneObject& wall, SceneObject& hero)> apply;
        std::function<bool(const MinimapView&)> shows;
    };
    auto wallOf = [](const MinimapView& v) -> const MinimapView::Box* {
        for (const auto& b : v.boxes)
            if (b.wall) return &b;
        return nullptr;
    };
    const Case cases[] = {
        {"the wall moves east", [](SceneObject& w, SceneObject&) { w.transform().setPosition({5, 1.5f, 10}); },
         [&](const MinimapView& v) { return wallOf(v) && wallOf(v)->rect.max.x > 670; }},
        {"the wall's box is switched off", [](SceneObject& w, SceneObject&) { w.get<BoxCollider>()->setEnabled(false); },
         [&](const MinimapView& v) { return !wallOf(v) && v.boxes.size() == 1; }},
        {"the wall's box turns a trigger", [](SceneObject& w, SceneObject&) { w.get<BoxCollider>()->setTrigger(true); },
         [&](const MinimapView& v) { return !wallOf(v); }},
        {"the wall's box grows", [](SceneObject& w, SceneObject&) { w.get<BoxCollider>()->setSize({2, 1, 1}); },
         [&](const MinimapView& v) { return wallOf(v) && wallOf(v)->rect.max.x > 675; }},
        {"the wall is hidden", [](SceneObject& w, SceneObject&) { w.setActive(false); },
         [&](const MinimapView& v) { return !wallOf(v); }},
        {"the wall is painted blue", [](SceneObject& w, SceneObject&) { w.get<Renderer>()->materials[0].color = {0, 0, 1, 1}; },
         [&](const MinimapView& v) { return wallOf(v) && wallOf(v)->color.b > wallOf(v)->color.r; }},
        {"the hero climbs above the wall", [](SceneObject&, SceneObject& h) { h.transform().setPosition({0, 2.8f, 0}); },
         [&](const MinimapView& v) { return !wallOf(v) && v.boxes.size() == 2; }},
        {"the hero goes up past the ground", [](SceneObject&, SceneObject& h) { h.transform().setPosition({0, 3.2f, 0}); },
         [&](const MinimapView& v) { return !wallOf(v) && v.boxes.size() == 1; }},
    };
    for (const Case& c : cases) {
        TestEngine te;
        te->loadFromText(level, "Map.json", "Map");
        te.frames(1);
        const SceneObject& map = *world::find("Map").get();
        const MinimapView before = minimapView(*te, map, {1280, 720});
        ASSERT_TRUE(wallOf(before)) << c.change;
        c.apply(*world::find("Wall").get(), *world::find("Hero").get());
        EXPECT_TRUE(c.shows(minimapView(*te, map, {1280, 720}))) << c.change;
    }
}

TEST(Minimap, TheLevelsMapsShowTheHeroAndTheWayOn) {
    // Level one's bottles lie in the mazes below; its first door is on the meadow. Level two's
    // green bottle is on the start island.
    const std::pair<const char*, const char*> cases[] = {{"FirstScene", "door1"}, {"SecondScene", "bottlegreen"}};
    for (const auto& [scene, mark] : cases) {
        LevelRun run(scene);
        const auto maps = world::findAllWithTag("minimap");
        ASSERT_EQ(maps.size(), 1u) << scene;
        const MinimapView v = minimapView(*run.engine, *maps[0].get(), {1280, 720});
        EXPECT_TRUE(v.hasHero) << scene;
        EXPECT_FALSE(v.boxes.empty()) << scene << ": the ground the hero stands on";
        EXPECT_TRUE(markOf(v, mark)) << scene << ": " << mark << " still to find, pinned to the edge if far";
    }
}

// What the map draws where the hero stands: the topmost box under him.
const MinimapView::Box* underHero(const MinimapView& v) {
    const MinimapView::Box* top = nullptr;
    for (const auto& b : v.boxes)
        if (b.rect.contains(v.hero)) top = &b;
    return top;
}

// Each ground reads as its own: the meadow's grass, a maze's floor between its hedges, the sand
// island in the sea, and the blue, green and red worlds in their colours.
TEST(Minimap, EachGroundShowsInItsOwnColour) {
    struct Case {
        const char* scene;
        Vec3 at;
        const char* ground;
        float Color::*strongest;  // the colour's strongest channel
        const char* around;       // a ground elsewhere on the map, or ""
    } cases[] = {
        {"FirstScene", {85, 0, 200}, "grass", &Color::g, ""},
        {"FirstScene", {330.4f, -34.4f, 598.5f}, "ground_floor", &Color::r, "maze_wall"},
        {"SecondScene", {98, 0, 870}, "ground_sand", &Color::r, "water"},
        {"SecondScene", {110, 0.3f, 900}, "water", &Color::b, "ground_sand"},  // the green world's pool on the sand
        {"SecondScene", {-509, 0, 2200}, "ground_floor", &Color::b, "water"},
        {"SecondScene", {-185.6f, 1.2f, 1265.6f}, "grass", &Color::g, "water"},
        {"SecondScene", {371.7f, 0.69f, 2259.1f}, "ground_wood", &Color::r, "water"},
    };
    for (const auto& c : cases) {
        LevelRun run(c.scene);
        world::findWithTag("player").get()->transform().setPosition(c.at);
        const MinimapView v = minimapView(*run.engine, *world::findAllWithTag("minimap")[0].get(), {1280, 720});
        const auto* ground = underHero(v);
        ASSERT_NE(ground, nullptr) << c.scene << " at " << c.at.x << ", " << c.at.z;
        EXPECT_EQ(ground->ground, c.ground) << c.scene << " at " << c.at.x << ", " << c.at.z;
        EXPECT_FALSE(ground->underWater);
        const Color k = ground->color;
        EXPECT_TRUE(k.*c.strongest >= std::max({k.r, k.g, k.b})) << c.ground << ": " << k.r << " " << k.g << " " << k.b;
        if (*c.around) {
            EXPECT_TRUE(std::any_of(v.boxes.begin(), v.boxes.end(), [&](const auto& b) { return b.ground == c.around && !b.underWater; }))
                << c.scene << ": no " << c.around << " around " << c.at.x << ", " << c.at.z;
        }
    }
}

}  // namespace gold::test
