#include <gtest/gtest.h>

#include "platform/Settings.h"

namespace gold::test {

TEST(Settings, EveryValueHasABuiltInDefault) {
    Settings s;
    EXPECT_EQ(s.getStrings("scenes.build_list").size(), 8u);
    for (const char* key : {"ids.app_url", "ids.interstitial_url", "ids.rewarded_url", "ads.fallback_android_id",
                            "ads.fallback_ios_id", "privacy.url"})
        EXPECT_FALSE(s.getString(key).empty()) << key;
    EXPECT_DOUBLE_EQ(s.getDouble("engine.physics_step"), 0.02);
}

TEST(Settings, AFileOverridesKeyByKey) {
    Settings s;
    s.loadText("[ids]\ninterstitial_url = \"https://127.0.0.1:8443/i.txt\"\n[engine]\nphysics_step = 1\n", "mine.toml");
    EXPECT_EQ(s.getString("ids.interstitial_url"), "https://127.0.0.1:8443/i.txt");
    EXPECT_FALSE(s.getString("ids.app_url").empty()) << "the other keys keep their defaults";
    EXPECT_DOUBLE_EQ(s.getDouble("engine.physics_step"), 1.0);
}

TEST(Settings, BadFilesNameTheFileLineAndKey) {
    Settings s;
    try {
        s.loadText("[ids]\napp_url = \n", "broken.toml");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.toml:2:"), std::string::npos) << e.what();
    }
    try {
        s.loadText("[scenes]\nbuild_list = \"Openloading\"\n", "typed.toml");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("typed.toml: key scenes.build_list"), std::string::npos) << e.what();
    }
    EXPECT_THROW(s.loadFile("/nonexistent/goldroad.toml"), std::runtime_error);
}

}  // namespace gold::test
