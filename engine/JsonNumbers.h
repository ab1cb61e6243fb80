#pragma once
// Numbers read from files, checked against the type they go into: a value out of range is an
// error for the caller to report, never a wrapped or undefined cast.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace gold {

// A whole number within [lo, hi]; fractions and floats are refused.
inline std::optional<std::int64_t> jsonWhole(const nlohmann::json& v, std::int64_t lo, std::int64_t hi) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        auto s = static_cast<std::int64_t>(u);
        if (s < lo) return std::nullopt;
        return s;
    }
    if (v.is_number_integer()) {
        auto s = v.get<std::int64_t>();
        if (s < lo || s > hi) return std::nullopt;
        return s;
    }
    return std::nullopt;
}

inline std::optional<int> jsonInt(const nlohmann::json& v) {
    auto w = jsonWhole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!w) return std::nullopt;
    return static_cast<int>(*w);
}

// Any finite number that fits a float.
inline std::optional<float> floatOf(double d) {
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}
inline std::optional<float> jsonFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    return floatOf(v.get<double>());
}

}  // namespace gold
