#include <gtest/gtest.h>

#include <fstream>

#include "platform/Preferences.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace fs = std::filesystem;

TEST(Preferences, SurviveASecondProcess) {
    TempDir dir;
    {
        TestEngine first(dir.path);
        EXPECT_EQ(prefs().getInt("npa", -1), -1) << "absent keys read as the caller's default";
        prefs().setInt("npa", 1);
        prefs().setInt("TimesLaunched", 7);
    }
    TestEngine second(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), 1);
    EXPECT_EQ(prefs().getInt("TimesLaunched"), 7);
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "no temporary file is left behind";
}

class DamagedPreferences : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedPreferences, AreKeptAsideLoggedAndReadAsEmpty) {
    TempDir dir;
    const std::string damaged = GetParam();
    std::ofstream(dir.path / "prefs.json") << damaged;
    TestEngine te(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), -1);
    bool warned = false;
    for (auto& l : te.capture->lines)
        warned = warned || (l.level == LogLevel::Warning && l.text.find("is damaged") != std::string::npos);
    EXPECT_TRUE(warned);
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        if (e.path().filename().string().rfind("prefs.json.damaged-", 0) != 0) continue;
        ++aside;
        std::ifstream in(e.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, damaged) << "the damaged file is kept as it was";
    }
    EXPECT_EQ(aside, 1);
    prefs().setInt("npa", 0);  // a new, sound file
    TestEngine again(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPreferences,
                         ::testing::Values("{\"npa\": 1", "not json at all", "[1, 2]", "{\"npa\": \"yes\"}", "",
                                           // would wrap to 0 and flip the consent answer
                                           "{\"npa\": 4294967296}", "{\"npa\": -2147483649}", "{\"npa\": 1.5}",
                                           "{\"npa\": 1e400}"));

}  // namespace gold::test
