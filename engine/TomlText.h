#pragma once
// A TOML table written for people to read: numbers as short as they read back the same, so a
// volume of 0.6 is saved as 0.6 and not as its nearest binary neighbour.
#include <string>

#include <toml++/toml.h>

namespace gold {

// Plain values first, then one [section] per sub-table (nested ones as [a.b]).
std::string readableToml(const toml::table& table);

}  // namespace gold
