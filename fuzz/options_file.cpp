// The desktop options file: taken with every value in range, or called damaged, never a crash.
#include <cmath>
#include <exception>
#include <string>

#include "engine/ui/DesktopOptions.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TomlWhitespace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (gold::fuzz::asksTheParsersFaultyWhitespaceTable(data, size)) return 0;
    try {
        gold::DesktopOptions o = gold::parseOptions(std::string(reinterpret_cast<const char*>(data), size), "settings.toml");
        for (float v : {o.musicVolume, o.soundVolume})
            if (!(v >= 0 && v <= 1)) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
