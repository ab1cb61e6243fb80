#pragma once
// The page's side of the device services and the storage.
#include <filesystem>
#include <string>

#include "platform/Device.h"

namespace gold {

// The browser's own online flag: a network it can reach, or none.
Reachability webReachability();

// A web page (http or https only) in a new tab; false when it is not one or the browser refused.
bool webOpenUrl(const std::string& url);

// Files under the storage folder live in the browser's IndexedDB: each replaced file is synced
// there, all changes since the last sync in one transaction.
void installWebStorage(const std::filesystem::path& folder);
// Every committed file has reached IndexedDB.
bool webStorageSynced();

}  // namespace gold
