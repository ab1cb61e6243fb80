#include "platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/Engine.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebDevice.h"
#endif

extern char** environ;

namespace gold {

bool HeadlessApplication::openUrl(const std::string& url) {
    openedUrls.push_back(url);
    logger().info("Opening URL " + url);
    if (!useDesktopOpener) return true;
#ifdef __EMSCRIPTEN__
    if (!webOpenUrl(url)) {
        logger().warning("the browser did not open " + url);
        return false;
    }
    return true;
#else
    // The URL goes to the opener as one argument; no shell ever sees it.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        logger().warning("could not start xdg-open to open " + url);
        return false;
    }
    return true;
#endif
}

Application& app() { return Engine::require().application(); }

}  // namespace gold
