/*
 * Checks that settings begin with built-in values, that a TOML text replaces them key by key, and
 * that a refused text throws and leaves the earlier values in place. Each load works on top of
 * what the same Settings object already holds, so the checks before and after a load depend on
 * their order. A last test turns a table into TOML text and parses it back to compare the values.
 */
#include <gtest/gtest.h>

#include "engine/TomlText.h"
#include "game/GameRegistry.h"
#include "platform/Settings.h"

namespace gold::test {

TEST(Settings, EveryValueHasABuiltInDefault) {
    Settings s;
    EXPECT_TRUE(s.getStrings("scenes.build_list").empty());  // the engine names no scene
    s.addDefaults(gameSettingsText(), "the game's settings");
    EXPECT_EQ(s.getStrings("scenes.build_list").size(), 8u);
    EXPECT_EQ(s.getString("scenes.start_screen"), "StartSceneAccueil");
    for (const char* key : {"ids.app_url", "ids.interstitial_url", "ids.rewarded_url", "ads.fallback_android_id",
                            "ads.fallback_ios_id", "privacy.url"})
        EXPECT_FALSE(s.getString(key).empty()) << key;
    EXPECT_DOUBLE_EQ(s.getDouble("engine.physics_step"), 0.02);
}

TEST(Settings, AFileOverridesKeyByKey) {
    Settings s;
    // The step is written as the integer 1 though it is read as a double, so an integer must be
    // accepted there.
    s.loadText("[ids]\ninterstitial_url = \"https://127.0.0.1:8443/i.txt\"\n[engine]\nphysics_step = 1\n", "mine.toml");
    EXPECT_EQ(s.getString("ids.interstitial_url"), "https://127.0.0.1:8443/i.txt");
    EXPECT_FALSE(s.getString("ids.app_url").empty()) << "the other keys keep their defaults";
    EXPECT_DOUBLE_EQ(s.getDouble("engine.physics_step"), 1.0);
}

TEST(Settings, BadFilesNameTheFileLineAndKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (auto [text, message] : std::initializer_list<Case>{
             {"[ids]\napp_url = \n", "broken.toml:2:"},
             {"[scenes]\nbuild_list = \"Openloading\"\n", "broken.toml:2: key scenes.build_list has the wrong type"},
             {"[ids]\n\napp_ulr = \"https://x\"\n", "broken.toml:3: unknown key ids.app_ulr"},
             {"[sound]\nvolume = 1\n", "broken.toml:1: unknown key sound"},
             {"[web]\ntimeout = inf\n", "broken.toml:2: key web.timeout: expected a finite number"},
             {"[web]\ntimeout = nan\n", "key web.timeout: expected a finite number"},
             {"[web]\ntimeout = 1e300\n", "key web.timeout: number out of range"},
             {"[web]\nconnect_timeout = 5\ntimeout = 2.5\n", "key web.timeout: expected a whole number"},
             {"[engine]\nphysics_step = 1e39\n", "key engine.physics_step: number out of range"}}) {
        Settings s;
        try {
            s.loadText(text, "broken.toml");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(s.getInt("web.timeout"), 60) << "a refused file changes nothing: " << text;
        // The text with connect_timeout = 5 before timeout = 2.5 tests this: applying keys as they
        // are met would leave 5 here.
        EXPECT_EQ(s.getInt("web.connect_timeout"), 15) << "a refused file changes nothing: " << text;
    }
    Settings s;
    s.loadText("[web]\ntimeout = 30.0\n", "whole.toml");
    EXPECT_EQ(s.getInt("web.timeout"), 30) << "a float that is a whole number is taken";
    EXPECT_THROW(s.loadFile("/nonexistent/goldroad.toml"), std::runtime_error);
}

}  // namespace gold::test

namespace gold::test {

// What the options panel saves is read by people: 0.6, not 0.60000002384185791.
TEST(ReadableToml, NumbersReadAsTheyWereMeantAndReadBackTheSame) {
    toml::table t{{"audio", toml::table{{"music_volume", static_cast<double>(0.6f)}, {"sound_volume", 1.0},
                                        {"gain", 0.1 + 0.2}}},
                  {"window", toml::table{{"fullscreen", true}, {"width", 1280}, {"name", "a \"b\""}}},
                  {"keys", toml::table{{"jump", toml::array{"space", "pad_a"}}, {"odd key", 0.25}}}};
    const std::string text = readableToml(t);
    EXPECT_NE(text.find("[audio]\ngain = 0.30000000000000004\nmusic_volume = 0.6\nsound_volume = 1.0\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\n[window]\nfullscreen = true\nname = 'a \"b\"'\nwidth = 1280\n"), std::string::npos) << text;
    EXPECT_NE(text.find("jump = [ 'space', 'pad_a' ]\n'odd key' = 0.25\n"), std::string::npos) << text;
    toml::table back = toml::parse(text);
    EXPECT_EQ(static_cast<float>(*back["audio"]["music_volume"].value<double>()), 0.6f);
    // The shortened music_volume is no longer the same double, so the original audio table is put
    // back before comparing. That leaves window and keys to compare; gain and sound_volume are
    // covered by the text check above.
    back.insert_or_assign("audio", *t["audio"].as_table());
    EXPECT_EQ(back, t) << "every other value reads back exactly";
}

}  // namespace gold::test
