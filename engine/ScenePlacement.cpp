/*
 * Expands the scene file's shorthand. measurePlacements walks the objects and templates with
 * Measure, adding up counts without building anything, and throws on a cycle, too much depth or
 * too many objects. placementOf takes one entry, lays its keys over a copy of the template and
 * lets positions work out where the copies go. A malformed pattern passes the count as one copy
 * and gets its error in placementOf, which has no limit on the total, so measuring has to come
 * first.
 */
#include "engine/ScenePlacement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <optional>
#include <functional>
#include <vector>

#include "platform/Registry.h"

namespace gold {

using nlohmann::json;

namespace {

using Where = std::function<std::string()>;
using Place = std::array<double, 3>;

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string fmtCount(double n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, n < 1e15 ? "%.0f" : "%.3g", n);
    return buf;
}

// The location is a function so that its text is built only when an error is thrown.
[[noreturn]] void fail(const Where& where, const std::string& what) { throw SceneError(where() + ": " + what); }

std::array<double, 3> vec3(const json& pattern, const char* key, const Where& where) {
    auto it = pattern.find(key);
    if (it == pattern.end()) fail(where, "key " + inQuotes(key) + " is missing");
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
        fail(where, "key " + inQuotes(key) + ": expected [x, y, z]");
    return {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>()};
}

double number(const json& pattern, const char* key, const Where& where, std::optional<double> byDefault = {}) {
    auto it = pattern.find(key);
    if (it == pattern.end()) {
        if (byDefault) return *byDefault;
        fail(where, "key " + inQuotes(key) + " is missing");
    }
    if (!it->is_number()) fail(where, "key " + inQuotes(key) + ": expected a number");
    return it->get<double>();
}

int count(const json& pattern, const char* key, const Where& where) {
    auto it = pattern.find(key);
    if (it == pattern.end()) fail(where, "key " + inQuotes(key) + " is missing");
    // A JSON 3.0 is a float and fails here. The range is checked as long long, before the
    // narrowing to int.
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 10000)
        fail(where, "key " + inQuotes(key) + ": expected a whole number from 1 to 10000");
    return it->get<int>();
}

void onlyKeys(const json& pattern, std::initializer_list<const char*> keys, const Where& where) {
    if (!pattern.is_object()) fail(where, "expected a { } table");
    for (auto& [key, value] : pattern.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) fail(where, "unknown key " + inQuotes(key));
    }
}

// The positions a pattern stands for, in order.
std::vector<Place> positions(const std::string& kind, const json& p, const Where& where) {
    std::vector<Place> out;
    if (kind == "row") {
        onlyKeys(p, {"from", "to", "step", "count"}, where);
        auto from = vec3(p, "from", where);
        int n = count(p, "count", where);
        if (p.contains("to") == p.contains("step")) fail(where, "give one of \"to\" and \"step\"");
        std::array<double, 3> step{};
        if (p.contains("step")) {
            step = vec3(p, "step", where);
        } else if (n > 1) {
            // n copies span n - 1 gaps: from x 0 to x 9 with count 4 gives a step of 3 and copies
            // at 0, 3, 6 and 9. A count of 1 skips this division by zero, leaves the step at zero
            // and does not read "to".
            auto to = vec3(p, "to", where);
            for (int k = 0; k < 3; ++k) step[k] = (to[k] - from[k]) / (n - 1);
        }
        out.reserve(n);
        for (int i = 0; i < n; ++i) out.push_back({from[0] + step[0] * i, from[1] + step[1] * i, from[2] + step[2] * i});
    } else if (kind == "ring") {
        onlyKeys(p, {"center", "radius", "count", "startAngle"}, where);
        auto c = vec3(p, "center", where);
        double r = number(p, "radius", where);
        // Negated so that NaN fails as well.
        if (!(r > 0)) fail(where, "key \"radius\": expected a number above 0");
        int n = count(p, "count", where);
        double start = number(p, "startAngle", where, 0.0) * M_PI / 180.0;
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            // Divides by n, not n - 1, because the circle closes: a copy at the full turn would
            // lie on the first. With radius 2, count 4 and start 0 the x and z offsets are (2, 0),
            // (0, 2), (-2, 0) and (0, -2).
            double a = start + 2 * M_PI * i / n;
            out.push_back({c[0] + r * std::cos(a), c[1], c[2] + r * std::sin(a)});
        }
    } else {
        onlyKeys(p, {"from", "step", "columns", "rows"}, where);
        auto from = vec3(p, "from", where);
        auto s = p.find("step");
        if (s == p.end() || !s->is_array() || s->size() != 2 || !(*s)[0].is_number() || !(*s)[1].is_number())
            fail(where, "key \"step\": expected [dx, dz]");
        double dx = (*s)[0].get<double>(), dz = (*s)[1].get<double>();
        int columns = count(p, "columns", where), rows = count(p, "rows", where);
        out.reserve(static_cast<std::size_t>(columns) * rows);
        // Columns run fastest, so index r * columns + c is column c of row r, and the copies are
        // numbered in that order. With 3 columns, index 4 is row 1, column 1.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) out.push_back({from[0] + dx * c, from[1], from[2] + dz * r});
    }
    return out;
}

// The entry's components go into the template's component of the same type, or are added.
void mergeComponents(json& into, const json& extra, const Where& where) {
    if (!extra.is_array()) fail(where, "key \"components\": expected a list");
    // operator[] hands over a null when the template has no components, so the list is made here.
    if (!into.is_array()) into = json::array();
    for (auto& c : extra) {
        // Components added earlier in this loop are searched too, so two of one new type end up
        // merged. The pointer is used before the next push_back could move the elements.
        json* same = nullptr;
        if (c.is_object() && c.contains("type"))
            for (auto& t : into)
                if (!same && t.is_object() && t.value("type", json()) == c["type"]) same = &t;
        if (!same) {
            into.push_back(c);
            continue;
        }
        // A shallow merge: a nested table or list in the entry replaces the template's whole
        // value.
        for (auto& [key, value] : c.items()) (*same)[key] = value;
    }
}

// How many objects a list stands for once expanded, worked out before anything is copied, so
// a file cannot ask for more than the budget, nest without end or place a template in itself.
struct Measure {
    const json& templates;
    const std::string& sourceName;
    std::vector<std::string> chain;  // the templates being placed, outermost first

    static std::string nameOf(const json& o) {
        auto n = o.find("name");
        return n != o.end() && n->is_string() ? n->get<std::string>() : std::string();
    }
    // The copies an entry's pattern makes; a bad pattern counts one and is reported later.
    static double copies(const json& entry) {
        auto whole = [](const json& p, const char* key) {
            auto it = p.is_object() ? p.find(key) : p.end();
            return it != p.end() && it->is_number_integer() && it->get<long long>() >= 1 ? static_cast<double>(it->get<long long>()) : 1.0;
        };
        if (auto r = entry.find("row"); r != entry.end()) return whole(*r, "count");
        if (auto r = entry.find("ring"); r != entry.end()) return whole(*r, "count");
        if (auto g = entry.find("grid"); g != entry.end()) return whole(*g, "columns") * whole(*g, "rows");
        return 1;
    }

    double list(const json& objects, int depth) {
        if (!objects.is_array()) return 0;
        double total = 0;
        for (auto& o : objects) total += one(o, depth);
        return total;
    }
    double one(const json& o, int depth) {
        if (!o.is_object()) return 1;
        if (depth > kMaxSceneDepth)
            throw SceneError(sourceName + ": object " + inQuotes(nameOf(o)) + ": objects nest more than " +
                             std::to_string(kMaxSceneDepth) + " levels deep");
        auto t = o.find("template");
        if (t == o.end() || !t->is_string()) return 1 + (o.contains("children") ? list(o["children"], depth + 1) : 0);
        const std::string name = t->get<std::string>();
        auto tpl = templates.find(name);
        if (tpl == templates.end() || !tpl->is_object()) return 1;  // reported when expanded
        // The chain holds only the templates still open around this one, so siblings may share a
        // template, while A holding B holding A throws with the path "A" > "B" > "A".
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            std::string path;
            for (auto& c : chain) path += inQuotes(c) + " > ";
            throw SceneError(sourceName + ": template " + inQuotes(name) + " places itself (" + path + inQuotes(name) + ")");
        }
        // The entry's children replace the template's list, as they do in placementOf, so just one
        // of the two is counted.
        const json* kids = o.contains("children") ? &o["children"] : tpl->contains("children") ? &(*tpl)["children"] : nullptr;
        chain.push_back(name);
        double each = 1 + (kids ? list(*kids, depth + 1) : 0);
        chain.pop_back();
        // Doubles keep large nested products from overflowing as integers would. A row of 5 whose
        // template holds 3 plain children counts 5 * (1 + 3) = 20.
        return copies(o) * each;
    }
};

}  // namespace

double measurePlacements(const json& objects, const json& templates, const std::string& sourceName) {
    // The conditional mixes a reference with a temporary, so it yields a copy. Binding that to a
    // reference keeps it alive until the return, which Measure needs because it stores only a
    // reference.
    const json& tpls = templates.is_object() ? templates : json::object();
    Measure m{tpls, sourceName, {}};
    double count = m.list(objects, 1);
    // Each template is also built once when the scene is checked.
    for (auto& [name, t] : tpls.items()) {
        // Starting the chain with the template's own name catches it among its own children at the
        // first meeting.
        m.chain = {name};
        count += m.one(t, 1);
    }
    if (count > kMaxSceneObjects)
        throw SceneError(sourceName + ": the scene makes " + fmtCount(count) + " objects, more than the limit of " +
                         std::to_string(kMaxSceneObjects));
    return count;
}

// "Coin#b" gives "Coin1b" for index 0, and "Coin" gives "Coin1". Only the first # is replaced;
// later ones stay.
std::string Placement::nameOf(std::size_t i) const {
    char n[24];
    const int digits = std::snprintf(n, sizeof n, "%zu", i + 1);
    const auto hash = label.find('#');
    const std::size_t cut = hash == std::string::npos ? label.size() : hash;
    std::string out;
    out.reserve(label.size() + digits);
    out.append(label, 0, cut).append(n, digits);
    if (cut < label.size()) out.append(label, cut + 1);
    return out;
}

// The entry must be an object that has "template": the const operator[] cannot add a missing key,
// and reading one is undefined.
Placement placementOf(const json& entry, const json& templates, const std::string& origin) {
    auto nameIt = entry.find("name");
    std::string label = nameIt != entry.end() && nameIt->is_string() ? nameIt->get<std::string>() : std::string();
    // Captures label by reference, so errors after the merge give the final name, and earlier ones
    // the entry's own name or, without one, its template value.
    const Where here = [&] {
        return origin + ": object " + inQuotes(label.empty() ? entry["template"].dump() : label);
    };
    const json& t = entry["template"];
    if (!t.is_string()) fail(here, "key \"template\": expected a text");
    auto tpl = templates.is_object() ? templates.find(t.get<std::string>()) : templates.end();
    if (tpl == templates.end()) fail(here, "key \"template\": no template named " + inQuotes(t.get<std::string>()));
    if (!tpl->is_object()) fail(here, "key \"template\": template " + t.dump() + " is not a { } table");

    std::string kind;
    for (const char* k : {"row", "ring", "grid"})
        if (entry.contains(k)) {
            if (!kind.empty()) fail(here, "give only one of \"row\", \"ring\" and \"grid\"");
            kind = k;
        }
    if (!kind.empty() && entry.contains("position"))
        fail(here, "key " + inQuotes(kind) + ": a placed group takes no \"position\"");

    Placement p;
    p.base = *tpl;
    for (auto& [key, value] : entry.items()) {
        if (key == "template" || key == kind) continue;
        if (key == "components") mergeComponents(p.base["components"], value, [&] { return here() + ": key \"components\""; });
        else p.base[key] = value;
    }
    if (!p.base.contains("name") || !p.base["name"].is_string()) fail(here, "object without a \"name\"");
    label = p.base["name"].get<std::string>();
    p.label = label;
    if (kind.empty()) return p;
    p.places = positions(kind, entry[kind], [&] { return here() + ": key " + inQuotes(kind); });
    // The base reads as the first copy, so what is wrong with every copy is reported for that one.
    p.base["name"] = p.nameOf(0);
    // Overwrites a position the template may carry; the check above refuses one only in the entry.
    // Counts are at least 1, so places[0] exists.
    p.base["position"] = json::array({p.places[0][0], p.places[0][1], p.places[0][2]});
    return p;
}

}  // namespace gold
