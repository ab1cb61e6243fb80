#pragma once
#include <filesystem>
#include <string>

namespace gold {

// Replaces the file's contents through a flushed temporary file of its own and a rename, so a
// crash leaves either the old file or the new one, and two writers never share a temporary file.
// Creates the folder. False (nothing replaced) on failure, which is also counted below.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text);

// Called after each file this process replaced (or moved aside) is in place: a storage that keeps
// the files elsewhere, like the browser's, persists them from there. Null: nothing is called.
void setFileCommittedHook(void (*hook)(const std::filesystem::path& file));

// Removes the temporary files a killed `writeFileAtomically` of `file` left beside it
// ("<name>.tmp-XXXXXX"). Only for the copy of the game that owns the folder. Returns how many.
std::size_t removeLeftoverTemporaries(const std::filesystem::path& file);

// Failed writes so far in this process, and what the last one was: a run that needs its files
// saved (a scenario) checks these.
std::size_t writeFailures();
// Counts a save that could not be made for another reason (`why`); returns false.
bool reportWriteFailure(const std::filesystem::path& file, const std::string& why);
std::string lastWriteFailure();

// Moves a damaged file aside as "<name>.damaged-<seconds since 1970>", never over an earlier
// one, and returns where it went.
std::filesystem::path keepDamagedFile(const std::filesystem::path& file);

}  // namespace gold
