/*
 * Finds the text to show for an English one and loads the catalogues it is looked up in.
 * Catalogue::find tries the exact text, then its number pattern, then the entries with keys, and
 * fills the numbers or key names into the translation. shown runs it on the catalogue last given
 * to setShownLanguage and collects the texts it didn't find. That catalogue and the missing set
 * are process-wide state without a lock.
 */
#include "engine/ui/Translation.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

namespace gold {

namespace fs = std::filesystem;

namespace {

// A plain range test, since std::isdigit is undefined for negative values, which the bytes of
// accented letters have where char is signed.
bool digit(char c) { return c >= '0' && c <= '9'; }

// The runs are kept as text, so leading zeros survive: "Best 01 : 07" gives "01" and "07".
std::vector<std::string> numbersOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && digit(text[j])) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Built on first use; until a language is set it is the default Catalogue, whose code "en" makes
// shown return its input.
Catalogue& current() {
    static Catalogue c;
    return c;
}

std::set<std::string>& missing() {
    static std::set<std::string> m;
    return m;
}

// Whether `text` from `ti` reads as `pattern` from `pi`, each {key} one word of it (the
// shortest that lets the rest match, so "with Space." gives "Space").
bool matchKeys(const std::string& pattern, std::size_t pi, const std::string& text, std::size_t ti,
               std::vector<std::string>& keys) {
    // Both must end together; text left over after the pattern is no match.
    if (pi == pattern.size()) return ti == text.size();
    if (pattern.compare(pi, 5, "{key}") == 0) {
        // A key has at least one character and stops before a space. For "with {key}." the
        // candidates "S", "Sp" and so on fail on the "." until "Space" is reached. A failed
        // candidate is popped, so keys is as it was on entry when the match fails.
        for (std::size_t end = ti + 1; end <= text.size() && text[end - 1] != ' '; ++end) {
            keys.push_back(text.substr(ti, end - ti));
            if (matchKeys(pattern, pi + 5, text, end, keys)) return true;
            keys.pop_back();
        }
        return false;
    }
    return ti < text.size() && pattern[pi] == text[ti] && matchKeys(pattern, pi + 1, text, ti + 1, keys);
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

}  // namespace

// A text may hold several runs: "1.5 m" becomes "{n}.{n} m". A {n} already there passes through
// unchanged, which load uses to recognize a pattern.
std::string textPattern(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            out += text[i++];
            continue;
        }
        while (i < text.size() && digit(text[i])) ++i;
        out += "{n}";
    }
    return out;
}

Catalogue Catalogue::load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the language file " + file.string());
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error("language file " + file.string() + " is damaged: " + e.what());
    }
    Catalogue c;
    // The code comes from the file's name, not its contents: fr.json gives "fr".
    c.code = file.stem().string();
    if (!j.is_object() || !j.contains("language") || !j["language"].is_string() || !j.contains("texts") ||
        !j["texts"].is_object())
        throw std::runtime_error("language file " + file.string() + " needs \"language\" (its name) and \"texts\"");
    c.name = j["language"].get<std::string>();
    for (auto& [english, text] : j["texts"].items()) {
        if (!text.is_string()) throw std::runtime_error(file.string() + ": the text of \"" + english + "\" is not a string");
        // A pattern's numbers and keys must all find their place again.
        const std::string t = text.get<std::string>();
        // An entry with literal digits beside {n}, such as "{n} of 3", is left out: find turns
        // every digit run into {n}, so it never looks up such a key as a pattern.
        if (english.find("{n}") != std::string::npos && textPattern(english) == english) {
            const std::size_t a = count(english, "{n}"), b = count(t, "{n}");
            if (a != b) throw std::runtime_error(file.string() + ": \"" + english + "\" has " + std::to_string(a) +
                                                 " numbers and its text " + std::to_string(b));
        }
        if (const std::size_t a = count(english, "{key}"), b = count(t, "{key}"); a != b)
            throw std::runtime_error(file.string() + ": \"" + english + "\" has " + std::to_string(a) + " keys and its text " +
                                     std::to_string(b));
        c.texts[english] = text.get<std::string>();
    }
    return c;
}

std::optional<std::string> Catalogue::find(const std::string& english) const {
    // The exact text goes first, so "1 coin" can have its own entry beside a pattern.
    if (auto it = texts.find(english); it != texts.end()) return it->second;
    // Numbers and signs alone ("0 : 01 : 07", "-", "+") read the same in every language.
    if (std::none_of(english.begin(), english.end(), [](char ch) {
            // The high bit marks the bytes of non-ASCII UTF-8 characters, which count as letters
            // here, so a text with an accent or an arrow is still looked up. An empty text has no
            // letters and returns itself.
            return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch & 0x80);
        }))
        return english;
    // The translation with each `mark` in it replaced by the next of `values`.
    auto fill = [](const std::string& t, const std::string& mark, const std::vector<std::string>& values) {
        std::string out;
        std::size_t n = 0;
        for (std::size_t i = 0; i < t.size();) {
            if (t.compare(i, mark.size(), mark) == 0) {
                // Values go in by position, so the translation must keep the English order of its
                // numbers or keys. Values that run out leave nothing in place of the mark.
                out += n < values.size() ? values[n++] : "";
                i += mark.size();
            } else {
                out += t[i++];
            }
        }
        return out;
    };
    const std::string pattern = textPattern(english);
    // Without digits the pattern equals the text, whose exact lookup has already failed. "1200
    // coins" is looked up as "{n} coins", and a translation "{n} pièces" comes back as "1200
    // pièces".
    if (pattern != english)
        if (auto it = texts.find(pattern); it != texts.end()) return fill(it->second, "{n}", numbersOf(english));
    // A scan of the whole catalogue, reached after the direct lookups fail. Entries are tried in
    // the map's sorted order and the first match wins, even if a later one would fit too.
    for (auto& [from, to] : texts) {
        std::vector<std::string> keys;
        if (from.find("{key}") == std::string::npos || !matchKeys(from, 0, english, 0, keys)) continue;
        for (auto& k : keys)
            if (auto named = texts.find(k); named != texts.end()) k = named->second;
        return fill(to, "{key}", keys);
    }
    return std::nullopt;
}

std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to an empty string counts as unset, so the next one is asked.
        if (!v || !*v) continue;
        std::string s = v;
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
        auto end = s.find_first_of("_.@");
        // "fr_FR.UTF-8" is cut at the "_" and gives "fr"; with no separator, end is npos and the
        // whole value is kept.
        return s.substr(0, end);
    }
    return "en";
}

std::vector<std::pair<std::string, std::string>> availableLanguages(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> out{{"en", "English"}};
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code, a directory that can't be opened yields no entries instead of throwing,
    // and the list holds just English.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        try {
            Catalogue c = Catalogue::load(f);
            out.emplace_back(c.code, c.name);
        } catch (const std::exception&) {
            // A damaged file is told when it is chosen.
        }
    }
    return out;
}

void setShownLanguage(Catalogue catalogue) {
    current() = std::move(catalogue);
    // What was collected belongs to the previous language.
    missing().clear();
}

const Catalogue& shownLanguage() { return current(); }

std::string shown(const std::string& english) {
    const Catalogue& c = current();
    if (c.code == "en" || english.empty()) return english;
    if (auto t = c.find(english)) return *t;
    // A set, so a text asked for again every frame is kept once.
    missing().insert(english);
    return english;
}

const std::set<std::string>& missingTexts() { return missing(); }

}  // namespace gold
