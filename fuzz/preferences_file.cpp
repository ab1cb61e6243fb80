// A preferences file: read whole or called damaged, never a crash or a wrapped value.
#include <stdexcept>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)gold::Preferences::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
    }
    return 0;
}
