/*
 * Turns a recorded run into a single line of JSON and back. Saving builds the text first and then
 * hands it to an atomic file write. Loading reads the whole file into memory, then checks the
 * format marker, the format number and the game version, in that order, before it looks at the run
 * itself. A failed check throws ReplayError with the file's name in the message, so no partly
 * filled Recording is returned.
 */
#include "engine/replay/ReplayFile.h"

#include <fstream>
#include <sstream>

#include "engine/AtomicFile.h"

namespace gold {

namespace {

constexpr const char* kMagic = "goldroad-replay";

// Indexed by the numeric value of JournalKind, so the order must follow the enum: value 0 is
// written as "input" and value 9 as "reach". These words are stored in the files, so changing one
// makes files that already hold it unreadable.
const char* const kKindNames[] = {"input", "press", "down", "up", "tap", "hold", "release", "ad", "web", "reach"};

std::string kindName(JournalKind k) { return kKindNames[static_cast<int>(k)]; }

// Searches the same table backwards, the position found being the kind: "press" gives 1. The
// exception for an unknown name is caught in parseReplay and becomes a ReplayError.
JournalKind kindOf(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i)
        if (name == kKindNames[i]) return static_cast<JournalKind>(i);
    throw std::runtime_error("unknown entry kind \"" + name + "\"");
}

}  // namespace

std::string replayText(const Recording& r) {
    nlohmann::json entries = nlohmann::json::array();
    // Each entry is an array whose meaning lies in the positions. parseReplay reads the same
    // indexes, 0 to 4, so both sides must change together.
    for (const JournalEntry& e : r.entries)
        entries.push_back({e.frame, e.beforeFrame ? 1 : 0, kindName(e.kind), e.object, e.data});
    // A run without a seed stores null instead of leaving the key out, because parseReplay fetches
    // it with at(), which throws on a missing key.
    nlohmann::json j = {{"format", kMagic},
                        {"formatVersion", kReplayFormat},
                        {"gameVersion", r.start.gameVersion},
                        {"seed", r.start.seed ? nlohmann::json(*r.start.seed) : nlohmann::json()},
                        {"settings", r.start.settingsText},
                        {"startScene", r.start.startScene},
                        {"window", r.start.window},
                        {"wallClockMs", r.start.wallClockMs},
                        {"dataFiles", r.start.dataFiles},
                        {"frames", r.frames},
                        {"entries", entries},
                        {"endHash", r.endHash}};
    // Bytes that are not UTF-8 (in a file name, say) are replaced rather than refused.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Recording parseReplay(const std::string& text, const std::string& file, const std::string& gameVersion) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw ReplayError("replay " + file + " is damaged (not a replay file, or cut short): " + e.what());
    }
    // The object test must come first, since value() throws on other JSON types. An object with no
    // "format" yields an empty string and is refused here too.
    if (!j.is_object() || j.value("format", "") != kMagic)
        throw ReplayError("replay " + file + " is not a Gold Road replay file");
    // A missing number counts as 0, which differs from kReplayFormat and is therefore refused.
    const int format = j.value("formatVersion", 0);
    const std::string recordedBy = j.value("gameVersion", "an unknown version");
    if (format != kReplayFormat)
        throw ReplayError("replay " + file + " is of format " + std::to_string(format) + " (recorded by Gold Road " +
                          recordedBy + "); this game, Gold Road " + gameVersion + ", plays format " +
                          std::to_string(kReplayFormat) + " only");
    if (recordedBy != gameVersion)
        throw ReplayError("replay " + file + " was recorded by Gold Road " + recordedBy + "; this game is Gold Road " +
                          gameVersion + ", whose levels may play differently, so it is not played");
    // From here at() and get() throw on a missing key or a wrong type, and the checks below throw
    // runtime_error. The handler turns them all into one "is damaged" message.
    try {
        Recording r;
        r.start.gameVersion = recordedBy;
        if (!j.at("seed").is_null()) r.start.seed = j.at("seed").get<std::uint64_t>();
        r.start.settingsText = j.at("settings").get<std::string>();
        r.start.startScene = j.at("startScene").get<std::string>();
        r.start.window = j.at("window").get<bool>();
        r.start.wallClockMs = j.at("wallClockMs").get<std::int64_t>();
        r.start.dataFiles = j.at("dataFiles").get<std::map<std::string, std::string>>();
        r.frames = j.at("frames").get<std::vector<double>>();
        // A frame time must be above 0 and at most 1 second: 0.016 passes, 0 and 1.5 do not. The
        // negated form would refuse NaN as well.
        for (double dt : r.frames)
            if (!(dt > 0 && dt <= 1)) throw std::runtime_error("a frame of " + std::to_string(dt) + " s");
        std::uint64_t last = 0;
        for (const auto& e : j.at("entries")) {
            JournalEntry entry;
            entry.frame = e.at(0).get<std::uint64_t>();
            // Entries may share a frame but not step back. The frame may equal the number of
            // frames: with 3 recorded, 0 to 3 are accepted and 4 is refused.
            if (entry.frame < last || entry.frame > r.frames.size()) throw std::runtime_error("an entry out of frame order");
            last = entry.frame;
            entry.beforeFrame = e.at(1).get<int>() != 0;
            entry.kind = kindOf(e.at(2).get<std::string>());
            entry.object = e.at(3);
            entry.data = e.at(4);
            r.entries.push_back(std::move(entry));
        }
        r.endHash = j.at("endHash").get<std::string>();
        return r;
    } catch (const std::exception& e) {
        throw ReplayError("replay " + file + " is damaged: " + e.what());
    }
}

Recording readReplay(const std::filesystem::path& file, const std::string& gameVersion) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the replay " + file.string());
    std::stringstream text;
    // An empty file leaves the text empty, which parseReplay refuses as damaged.
    text << in.rdbuf();
    return parseReplay(text.str(), file.string(), gameVersion);
}

bool writeReplay(const std::filesystem::path& file, const Recording& recording) {
    std::error_code ec;
    // The error_code overload keeps a failure from throwing; the result returned comes from the
    // write alone.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return writeFileAtomically(file, replayText(recording));
}

}  // namespace gold
