#pragma once
// The user's own folders as the desktop names them (the xdg-user-dirs rules).
#include <filesystem>
#include <string>

namespace gold {

// What `xdg-user-dir NAME` prints ("PICTURES", "DOCUMENTS", ...): the XDG_NAME_DIR line of
// user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else that variable of the environment.
// Empty when neither names a folder, or when it names the home folder itself (the folder is off).
std::filesystem::path xdgUserDir(const std::string& name);

// Where F12 writes: "Gold Road" in the pictures folder (else in ~/Pictures when that exists),
// else screenshots/ in the data folder.
std::filesystem::path screenshotFolder(const std::filesystem::path& dataDir);

}  // namespace gold
