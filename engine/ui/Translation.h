#pragma once
// The languages of the texts a player reads. A catalogue is keyed by the English text itself
// (assets/lang/<code>.json: {"language": "Français", "texts": {"Play": "Jouer", ...}}), so the
// scene files and scripts keep their English texts and stay the one source of what is said.
// A text with numbers in it ("1200 coins", "x3", "Reward in 4 s") is found by its pattern, each
// run of digits written {n} ("{n} coins"), and shown with its own numbers put back in order.
// A text naming keys the player may rebind is found by an entry that writes each key {key}
// ("Jump with {key}."): a {key} stands for one word, shown as the catalogue names that key
// ("Space": "Espace") or as it is.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gold {

struct Catalogue {
    std::string code = "en";       // "fr"
    std::string name = "English";  // in its own language: "Français"
    std::map<std::string, std::string> texts;

    // Throws std::runtime_error naming the file, and the key when one is wrong.
    static Catalogue load(const std::filesystem::path& file);
    // The entry of `english` (exact, else its numbers' pattern, else a keys' pattern), numbers
    // and keys put back; nullopt when none. A text without letters is its own.
    std::optional<std::string> find(const std::string& english) const;
};

// The text's pattern: each run of digits becomes {n}.
std::string textPattern(const std::string& text);

// "fr" for LC_ALL, LC_MESSAGES or LANG (the first that is set) of "fr_FR.UTF-8"; "en" for
// none, "C" or "POSIX".
std::string languageFromEnvironment();

// The languages there are: English, then one per catalogue file of `dir`, by code.
std::vector<std::pair<std::string, std::string>> availableLanguages(const std::filesystem::path& dir);

// The language texts are shown in. English shows every text as it is.
void setShownLanguage(Catalogue catalogue);
const Catalogue& shownLanguage();
// `english` as the player reads it now; a text the catalogue lacks is shown in English and
// remembered in missingTexts().
std::string shown(const std::string& english);
const std::set<std::string>& missingTexts();

}  // namespace gold
