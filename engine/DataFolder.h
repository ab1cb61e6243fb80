#pragma once
// The folder a run keeps its preferences, reminders and log in: checked before the game starts
// and locked, so two copies of the game never write the same files.
#include <filesystem>
#include <string>

namespace gold {

// Where the game keeps preferences and logs when no folder is given, and what the user should
// be told about the choice (empty when nothing).
struct DataDirChoice {
    std::filesystem::path dir;
    std::string note;
};
DataDirChoice chooseDataDir();
std::filesystem::path defaultDataDir();
// The game's own read-only files: scenes/ and ids/. An installed game finds them beside its
// binary (PREFIX/share/goldroad for PREFIX/bin/goldroad), a build in the checkout.
std::filesystem::path gameDataDir();
std::filesystem::path defaultScenesDir();

class DataFolder {
public:
    // Creates the folder when needed and takes its lock. Throws std::runtime_error with a
    // message naming the folder when it is not a folder or cannot be written. When another
    // copy holds the lock, the result is not `owned()`: that run must save nothing. A folder
    // whose file system takes no locks is owned, with a `note()` to log once. The owner removes
    // the temporary files killed saves left. `lock` stands in for flock(2) in tests.
    static DataFolder open(const std::filesystem::path& dir, int (*lock)(int, int) = nullptr);

    DataFolder() = default;
    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&& other) noexcept;
    ~DataFolder();

    const std::filesystem::path& path() const { return path_; }
    bool owned() const { return fd_ >= 0 && owned_; }
    // The process id the other copy wrote into the lock file, when it is not ours and that
    // process is alive.
    const std::string& holder() const { return holder_; }
    // What the run should be told about the folder once (it could not be locked), else empty.
    const std::string& note() const { return note_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool owned_ = false;
    std::string holder_;
    std::string note_;
};

}  // namespace gold
