/*
 * Looks up parts and clips by name, turns figure JSON into a checked Figure, and keeps loaded
 * figures for reuse. FigureLibrary::get screens the name and calls loadFigure, which parses the
 * text and hands it to parseFigure. The small helpers there each check one value and throw a
 * FigureError carrying the source and the key's path, so a Figure is returned whole or not at all.
 * Parts are read before clips and clips before locomotion, because each stage looks up names that
 * the stage before it stored.
 */
#include "engine/animation/Figure.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/JsonNumbers.h"

namespace gold {

// The pointer goes into the clips vector, so adding clips or destroying the figure invalidates it.
// Names match exactly, and null means no such clip.
const FigureClip* Figure::clip(const std::string& n) const {
    for (auto& c : clips)
        if (c.name == n) return &c;
    return nullptr;
}

// Returns a position in parts, or -1. During parsing it sees just the parts already pushed, which
// parseFigure uses to find duplicates and parents that come too late.
int Figure::partIndex(const std::string& n) const {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& key, const std::string& what) {
    throw FigureError(where + ": " + key + ": " + what);
}

// The returned reference points into j, so j must outlive it. The path is a prefix that already
// ends in a dot: "parts[2]." with key "mesh" reports "parts[2].mesh: missing".
const Json& need(const Json& j, const char* key, const std::string& where, const std::string& path) {
    if (!j.is_object() || !j.contains(key)) fail(where, path + key, "missing");
    return j.at(key);
}

std::string text(const Json& j, const char* key, const std::string& where, const std::string& path) {
    const Json& v = need(j, key, where, path);
    if (!v.is_string()) fail(where, path + key, "expected a text");
    return v.get<std::string>();
}

float number(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_number()) fail(where, key, "expected a number");
    auto f = jsonFloat(v);
    if (!f) fail(where, key, "number out of range (a float holds at most about 3.4e38)");
    return *f;
}

// Reads three numbers starting at index from, and the array must end right after them. With from =
// 1 a key [0.5, 10, 20, 30] needs size 4 and gives {10, 20, 30}, leaving the time to the caller.
Vec3 vec3(const Json& v, const std::string& where, const std::string& key, std::size_t from = 0) {
    if (!v.is_array() || v.size() != from + 3) fail(where, key, "expected " + std::to_string(from + 3) + " numbers");
    return {number(v[from], where, key), number(v[from + 1], where, key), number(v[from + 2], where, key)};
}

Color hexColor(const std::string& s, const std::string& where, const std::string& key) {
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        fail(where, key, "expected a colour like \"#rrggbb\"");
    };
    // The length is checked first, so the indexing below stays inside the string.
    if (s.size() != 7 || s[0] != '#') fail(where, key, "expected a colour like \"#rrggbb\"");
    // Joins two hex digits and scales them to 0..1. For "#ff8000", byte(1) is 255/255 = 1, byte(3)
    // is (8*16+0)/255, about 0.502, and byte(5) is 0. Alpha is fixed at 1.
    auto byte = [&](int i) { return static_cast<float>(digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f; };
    return {byte(1), byte(3), byte(5), 1};
}

// Shared by rotation and position tracks: make turns the three numbers after the time into the
// key's value. The result has at least one key, with times in non-decreasing order.
template <class Key, class Make>
std::vector<Key> keys(const Json& list, float length, const std::string& where, const std::string& key, Make make) {
    if (!list.is_array() || list.empty()) fail(where, key, "expected a list of keys [time, x, y, z]");
    std::vector<Key> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string k = key + "[" + std::to_string(i) + "]";
        if (!list[i].is_array() || list[i].size() != 4) fail(where, k, "expected [time, x, y, z]");
        float t = number(list[i][0], where, k);
        // The small tolerance lets a last key written with rounding pass, so a stored time can lie
        // up to 0.0001 s beyond the clip's length.
        if (t < 0 || t > length + 1e-4f) fail(where, k, "time outside the clip");
        // Equal times are allowed, so code that divides by the gap between two keys must expect a
        // gap of 0.
        if (!out.empty() && t < out.back().time) fail(where, k, "times must not go back");
        out.push_back({t, make(vec3(list[i], where, k, 1))});
    }
    return out;
}

}  // namespace

Figure parseFigure(const Json& j, const std::string& where) {
    Figure f;
    f.name = text(j, "figure", where, "");
    const Json& parts = need(j, "parts", where, "");
    if (!parts.is_array() || parts.empty()) fail(where, "parts", "expected a list of parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string p = "parts[" + std::to_string(i) + "].";
        const Json& pj = parts[i];
        FigurePart part;
        part.name = text(pj, "name", where, p);
        // Tracks and parents refer to parts by name, so a second part with the same name could
        // never be reached.
        if (f.partIndex(part.name) >= 0) fail(where, p + "name", "\"" + part.name + "\" appears twice");
        std::string parent = pj.contains("parent") ? text(pj, "parent", where, p) : std::string();
        if (!parent.empty()) {
            // The current part is not in f.parts yet, so naming itself or a later part fails here.
            // Every parent index is therefore lower than its child's, which rules out cycles and
            // lets FigureAnimation::build create the joints in one pass.
            part.parent = f.partIndex(parent);
            if (part.parent < 0) fail(where, p + "parent", "\"" + parent + "\" is not an earlier part");
        }
        part.mesh = text(pj, "mesh", where, p);
        part.pivot = vec3(need(pj, "pivot", where, p), where, p + "pivot");
        if (pj.contains("meshOffset")) part.meshOffset = vec3(pj["meshOffset"], where, p + "meshOffset");
        if (pj.contains("size")) part.size = vec3(pj["size"], where, p + "size");
        if (pj.contains("color")) part.color = hexColor(text(pj, "color", where, p), where, p + "color");
        f.parts.push_back(std::move(part));
    }

    const Json& clips = need(j, "clips", where, "");
    if (!clips.is_array()) fail(where, "clips", "expected a list of clips");
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string c = "clips[" + std::to_string(i) + "].";
        const Json& cj = clips[i];
        FigureClip clip;
        clip.name = text(cj, "name", where, c);
        if (f.clip(clip.name)) fail(where, c + "name", "\"" + clip.name + "\" appears twice");
        clip.length = number(need(cj, "length", where, c), where, c + "length");
        // Written as a negated comparison so that a NaN would be refused along with zero and
        // negative lengths.
        if (!(clip.length > 0)) fail(where, c + "length", "must be above 0");
        const std::string end = text(cj, "end", where, c);
        if (end == "loop") clip.end = ClipEnd::Loop;
        else if (end == "once") clip.end = ClipEnd::Once;
        else if (end == "hold") clip.end = ClipEnd::Hold;
        else fail(where, c + "end", "expected \"loop\", \"once\" or \"hold\"");
        const Json& tracks = need(cj, "tracks", where, c);
        if (!tracks.is_array()) fail(where, c + "tracks", "expected a list");
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string tk = c + "tracks[" + std::to_string(t) + "].";
            FigureTrack track;
            const std::string part = text(tracks[t], "part", where, tk);
            // The name is resolved to an index once, here. A track may leave out rotation,
            // position or both, and the missing list then stays empty.
            track.part = f.partIndex(part);
            if (track.part < 0) fail(where, tk + "part", "no part \"" + part + "\"");
            if (tracks[t].contains("rotation"))
                track.rotation = keys<RotationKey>(tracks[t]["rotation"], clip.length, where, tk + "rotation",
                                                   [](Vec3 e) { return Quat::euler(e); });
            if (tracks[t].contains("position"))
                track.position = keys<PositionKey>(tracks[t]["position"], clip.length, where, tk + "position",
                                                   [](Vec3 v) { return v; });
            clip.tracks.push_back(std::move(track));
        }
        f.clips.push_back(std::move(clip));
    }

    if (j.contains("locomotion")) {
        const Json& l = j["locomotion"];
        std::string* slots[] = {&f.idle, &f.walk, &f.run, &f.jump, &f.crouch};
        const char* names[] = {"idle", "walk", "run", "jump", "crouch"};
        for (int i = 0; i < 5; ++i) {
            // A slot that is not given keeps its empty name. One that is given must name a clip
            // read above, so this block has to follow the clips loop.
            if (!l.contains(names[i])) continue;
            *slots[i] = text(l, names[i], where, "locomotion.");
            if (!f.clip(*slots[i])) fail(where, std::string("locomotion.") + names[i], "no clip \"" + *slots[i] + "\"");
        }
    }
    return f;
}

Figure loadFigure(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw FigureError(file.string() + ": cannot be read");
    // With exceptions turned off, bad JSON comes back as a discarded value, which becomes a
    // FigureError below, the one type FigureLibrary::get catches.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) throw FigureError(file.string() + ": not valid JSON");
    return parseFigure(j, file.string());
}

// Both outcomes are remembered: a failed name gives the same text again without touching the disk,
// so a file repaired later is not picked up by this library. The returned pointer stays valid as
// long as the library, since nothing is removed from cache_.
const Figure* FigureLibrary::get(const std::string& name, std::string* error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    if (auto it = errors_.find(name); it != errors_.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    // A plain name only: a scene cannot reach files outside the figures folder.
    bool plain = !name.empty();
    // The cast matters because isalnum is undefined for negative char values. An empty name, "a/b"
    // and ".." are all refused.
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (!plain) {
        errors_[name] = "figure \"" + name + "\": not a figure name (letters, digits, _ and - only)";
        if (error) *error = errors_[name];
        return nullptr;
    }
    try {
        auto f = std::make_shared<Figure>(loadFigure(dir_ / (name + ".json")));
        return cache_.emplace(name, std::move(f)).first->second.get();
    } catch (const FigureError& e) {
        errors_[name] = e.what();
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace gold
