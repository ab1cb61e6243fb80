#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/UserDirs.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {
// The environment of one case: a home folder, maybe a config folder, maybe the variable.
struct Home {
    TempDir dir;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ~Home() {
        ::setenv("HOME", oldHome.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_PICTURES_DIR");
    }
    Home() {
        ::setenv("HOME", dir.path.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_PICTURES_DIR");
    }
    void dirsFile(const std::filesystem::path& config, const std::string& text) {
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }
};
}  // namespace

TEST(UserDirs, ScreenshotsGoToTheGoldRoadFolderOfThePicturesFolder) {
    {
        Home h;  // the file as xdg-user-dirs-update writes it, in a translated desktop
        h.dirsFile(h.dir.path / ".config", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                           "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
        EXPECT_EQ(xdgUserDir("PICTURES"), h.dir.path / "Images");
        EXPECT_EQ(screenshotFolder(h.dir.path / "data"), h.dir.path / "Images" / "Gold Road");
    }
    {
        Home h;  // $XDG_CONFIG_HOME, an absolute path; the file wins over the environment, as in xdg-user-dir
        ::setenv("XDG_CONFIG_HOME", (h.dir.path / "conf").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", "/elsewhere", 1);
        h.dirsFile(h.dir.path / "conf", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
        EXPECT_EQ(screenshotFolder(h.dir.path / "data"), std::filesystem::path("/srv/shots/Gold Road"));
    }
    {
        Home h;  // no file: the environment
        ::setenv("XDG_PICTURES_DIR", (h.dir.path / "pics").c_str(), 1);
        EXPECT_EQ(screenshotFolder(h.dir.path / "data"), h.dir.path / "pics" / "Gold Road");
    }
    {
        Home h;  // the folder is off (the home folder itself) and there is no ~/Pictures: the data folder
        h.dirsFile(h.dir.path / ".config", "XDG_PICTURES_DIR=\"$HOME/\"\n");
        EXPECT_EQ(xdgUserDir("PICTURES"), std::filesystem::path());
        EXPECT_EQ(screenshotFolder(h.dir.path / "data"), h.dir.path / "data" / "screenshots");
        std::filesystem::create_directories(h.dir.path / "Pictures");
        EXPECT_EQ(screenshotFolder(h.dir.path / "data"), h.dir.path / "Pictures" / "Gold Road");
    }
}

}  // namespace gold::test
