/*
 * Remembers which script is waking or starting, so that note can name it; Starting puts the
 * previous one back, so these calls may nest.
 */
#include "engine/LookupJournal.h"

#include "platform/Registry.h"
#include "platform/Script.h"

namespace gold {

LookupJournal::Starting::Starting(LookupJournal& j, const Script& s) : journal_(j), previous_(j.current_) {
    j.current_ = s.type();
}

void LookupJournal::note(const std::string& key, bool byTag, bool anyState, bool found) {
    if (!recording_ || !current_) return;
    entries_.push_back({current_->name, key, byTag, anyState, found});
}

}  // namespace gold
