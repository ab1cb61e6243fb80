/*
 * Writes a TOML table as text by walking it recursively: section emits a table's plain values,
 * then calls itself for each sub-table, while key, value and number format the pieces.
 */
#include "engine/TomlText.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace gold {

namespace {

// Names outside TOML's bare-key letters, the empty one included, are quoted and escaped by toml++.
std::string key(const std::string& k) {
    bool bare = !k.empty();
    for (char c : k)
        bare = bare && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (bare) return k;
    std::ostringstream out;
    out << toml::value<std::string>(k);
    return out.str();
}

// A double that came from a float is written as the float's shortest form.
std::string number(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // 0.6f widened to double is 0.60000002384..., which survives the trip through float and so
    // prints as 0.6. A double that does not survive it keeps its own digits.
    const auto f = static_cast<float>(d);
    auto r = static_cast<double>(f) == d ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";  // still a float when read back
    return s;
}

std::string value(const toml::node& n) {
    if (auto d = n.as_floating_point()) return number(d->get());
    if (auto a = n.as_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < a->size(); ++i) s += (i ? ", " : " ") + value(*a->get(i));
        return s + (a->empty() ? "]" : " ]");
    }
    std::ostringstream out;
    n.visit([&](auto&& v) { out << v; });
    return out.str();
}

void section(std::string& out, const toml::table& t, const std::string& name) {
    std::string body;
    for (auto&& [k, v] : t)
        if (!v.is_table()) body += key(std::string(k.str())) + " = " + value(v) + "\n";
    // A table holding only sub-tables needs no header, but an empty one gets it, or it would
    // vanish from the text.
    if (!name.empty() && (!body.empty() || t.empty())) {
        if (!out.empty()) out += '\n';
        out.append("[").append(name).append("]\n");
    }
    // Plain values must come before any sub-table, because a key after a [section] line belongs to
    // that section.
    out += body;
    for (auto&& [k, v] : t)
        if (auto sub = v.as_table()) section(out, *sub, (name.empty() ? "" : name + ".") + key(std::string(k.str())));
}

}  // namespace

std::string readableToml(const toml::table& table) {
    std::string out;
    section(out, table, "");
    return out;
}

}  // namespace gold
