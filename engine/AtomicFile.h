#pragma once
#include <filesystem>
#include <string>

namespace gold {

// Replaces the file's contents through a flushed temporary file and a rename, so a crash leaves
// either the old file or the new one. Creates the folder. False (nothing replaced) on failure.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text);

// Moves a damaged file aside as "<name>.damaged-<seconds since 1970>", never over an earlier
// one, and returns where it went.
std::filesystem::path keepDamagedFile(const std::filesystem::path& file);

}  // namespace gold
