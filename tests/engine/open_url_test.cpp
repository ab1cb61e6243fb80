// The privacy page opens with the desktop's opener, the URL handed over as one argument; where no
// opener can start, the log names the file to open by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

TEST(OpenUrl, AFileUrlNamesItsFileWithEscapesDecoded) {
    EXPECT_EQ(fileOfUrl("file:///usr/share/goldroad/legal/privacy%20page.html"),
              std::filesystem::path("/usr/share/goldroad/legal/privacy page.html"));
    EXPECT_EQ(fileOfUrl("https://example.org/privacy"), std::nullopt);
}

TEST(OpenUrl, WithoutAnOpenerTheLogNamesTheFile) {
    TestEngine t;
    auto* app = dynamic_cast<HeadlessApplication*>(&t->application());
    ASSERT_NE(app, nullptr);
    app->useDesktopOpener = true;
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    TempDir empty;  // a PATH where no opener lives
    ::setenv("PATH", empty.path.c_str(), 1);
    const bool opened = app->openUrl("file:///usr/share/goldroad/legal/privacy%20page.html");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(t.logged("could not start xdg-open (No such file or directory); open "
                         "/usr/share/goldroad/legal/privacy page.html yourself"));
}

}  // namespace
}  // namespace gold::test
