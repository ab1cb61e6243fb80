#include "engine/web/WebDevice.h"

#include <emscripten.h>

#include <string>

#include "engine/AtomicFile.h"

namespace gold {

namespace {
std::filesystem::path g_folder;
unsigned g_committed = 0;
unsigned g_synced = 0;

EM_JS(void, web_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// A page of the game's own: shown from a copy of its bytes, as HTML or plain text.
EM_JS(void, web_open_file, (const char* path), {
    const name = UTF8ToString(path);
    const bytes = FS.readFile(name);
    const type = /[.]html?$/i.test(name) ? "text/html" : "text/plain";
    window.open(URL.createObjectURL(new Blob([bytes], {type: type})), "_blank", "noopener");
});

EM_JS(int, web_online, (), { return navigator.onLine ? 1 : 0; });

// One sync at a time; a commit during a sync runs another after it, so the last state always
// lands. The page's pre-run loaded the folder from IndexedDB before the game started.
EM_JS(void, web_sync, (unsigned generation), {
    const s = Module.goldStorage;
    s.wanted = generation;
    if (s.busy) return;
    const run = () => {
        s.busy = true;
        const target = s.wanted;
        FS.syncfs(false, (err) => {
            s.busy = false;
            if (err) console.error("storage: sync to IndexedDB failed: " + err);
            else _gold_web_storage_synced(target);
            if (s.wanted !== target) run();
        });
    };
    run();
});

void committed(const std::filesystem::path& file) {
    auto rel = file.lexically_relative(g_folder);
    if (rel.empty() || *rel.begin() == "..") return;
    web_sync(++g_committed);
}
}  // namespace

Reachability webReachability() { return web_online() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable; }

bool webOpenUrl(const std::string& url, const std::optional<std::filesystem::path>& file) {
    if (file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*file, ec)) return false;
        web_open_file(file->c_str());
        return true;
    }
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    web_open(url.c_str());
    return true;  // a tab opened with noopener gives back no handle to look at
}

void installWebStorage(const std::filesystem::path& folder) {
    g_folder = folder;
    setFileCommittedHook(&committed);
}

bool webStorageSynced() { return g_synced == g_committed; }

}  // namespace gold

extern "C" EMSCRIPTEN_KEEPALIVE void gold_web_storage_synced(unsigned generation) {
    if (generation > gold::g_synced) gold::g_synced = generation;
}
