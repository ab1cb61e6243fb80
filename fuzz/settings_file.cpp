// A settings file: refused with a message or taken, never a crash.
#include <stdexcept>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "fuzz/TomlWhitespace.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (gold::fuzz::asksTheParsersFaultyWhitespaceTable(data, size)) return 0;
    gold::Settings s;
    try {
        s.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.toml");
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Whatever was taken reads back through every getter without surprises.
    for (const char* key : {"engine.physics_step", "engine.frame_rate", "engine.seed", "web.timeout", "web.max_body_bytes",
                            "web.headless_answer_seconds", "ads.sim.load_delay", "ids.app_url"}) {
        (void)s.getInt(key);
        (void)s.getDouble(key);
        (void)s.getString(key);
    }
    (void)s.getStrings("scenes.build_list");
    return 0;
}
