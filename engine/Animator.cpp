/*
 * Starts an animator's named states and keeps a log of the starts for each animator, in a table
 * keyed by the object's address. Plays, attachment and detachment are passed on to the current
 * FigureAnimation when there is one.
 */
#include "platform/Animator.h"

#include <unordered_map>

#include "engine/AnimatorHistory.h"
#include "engine/animation/FigureAnimation.h"

namespace gold {

namespace {
std::unordered_map<const Animator*, std::vector<std::string>> g_history;
}  // namespace

const std::vector<std::string>& animatorHistory(const Animator& animator) {
    static const std::vector<std::string> none;
    auto it = g_history.find(&animator);
    return it == g_history.end() ? none : it->second;
}

// The key is an address, so the entry goes with the object; otherwise a later animator at the same
// address would inherit its history.
Animator::~Animator() { g_history.erase(this); }

void Animator::play(const std::string& state) {
    bool known = false;
    // A name not in states changes nothing and is not logged.
    for (auto& s : states) known = known || s == state;
    if (!known) return;
    current_ = state;
    g_history[this].push_back(state);
    if (auto* f = FigureAnimation::current()) f->played(*this, state);
}

// A figure's parts follow its animator from the moment it joins an object.
void Animator::onAttached() {
    if (auto* f = FigureAnimation::current()) f->track(*this);
}
void Animator::onDetaching() {
    if (auto* f = FigureAnimation::current()) f->untrack(*this);
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace gold
