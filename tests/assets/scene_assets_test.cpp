// Every scene of the game names only assets that exist: sounds, pictures and textures, figures
// and the states its animators play, and each animator lists the states its scripts play. A missing one would otherwise be silent. (Meshes need no
// check here: an unknown mesh name already refuses the scene.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <set>

#include "engine/Engine.h"
#include "engine/animation/FigureAnimation.h"
#include "engine/animation/install_animation.h"
#include "game/GameRegistry.h"
#include "tests/support/TestEngine.h"

namespace gold {

// Declared by hand, so it must keep the signature and namespace of the definition or the test will
// not link.
void installPhysics(Engine& engine);

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kAssets = fs::path(GOLDROAD_SOURCE_DIR) / "assets";

// Walks scene files as plain JSON, without loading them into an engine, and gathers every problem
// instead of stopping at the first. Problems add up over calls of scene(), so one object can check
// a whole folder. It keeps a reference to the registry, which must outlive it.
class AssetCheck {
public:
    explicit AssetCheck(const Registry& r) : registry_(r) {}

    void scene(const fs::path& file) {
        std::ifstream in(file);
        // The false turns exceptions off: a bad file comes back as a discarded value and becomes
        // one problem, and the remaining scenes are still checked.
        Json j = Json::parse(in, nullptr, false);
        if (j.is_discarded()) return fail(file.filename().string() + ": not valid JSON");
        where_ = file.filename().string();
        // Objects come before templates, and within an object its components before its children.
        // The second test below relies on this order when it looks at problems by index.
        if (j.contains("objects"))
            for (auto& o : j["objects"]) object(o);
        if (j.contains("templates"))
            for (auto& [name, t] : j["templates"].items()) object(t);
    }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void fail(const std::string& what) { problems_.push_back(what); }

    void object(const Json& o) {
        const std::string name = o.value("name", "?");
        if (o.contains("components")) {
            for (auto& c : o["components"]) component(name, c);
            // Gets the whole list, not one component, because the Animator may stand before or
            // after the script that uses it.
            scriptStates(name, o["components"]);
        }
        if (o.contains("children"))
            for (auto& child : o["children"]) object(child);
    }

    // The states each script plays on its own object's animator: the scene's animator must list
    // them all, or the script's call would play nothing.
    void scriptStates(const std::string& objectName, const Json& components) {
        // Kept by hand: when a script starts to play another state, it has to be added here, and a
        // script type that is not listed goes unchecked.
        static const std::map<std::string, std::vector<std::string>> plays = {
            {"scriptTest", {"Dying", "Hit", "HitOnSide", "HitOnPlace", "Talking1", "Talking2", "EnterDoor", "Punch", "Kick", "Walking", "Victory"}},
            {"scriptTest2", {"Dying", "Hit", "HitOnSide", "HitOnPlace", "Talking1", "Talking2", "EnterDoor", "Punch", "Kick", "Walking", "Victory"}},
            {"EarnCoin", {"Kick"}},
            {"EarnBottles", {"DanceGreen", "DanceBlue", "DanceRed"}},
            {"Sageman", {"Yelling", "Pointing"}},
        };
        // Stays null when the object has no Animator; with several, the last one counts.
        const Json* animator = nullptr;
        for (auto& c : components)
            if (c.value("type", "") == "Animator") animator = &c;
        for (auto& c : components) {
            auto it = plays.find(c.value("type", ""));
            if (it == plays.end()) continue;
            if (!animator) {
                // One problem for the script is enough; without an Animator, naming each of its
                // states would add nothing.
                fail(where_ + ": \"" + objectName + "\" " + it->first + ": no Animator on its object");
                continue;
            }
            std::set<std::string> listed;
            // A missing "states" counts as an empty list, so every state the script plays is
            // reported. An EarnCoin beside an Animator that lists only Punch gives one problem,
            // for Kick.
            for (auto& st : animator->value("states", Json::array())) listed.insert(st.get<std::string>());
            for (auto& st : it->second)
                if (!listed.count(st))
                    fail(where_ + ": \"" + objectName + "\" " + it->first + " plays \"" + st + "\", which its Animator does not list");
        }
    }

    // The file is relative to the assets folder; what describes the asset in the message, and key
    // names the field that asked for it.
    void need(const fs::path& file, const std::string& what, const std::string& objectName, const std::string& key) {
        if (!fs::exists(kAssets / file)) fail(where_ + ": \"" + objectName + "\" " + key + ": no " + what);
    }

    void component(const std::string& objectName, const Json& c) {
        const std::string type = c.value("type", "");
        const TypeInfo* info = registry_.find(type);
        if (!info) return;  // the scene loader's own tests refuse unknown types
        // Sound fields are recognised by the soundClips mark in the registry, not by name, so a
        // newly registered field with that mark is covered without a change here.
        for (auto& [key, value] : c.items()) {
            auto f = info->fields.find(key);
            if (f == info->fields.end() || !f->second.soundClips) continue;
            // A field may hold one name or an array of names; both end up in one list.
            std::vector<std::string> names;
            if (value.is_string()) names.push_back(value.get<std::string>());
            if (value.is_array())
                for (auto& v : value) names.push_back(v.get<std::string>());
            for (auto& n : names)
                if (!n.empty()) need(fs::path("sounds") / (n + ".wav"), "sound \"" + n + "\"", objectName, type + "." + key);
        }
        if (type == "PictureWidget" && c.contains("image") && !c["image"].get<std::string>().empty()) {
            const std::string n = c["image"];
            need(fs::path("pictures") / (n + ".png"), "picture \"" + n + "\"", objectName, "PictureWidget.image");
        }
        // Materials that are not objects, or that have no texture or an empty one, need no file
        // and are passed over.
        if (type == "Renderer" && c.contains("materials") && c["materials"].is_array())
            for (auto& m : c["materials"])
                if (m.is_object() && m.contains("texture") && !m["texture"].get<std::string>().empty()) {
                    const std::string n = m["texture"];
                    need(fs::path("pictures") / (n + ".png"), "texture \"" + n + "\"", objectName, "Renderer.materials");
                }
        if (type == "Animator" && c.contains("figure")) {
            const std::string n = c["figure"];
            std::string error;
            // Gives null for a figure that cannot be had and puts the reason in error, which
            // becomes part of the problem.
            const Figure* fig = figures_.get(n, &error);
            if (!fig) return fail(where_ + ": \"" + objectName + "\" Animator.figure: " + error);
            // Reached only when the Animator names a figure, since without one there are no clips
            // to compare with. This looks for states the figure lacks; scriptStates() looks for
            // states the Animator leaves out.
            for (auto& s : c.value("states", Json::array()))
                if (!fig->clip(s.get<std::string>()))
                    fail(where_ + ": \"" + objectName + "\" Animator.states: figure \"" + n + "\" has no clip \"" +
                         s.get<std::string>() + "\"");
        }
    }

    const Registry& registry_;
    // One library serves all scenes checked by this object.
    FigureLibrary figures_{defaultFiguresDir()};
    std::string where_;
    std::vector<std::string> problems_;
};

// Starts each problem on a line of its own, so a failure prints as an indented list.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& p : v) s += "\n  " + p;
    return s;
}

// Builds an engine for its registry alone; no scene is loaded into it. The game's types, physics
// and animation must all be installed before a check, because component() passes over any type the
// registry does not know and would miss its assets.
class SceneAssets : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineConfig{}, &registerGame);
        installPhysics(*engine);
        installAnimation(*engine);
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneAssets, EverySceneNamesOnlyAssetsThatExist) {
    AssetCheck check(engine->registry());
    int scenes = 0;
    for (auto& entry : fs::directory_iterator(defaultScenesDir()))
        if (entry.path().extension() == ".json") {
            check.scene(entry.path());
            ++scenes;
        }
    // Without this, an empty or wrong folder would pass, having produced no problems.
    EXPECT_GT(scenes, 0);
    EXPECT_TRUE(check.problems().empty()) << joined(check.problems());
}

// The check itself finds each kind of missing asset.
TEST_F(SceneAssets, TheCheckFindsWhatIsMissing) {
    test::TempDir dir;
    // Eight objects hold one fault each: A, B, C, D, G, H, S and the template T. The names that
    // exist, such as Punch for the hero, ground_wood and the coin clip of the nested F, show that
    // good ones are not reported.
    std::ofstream(dir.path / "Broken.json") << R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]},
        {"name": "B", "components": [{"type": "PictureWidget", "image": "no_such_picture"}]},
        {"name": "C", "components": [{"type": "Animator", "figure": "hero", "states": ["Punch", "Moonwalk"]}]},
        {"name": "D", "components": [{"type": "Animator", "figure": "nobody"}]},
        {"name": "G", "components": [{"type": "Renderer", "materials": [{"texture": "ground_wood"}, {"texture": "moss"}]}]},
        {"name": "E", "children": [{"name": "F", "components": [{"type": "AudioSource", "clip": "coin"}]}]},
        {"name": "H", "components": [{"type": "EarnCoin"}, {"type": "Animator", "states": ["Punch"]}]},
        {"name": "S", "components": [{"type": "Sageman"}]}
      ], "templates": {"T": {"name": "T", "components": [{"type": "AudioSource", "clip": "gone"}]}}})";
    AssetCheck check(engine->registry());
    check.scene(dir.path / "Broken.json");
    const auto& p = check.problems();
    // Has to stop the test on a mismatch, because the lines below index the list up to 7.
    ASSERT_EQ(p.size(), 8u) << joined(p);
    EXPECT_NE(p[0].find("\"A\" AudioSource.clip: no sound \"no_such_clip\""), std::string::npos) << p[0];
    EXPECT_NE(p[1].find("no picture \"no_such_picture\""), std::string::npos) << p[1];
    EXPECT_NE(p[2].find("has no clip \"Moonwalk\""), std::string::npos) << p[2];
    EXPECT_NE(p[3].find("nobody.json"), std::string::npos) << p[3];
    EXPECT_NE(p[4].find("no texture \"moss\""), std::string::npos) << p[4];
    // H names no figure, so its listed Punch is not looked up as a clip and the missing Kick is
    // its only problem.
    EXPECT_NE(p[5].find("\"H\" EarnCoin plays \"Kick\", which its Animator does not list"), std::string::npos) << p[5];
    EXPECT_NE(p[6].find("\"S\" Sageman: no Animator"), std::string::npos) << p[6];
    EXPECT_NE(p[7].find("no sound \"gone\""), std::string::npos) << p[7];
}

}  // namespace
}  // namespace gold
