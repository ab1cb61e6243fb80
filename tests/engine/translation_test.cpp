/*
 * Checks how English texts are looked up in a language catalogue, how the language is chosen, and
 * whether the shipped catalogues cover the game. A catalogue built by hand pins the number
 * patterns, the French file pins the key names, and damaged files in a temporary folder pin the
 * refusals. The last test gathers texts from the scene files and from a run played by the bot into
 * one set, then looks each up in every catalogue but English.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "engine/Engine.h"
#include "engine/ui/Translation.h"
#include "game/core/Statics.h"
#include "platform/Widgets.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

namespace fs = std::filesystem;

const fs::path kLang = fs::path(GOLDROAD_SOURCE_DIR) / "assets" / "lang";

std::string list(const std::set<std::string>& texts) {
    std::string s;
    for (auto& t : texts) s += "\n  \"" + t + "\"";
    return s;
}

// Every TextWidget text and Button label a scene file writes, its templates too.
void sceneTexts(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        // An object without a type gives an empty string and is only walked through to reach what
        // it contains.
        const std::string type = j.value("type", "");
        if (type == "TextWidget" && j.contains("text") && j["text"].is_string()) out.insert(j["text"].get<std::string>());
        if (type == "Button" && j.contains("label") && j["label"].is_string()) out.insert(j["label"].get<std::string>());
        for (auto& [k, v] : j.items()) sceneTexts(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) sceneTexts(v, out);
    }
}

}  // namespace

// A number matches {n} and returns in the translation as it was written: "1200 coins" finds "{n}
// coins" and gives "1200 pièces", and 01:07 keeps its zeros. Without a number, "coins" finds
// nothing.
TEST(Translation, EntriesAreFoundByTextOrByTheirNumbersPattern) {
    Catalogue c;
    c.code = "fr";
    c.texts = {{"Play", "Jouer"}, {"{n} coins", "{n} pièces"}, {"x{n}", "x{n}"}, {"{n}:{n}", "{n}:{n}"},
               {"Reward in {n} s", "Récompense dans {n} s"}};
    struct Case {
        const char* english;
        std::optional<std::string> shown;
    } cases[] = {{"Play", "Jouer"},         {"1200 coins", "1200 pièces"}, {"x3", "x3"},
                 {"01:07", "01:07"},        {"Reward in 4 s", "Récompense dans 4 s"},
                 {"Pause", std::nullopt},  {"coins", std::nullopt}};
    for (auto& k : cases) EXPECT_EQ(c.find(k.english), k.shown) << k.english;
    // A whole run of digits becomes one {n}, so 25 gives one placeholder, not two.
    EXPECT_EQ(textPattern("3 lives, 25 coins"), "{n} lives, {n} coins");
}

// The controls line names the keys as the player bound them; each key is one word, named as the
// language names it.
TEST(Translation, KeysBoundByThePlayerKeepTheirLineInTheLanguage) {
    Catalogue fr = Catalogue::load(kLang / "fr.json");
    struct Case {
        const char* english;
        const char* shown;
    } cases[] = {
        {"Walk with W A S D or the arrow keys, jump with Space.", "Marche avec W A S D ou les flèches, saute avec Espace."},
        {"Walk with Z Q S D or the arrow keys, jump with Return.", "Marche avec Z Q S D ou les flèches, saute avec Entrée."},
        {"Walk with I 1 . ? or the arrow keys, jump with ..", "Marche avec I 1 . ? ou les flèches, saute avec .."},
        {"Turn the view with Left and Right or a right-button drag; Escape pauses.",
         "Tourne la vue avec Left et Right ou en glissant avec le bouton droit ; Échap met en pause."},
    };
    // Punctuation can be a key too: in "jump with .." the first dot is the key and the second ends
    // the sentence.
    for (auto& c : cases) EXPECT_EQ(fr.find(c.english), std::optional<std::string>(c.shown)) << c.english;
    // A key is one word: a line with more words where a key goes is not this line.
    EXPECT_EQ(fr.find("Walk with W A S D E or the arrow keys, jump with Space."), std::nullopt);
}

// The first variable set wins, in the order LC_ALL, LC_MESSAGES, LANG, and only the part before
// the territory counts. LC_ALL=C therefore gives en even when LC_MESSAGES is French.
TEST(Translation, TheLanguageFollowsTheEnvironment) {
    struct Case {
        const char *all, *messages, *lang, *code;
    } cases[] = {{nullptr, nullptr, "fr_FR.UTF-8", "fr"}, {nullptr, "fr_CA.UTF-8", "en_GB.UTF-8", "fr"},
                 {"C", "fr_FR.UTF-8", nullptr, "en"},      {nullptr, nullptr, nullptr, "en"},
                 {nullptr, nullptr, "de_DE@euro", "de"}};
    for (auto& c : cases) {
        // A null value unsets the variable, so nothing from the previous case or the surrounding
        // shell leaks into this one.
        auto set = [](const char* var, const char* v) { v ? ::setenv(var, v, 1) : ::unsetenv(var); };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(languageFromEnvironment(), c.code) << (c.lang ? c.lang : "-");
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
}

// A translation must hold as many {n} and {key} marks as its English text, or a number or key
// would be lost: "{n} coins" against "pièces" is 1 against 0.
TEST(Translation, ABadLanguageFileIsRefusedWithItsNameAndKey) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"{\"language\": \"X\", \"texts\": {\"Play\": 3}}", "the text of \"Play\" is not a string"},
                 {"{\"texts\": {}}", "needs \"language\""},
                 {"{\"language\": \"X\", \"texts\": {\"{n} coins\": \"pièces\"}}", "has 1 numbers and its text 0"},
                 {"{\"language\": \"X\", \"texts\": {\"Jump with {key}\": \"Saute\"}}", "has 1 keys and its text 0"},
                 {"{\"language\": ", "is damaged"}};
    for (auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load reads it.
        std::ofstream(dir.path / "xx.json") << c.text;
        try {
            Catalogue::load(dir.path / "xx.json");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("xx.json"), std::string::npos) << e.what();
        }
    }
}

// Every text of every scene, and every text the game shows while the bot plays from the consent
// screen into level two, has its entry in each catalogue.
TEST(Translation, EveryTextAPlayerReadsHasAnEntryInEveryCatalogue) {
    std::set<std::string> texts;
    for (auto& e : fs::directory_iterator(fs::path(GOLDROAD_SOURCE_DIR) / "scenes")) {
        std::ifstream in(e.path());
        sceneTexts(nlohmann::json::parse(in), texts);
    }
    resetGameState();
    TempDir data;
    GameOptions o;
    o.dataDir = data.path;
    o.settingsFile = fs::path(GOLDROAD_SOURCE_DIR) / "tests" / "determinism" / "fixed_outcomes.toml";
    o.seed = 7;
    auto engine = makeGameEngine(o);
    Autoplay bot(*engine);
    engine->load(0);
    // The limit is 60 * 900 = 54000 steps, so a bot that gets stuck fails the arrived check below
    // instead of looping forever.
    for (int i = 0; i < 60 * 900 && !bot.arrived(); ++i) {
        bot.beforeFrame();
        engine->step();
        // Texts are sampled after steps 0, 10, 20 and so on, which catches whatever stays up for
        // ten steps or more.
        if (i % 10) continue;
        engine->objects().forEach([&](SceneObject& w) {
            if (!w.activeInTree()) return;
            if (auto* t = w.get<TextWidget>(); t && !t->text.empty()) texts.insert(t->text);
            if (auto* b = w.get<Button>(); b && !b->label.empty()) texts.insert(b->label);
        });
    }
    EXPECT_TRUE(bot.arrived());
    for (auto& [code, name] : availableLanguages(kLang)) {
        if (code == "en") continue;
        Catalogue c = Catalogue::load(kLang / (code + ".json"));
        // Misses are kept as patterns, so "3 coins" and "25 coins" are reported as one missing
        // entry.
        std::set<std::string> missing;
        for (auto& t : texts)
            if (!c.find(t)) missing.insert(textPattern(t));
        EXPECT_TRUE(missing.empty()) << name << " lacks " << missing.size() << " texts:" << list(missing);
    }
    // Without this, a folder holding only English would pass the loop above with nothing checked.
    EXPECT_GT(availableLanguages(kLang).size(), 1u) << "the French catalogue is there";
}

}  // namespace gold::test
