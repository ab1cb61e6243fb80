#pragma once
// The page's side of the device services and the storage.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Device.h"

namespace gold {

// The browser's own online flag: a network it can reach, or none.
Reachability webReachability();

// A web page (http or https) in a new tab, or a page of the game's own files (`file`, read from
// the page's file system); false for any other kind of URL or a file that cannot be read.
bool webOpenUrl(const std::string& url, const std::optional<std::filesystem::path>& file);

// Files under the storage folder live in the browser's IndexedDB: each replaced file is synced
// there, all changes since the last sync in one transaction.
void installWebStorage(const std::filesystem::path& folder);
// Every committed file has reached IndexedDB.
bool webStorageSynced();

}  // namespace gold
