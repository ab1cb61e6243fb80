// A figure file: read into parts and clips that hold together, or refused with a message naming
// the file and the key, never a crash.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Figure.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As loadFigure reads a file.
    auto j = nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (j.is_discarded()) return 0;
    try {
        gold::Figure f = gold::parseFigure(j, "fuzz.json");
        for (auto& p : f.parts)
            if (p.parent >= static_cast<int>(f.parts.size())) __builtin_trap();
        for (auto& c : f.clips)
            for (auto& t : c.tracks)
                if (t.part < 0 || t.part >= static_cast<int>(f.parts.size())) __builtin_trap();
    } catch (const gold::FigureError&) {
    }
    return 0;
}
