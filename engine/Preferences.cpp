/*
 * Keeps whole-number preferences in memory by text key and mirrors them in one JSON file. The
 * constructor reads the file; after that getInt answers from memory, while setInt and deleteKey
 * rewrite the whole file on a change. Reading is all or nothing, so one bad value leaves the
 * preferences empty. With an empty path or saving off, changes stay in memory.
 */
#include "platform/Preferences.h"

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/JsonNumbers.h"
#include "platform/Log.h"
#include "engine/Engine.h"

namespace gold {

namespace fs = std::filesystem;

Preferences::Preferences(fs::path file, bool save) : file_(std::move(file)), save_(save) {
    if (!file_.empty()) load();
}

int Preferences::getInt(const std::string& key, int absent) const {
    auto it = values_.find(key);
    return it == values_.end() ? absent : it->second;
}

void Preferences::setInt(const std::string& key, int value) {
    // The file is JSON, whose keys are UTF-8 text: such a key could never be saved, and would
    // stop every later save too.
    try {
        (void)nlohmann::json(key).dump();
    } catch (const nlohmann::json::exception&) {
        std::string why = "the preference key \"" + key + "\" is not UTF-8 text; it is not kept";
        logger().error("cannot save " + file_.string() + ": " + why);
        reportWriteFailure(file_, why);
        // Leaves before the value is stored, so getInt keeps giving what it gave before.
        return;
    }
    values_[key] = value;
    save();
}

void Preferences::deleteKey(const std::string& key) {
    // Erasing an absent key gives 0 and so writes nothing.
    if (values_.erase(key)) save();
}

// Throws on the first bad entry; the partly filled table is dropped with it.
std::map<std::string, int> Preferences::parse(const std::string& text) {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("not a { } table");
    std::map<std::string, int> read;
    for (auto& [k, v] : doc.items()) {
        // A wrapped value could flip an answer (4294967296 would read as 0): refuse it whole.
        auto i = jsonInt(v);
        if (!i) throw std::runtime_error("value of \"" + k + "\" is not a whole number from " +
                                         std::to_string(std::numeric_limits<int>::min()) + " to " +
                                         std::to_string(std::numeric_limits<int>::max()));
        read[k] = *i;
    }
    return read;
}

void Preferences::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string problem;
    try {
        // Assigned after parse has returned in full, so a throw leaves values_ untouched.
        values_ = parse(ss.str());
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Keep the damaged file for a look later; never overwrite it.
    if (!save_) {
        logger().warning("preferences file " + file_.string() + " is damaged (" + problem + "); starting with empty preferences");
        return;
    }
    // Set aside here because the next save writes to this same path.
    fs::path aside = keepDamagedFile(file_);
    logger().warning("preferences file " + file_.string() + " is damaged (" + problem + "); kept as " + aside.string() +
                     ", starting with empty preferences");
}

// A failed write is logged and not thrown; the value in memory stands.
void Preferences::save() const {
    if (file_.empty() || !save_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    if (!writeFileAtomically(file_, doc.dump(2) + "\n")) logger().error("cannot write preferences file " + file_.string());
}

Preferences& prefs() { return Engine::require().preferences(); }

}  // namespace gold
