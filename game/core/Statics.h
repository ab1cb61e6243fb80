#pragma once
// Class-level fields of the game's script classes ("statics"), shared by every script and kept
// across scene changes for the whole process. Each class declares its set beside itself, in its
// own header; a set takes its initial values the first time anything touches it.
#include <functional>
#include <optional>

namespace gold {

namespace detail {
void onFreshState(std::function<void()> reset);
}

// The statics of class S, created on first use.
template <class S>
S& statics() {
    static std::optional<S> value;
    static const bool registered = (detail::onFreshState([] { value.reset(); }), true);
    (void)registered;
    if (!value) value.emplace(S::firstUse());
    return *value;
}

// Forgets every class's statics, as a new process would (tests, relaunch in scenarios).
void resetGameState();

template <class S>
struct PlainStatics {
    static S firstUse() { return S{}; }
};

}  // namespace gold
