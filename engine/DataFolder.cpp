#include "engine/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace gold {

namespace fs = std::filesystem;

DataFolder DataFolder::open(const fs::path& dir) {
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
    if (::flock(f.fd_, LOCK_EX | LOCK_NB) == 0) {
        f.owned_ = true;
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(f.fd_, 0) != 0 || ::pwrite(f.fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            throw std::runtime_error("data folder " + dir.string() + " is not writable: " + std::strerror(errno));
        return f;
    }
    char buf[32] = {};
    ssize_t n = ::pread(f.fd_, buf, sizeof buf - 1, 0);
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) f.holder_ += buf[i];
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
