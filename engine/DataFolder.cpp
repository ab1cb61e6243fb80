#include "engine/DataFolder.h"

#include "engine/AtomicFile.h"

#include <signal.h>
#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace gold {

namespace fs = std::filesystem;

DataDirChoice chooseDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return {fs::path(xdg) / "goldroad", {}};
    if (const char* home = std::getenv("HOME"); home && *home) return {fs::path(home) / ".local" / "share" / "goldroad", {}};
    // Never the working folder: a run from a checkout or from / would leave files there.
    fs::path dir = fs::temp_directory_path() / ("goldroad-" + std::to_string(::getuid()));
    return {dir, "neither XDG_DATA_HOME nor HOME is set; keeping preferences and the log in " + dir.string() +
                     " (give --data-dir to choose)"};
}

fs::path defaultDataDir() { return chooseDataDir().dir; }

fs::path gameDataDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = (exe.parent_path() / GOLDROAD_DATA_FROM_BIN).lexically_normal();
        if (fs::is_directory(installed / "scenes", ec)) return installed;
    }
    return GOLDROAD_SOURCE_DIR;
}

fs::path defaultScenesDir() {
    if (const char* dir = std::getenv("GOLDROAD_SCENES"); dir && *dir) return dir;
    return gameDataDir() / "scenes";
}

namespace {
// The files a run of the game saves through writeFileAtomically in its data folder.
constexpr const char* kSavedFiles[] = {"prefs.json", "reminders.json"};
}  // namespace

DataFolder DataFolder::open(const fs::path& dir, int (*takeLock)(int, int)) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        throw std::runtime_error("data folder " + dir.string() + " is not a folder");
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
    DataFolder f;
    f.path_ = dir;
    // Opening the lock file for writing is also the check that the folder takes writes.
    fs::path lock = dir / "goldroad.lock";
    f.fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f.fd_ < 0) throw std::runtime_error("data folder " + dir.string() + " is not writable: " + std::strerror(errno));
    const int locked = (takeLock ? takeLock : ::flock)(f.fd_, LOCK_EX | LOCK_NB);
    const int why = errno;
    // Only "would block" means another copy; a file system that takes no locks (ENOLCK and the
    // like, on some network and FUSE mounts) leaves the one copy there usually is to save.
    if (locked == 0 || why != EWOULDBLOCK) {
        if (locked != 0)
            f.note_ = "the data folder " + dir.string() + " cannot be locked (" + std::strerror(why) +
                      "); saving anyway: a second copy of the game started now could overwrite this one's saves";
        f.owned_ = true;
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(f.fd_, 0) != 0 || ::pwrite(f.fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            throw std::runtime_error("data folder " + dir.string() + " is not writable: " + std::strerror(errno));
        for (const char* name : kSavedFiles) removeLeftoverTemporaries(dir / name);
        return f;
    }
    char buf[32] = {};
    ssize_t n = ::pread(f.fd_, buf, sizeof buf - 1, 0);
    for (ssize_t i = 0; i < n && i < 10 && buf[i] >= '0' && buf[i] <= '9'; ++i) f.holder_ += buf[i];
    // A process id left by a copy that has gone names nobody.
    if (!f.holder_.empty()) {
        long pid = std::strtol(f.holder_.c_str(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) f.holder_.clear();
    }
    return f;
}

DataFolder::DataFolder(DataFolder&& o) noexcept
    : path_(std::move(o.path_)), fd_(o.fd_), owned_(o.owned_), holder_(std::move(o.holder_)) {
    o.fd_ = -1;
}

DataFolder& DataFolder::operator=(DataFolder&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(o.path_);
        fd_ = o.fd_;
        owned_ = o.owned_;
        holder_ = std::move(o.holder_);
        o.fd_ = -1;
    }
    return *this;
}

DataFolder::~DataFolder() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace gold
