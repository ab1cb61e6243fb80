#pragma once
// What scripts look up by name or tag while they wake and start: the key, the answer and the
// script. Off unless asked for; the level checker reads the misses of a scene's start from it.
#include <string>
#include <vector>

namespace gold {

class Script;
struct TypeInfo;

struct Lookup {
    std::string script;  // the class whose onCreate or start asked
    std::string key;
    bool byTag = false;
    bool anyState = false;  // hidden objects counted too
    bool found = false;
};

class LookupJournal {
public:
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    const std::vector<Lookup>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // Noted only while recording and a script wakes or starts.
    void note(const std::string& key, bool byTag, bool anyState, bool found);

    // Set by the lifecycle around each script's onCreate and start.
    class Starting {
    public:
        Starting(LookupJournal& j, const Script& s);
        ~Starting() { journal_.current_ = previous_; }
        Starting(const Starting&) = delete;
        Starting& operator=(const Starting&) = delete;

    private:
        LookupJournal& journal_;
        const TypeInfo* previous_;
    };

private:
    bool recording_ = false;
    const TypeInfo* current_ = nullptr;  // the registry's, which outlives any script
    std::vector<Lookup> entries_;
};

}  // namespace gold
