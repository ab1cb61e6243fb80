#include "platform/Application.h"

#include <spawn.h>
#include <cctype>
#include <cstring>
#include <sys/wait.h>

#include "engine/Engine.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebDevice.h"
#endif

extern char** environ;

namespace gold {

std::optional<std::filesystem::path> fileOfUrl(const std::string& url) {
    const std::string scheme = "file://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string path;
    for (std::size_t i = scheme.size(); i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return std::filesystem::path(path);
}

bool HeadlessApplication::openUrl(const std::string& url) {
    openedUrls.push_back(url);
    logger().info("Opening URL " + url);
    // Openers started earlier have long returned; do not leave them as zombies.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const auto file = fileOfUrl(url);
    const std::string where = file ? file->string() : url;
    if (!useDesktopOpener) {
        if (file) logger().info("The page is the file " + where);
        return true;
    }
#ifdef __EMSCRIPTEN__
    if (!webOpenUrl(url, file)) {
        logger().warning("the browser did not open " + where);
        return false;
    }
    return true;
#else
    // The URL goes to the opener as one argument; no shell ever sees it.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // posix_spawnp returns its error code, hence strerror(rc). Zero means only that the opener was
    // started; its own exit status is not looked at.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        logger().warning("could not start xdg-open (" + std::string(std::strerror(rc)) + "); open " + where + " yourself");
        return false;
    }
    return true;
#endif
}

Application& app() { return Engine::require().application(); }

}  // namespace gold
