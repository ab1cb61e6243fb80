#include "platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/Engine.h"

extern char** environ;

namespace gold {

bool HeadlessApplication::openUrl(const std::string& url) {
    openedUrls.push_back(url);
    logger().info("Opening URL " + url);
    if (!useDesktopOpener) return true;
    // The URL goes to the opener as one argument; no shell ever sees it.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        logger().warning("could not start xdg-open to open " + url);
        return false;
    }
    return true;
}

Application& app() { return Engine::require().application(); }

}  // namespace gold
