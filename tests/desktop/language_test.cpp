// The display panel's choices, and the game in French: the language from LANG or the panel,
// every text drawn from the catalogue, the screens as a French player sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/ui/DesktopOptions.h"
#include "engine/ui/KeyBindings.h"
#include "engine/ui/Translation.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class Language : public DesktopFixture {
protected:
    void TearDown() override {
        DesktopFixture::TearDown();
        setShownLanguage(Catalogue{});
        ::unsetenv("LANG");
    }
    std::string savedOptions() {
        std::ifstream in(dir.path / "config" / "settings.toml");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The options panel of the start screen, then its display panel.
    void openDisplayPanel() {
        const Vec2 c = e().input().screenSize() * 0.5f;
        click({c.x, 44});
        ASSERT_TRUE(desktop().optionsOpen());
        click(c + Vec2{215, -185});
    }
};

TEST_F(Language, TheDisplayPanelSetsScreenResolutionVsyncCapAndLanguage) {
    ::setenv("LANG", "C.UTF-8", 1);
    open();
    e().load("StartSceneAccueil");
    frames(3);
    openDisplayPanel();
    const Vec2 c = e().input().screenSize() * 0.5f;
    click(c + Vec2{165, 10});    // vsync off
    click(c + Vec2{165, -55});   // cap: 30 a second
    click(c + Vec2{165, -55});   // 60
    click(c + Vec2{165, -120});  // language: English, whatever LANG says
    EXPECT_NE(savedOptions().find("language = 'en'"), std::string::npos);
    click(c + Vec2{165, -120});  // the first catalogue: French
    EXPECT_EQ(desktop().frameRateCap(), 60);
    EXPECT_EQ(shownLanguage().code, "fr");
    EXPECT_EQ(shown("Play"), "Jouer");
    const std::string saved = savedOptions();
    for (const char* line : {"vsync = false\n", "frame_rate_cap = 60\n", "[ui]\nlanguage = 'fr'\n", "music_volume = 0.8\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
    click(c + Vec2{165, -120});  // automatic again: LANG says English
    EXPECT_EQ(shownLanguage().code, "en");
    EXPECT_NE(savedOptions().find("language = 'auto'"), std::string::npos);
    // The display's first mode (none on a display that lists none), then the settings' size again.
    click(c + Vec2{165, 75});
    DesktopOptions o = loadOptions(dir.path / "config" / "settings.toml", e().log());
    EXPECT_EQ(o.width > 0, o.height > 0);
    click(c + Vec2{165, 75});
    key(SDL_KEYDOWN, SDLK_ESCAPE);  // back to the options panel
    frames(1);
    EXPECT_TRUE(desktop().optionsOpen());
}

// LANG=fr_FR.UTF-8: the consent screen, the start screen, the options panel and level one's
// HUD in French, each text from the catalogue.
TEST_F(Language, TheGameRunsInFrenchWhenTheDesktopSpeaksIt) {
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    open();
    EXPECT_EQ(shownLanguage().code, "fr");
    e().load(0);
    waitFor("GDPR_popup");
    frames(5);
    expectLooksLike("french-consent");
    click(centreOf("Button_Accept"));
    for (int i = 0; i < 600 && e().current() != "StartSceneAccueil"; ++i) frames(1);
    frames(30);
    const Vec2 c = e().input().screenSize() * 0.5f;
    click({c.x, 44});
    expectLooksLike("french-options");
    click(c + Vec2{215, -185});
    expectLooksLike("french-display");
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    // Level one's HUD (its counts, lives and clock) by its texts: the level's look changes with its art.
    e().load("FirstScene");
    frames(40);
    EXPECT_EQ(shown(world::find("coinCount")->get<TextWidget>()->text), "0 pièces ");
    EXPECT_TRUE(missingTexts().empty()) << "drawn without an entry: " << *missingTexts().begin();
}

// Keys the player rebound keep the How-to-play lines in French, named as a French player reads them.
TEST_F(Language, HowToPlayNamesReboundKeysInFrench) {
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    open();
    DesktopOptions o = desktop().options();
    rebind(o.keys, "forward", "z");
    rebind(o.keys, "left", "q");  // Q turned the view: it takes A in exchange
    rebind(o.keys, "jump", "return");
    desktop().setOptions(o);
    e().load("DescScene");
    frames(3);
    auto line = [&](const char* name) { return shown(world::find(name).get()->get<TextWidget>()->text); };
    EXPECT_EQ(line("Line1"), "Marche avec Z Q S D ou les flèches, saute avec Entrée.");
    EXPECT_EQ(line("Line6"), "Tourne la vue avec A et E ou en glissant avec le bouton droit ; Échap met en pause.");
    EXPECT_TRUE(missingTexts().empty()) << "drawn without an entry: " << *missingTexts().begin();
}

}  // namespace
}  // namespace gold::test
