// A reminders file: read whole or called damaged; what is read can be shown and saved.
#include <stdexcept>
#include <string>

#include "engine/services/DesktopNotifications.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto saved = gold::DesktopNotifications::Saved{};
        saved = gold::DesktopNotifications::parse(std::string(reinterpret_cast<const char*>(data), size));
        for (auto& e : saved.entries) (void)gold::localTimeText(e.fireTime + std::chrono::minutes(1260));
    } catch (const std::exception&) {
    }
    return 0;
}
