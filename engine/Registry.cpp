/*
 * Runs components' named operations, supplies the fallbacks of FieldSource and turns state values
 * into text and back. FieldSource refusals go through the virtual fail, so a source that overrides
 * it can add the place of the error. The stateFromText functions throw std::invalid_argument on
 * bad text and leave their target unchanged.
 */
#include "platform/Registry.h"

#include <cctype>

#include <charconv>
#include <cstdio>

#include "engine/Engine.h"

namespace gold {

// False means the component has no type information or its type has no such operation; nothing has
// run then.
bool Registry::call(Component& c, const std::string& operation) {
    const TypeInfo* t = c.type();
    if (!t) return false;
    auto it = t->operations.find(operation);
    if (it == t->operations.end()) return false;
    it->second(c);
    return true;
}

std::vector<std::unique_ptr<FieldSource>> FieldSource::asList() const {
    fail("expected a list");
    return {};
}
std::vector<std::pair<std::string, std::unique_ptr<FieldSource>>> FieldSource::asTable() const {
    fail("expected a { } table");
    return {};
}
void FieldSource::fail(const std::string& what) const { throw SceneError(what); }

bool isPlainAssetName(const std::string& name) {
    bool plain = !name.empty();
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    return plain;
}

// An empty text passes and is returned as it is; other texts must be plain names.
std::string FieldSource::asAssetName() const {
    std::string name = asString();
    if (!name.empty() && !isPlainAssetName(name))
        fail("expected a plain name (letters, digits, _ and -), not \"" + name + "\"");
    return name;
}

// The layer error knows nothing of the file, so it is passed to the source's fail, which may add
// the place.
void Registry::assignField(LayerMask& v, const FieldSource& s) {
    auto names = s.asStrings();
    try {
        v = layers::mask(names);
    } catch (const std::invalid_argument& e) {
        s.fail(e.what());
    }
}

std::string stateToText(bool v) { return v ? "true" : "false"; }
std::string stateToText(int v) { return std::to_string(v); }
// %g writes up to six significant digits: 2.0 becomes "2" and 0.1234567 becomes "0.123457".
std::string stateToText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
std::string stateToText(const std::string& v) { return v; }

void stateFromText(bool& v, const std::string& t) {
    if (t != "true" && t != "false") throw std::invalid_argument("expected true or false, got \"" + t + "\"");
    v = t == "true";
}
void stateFromText(int& v, const std::string& t) {
    int out = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12a"
    // parses as 12 but stops early and is refused.
    if (ec != std::errc{} || p != t.data() + t.size()) throw std::invalid_argument("expected a whole number, got \"" + t + "\"");
    v = out;
}
void stateFromText(float& v, const std::string& t) {
    try {
        std::size_t used = 0;
        float f = std::stof(t, &used);
        // stof also accepts a number with a tail; "1.5x" uses 3 of 4 characters. The throw lands
        // in the catch below, which words the error.
        if (used != t.size()) throw std::invalid_argument(t);
        v = f;
    } catch (const std::exception&) {
        throw std::invalid_argument("expected a number, got \"" + t + "\"");
    }
}
void stateFromText(std::string& v, const std::string& t) { v = t; }

Registry& registry() { return Engine::require().registry(); }

}  // namespace gold
