/*
 * Replaces a file's contents whole: the text goes to a temporary in the same folder, is synced,
 * and is then renamed over the target, so a reader finds either the old contents or the new.
 * Failures are counted under a mutex with the latest message kept. The hook, if set, receives the
 * path once a write or the move of a damaged file has succeeded.
 */
#include "engine/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace gold {

namespace fs = std::filesystem;

namespace {
std::mutex g_failureMutex;
std::size_t g_failures = 0;
std::string g_lastFailure;
void (*g_committed)(const fs::path&) = nullptr;

bool failed(const fs::path& file, const std::string& why) {
    std::lock_guard lock(g_failureMutex);
    ++g_failures;
    g_lastFailure = "cannot write " + file.string() + ": " + why;
    return false;
}
}  // namespace

void setFileCommittedHook(void (*hook)(const fs::path&)) { g_committed = hook; }

bool reportWriteFailure(const fs::path& file, const std::string& why) { return failed(file, why); }

std::size_t writeFailures() {
    std::lock_guard lock(g_failureMutex);
    return g_failures;
}

std::string lastWriteFailure() {
    std::lock_guard lock(g_failureMutex);
    return g_lastFailure;
}

bool writeFileAtomically(const fs::path& file, const std::string& text) {
    std::error_code ec;
    // An error here is not checked: if the folder is unusable, mkostemp fails next and that is
    // reported.
    fs::create_directories(file.parent_path(), ec);
    // mkstemp gives each write its own name: another copy of the game writing the same file
    // never truncates or renames this one.
    std::string tmp = file.string() + ".tmp-XXXXXX";
    // Fills in the X's inside tmp itself, so the rename and the cleanup below use the real name.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return failed(file, std::strerror(errno));
    ::fchmod(fd, 0644);
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    // write may take only part of the text: of 10000 bytes it may accept 4096, leaving 5904 for
    // the next pass. Empty text skips the loop and gives an empty file.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // The reason is copied now because later calls can overwrite errno.
    std::string why = ok ? "" : std::strerror(errno);
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    ::close(fd);
    if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return failed(file, why);
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (g_committed) g_committed(file);
    return true;
}

std::size_t removeLeftoverTemporaries(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    std::size_t removed = 0;
    std::error_code ec;
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters, and nothing else of the folder.
        if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
        // Errors on one entry get their own codes, since the loop stops as soon as ec is set.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

fs::path keepDamagedFile(const fs::path& file) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    // rename would replace an existing file, so a second call within the same second takes a
    // suffix: .damaged-100, then .damaged-100-1.
    for (int n = 1; fs::exists(aside); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (!ec && g_committed) g_committed(aside);
    return aside;
}

}  // namespace gold
