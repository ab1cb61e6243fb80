#include "platform/Settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

#include "engine/Engine.h"

namespace gold {

const char* Settings::defaultsText() {
    return R"toml(
[engine]
physics_step = 0.02
frame_rate = 60
seed = 20261223

[physics]
# Pairs of layers whose objects never touch, as "Layer/Layer" ("Particle/Particle": shatter
# pieces fall through one another and cost far less to simulate).
separate_layers = []

[scenes]
# Index 0 must be the consent screen.
build_list = ["Openloading", "StartSceneAccueil", "DescScene", "FirstSceneSplash", "FirstScene",
              "Transaction", "SeconSceneSplash", "SecondScene"]

[ids]
# Plain-text resources on the maker's web server; the body is the identifier itself.
app_url = "https://ids.goldroad.example/ads/app.txt"
interstitial_url = "https://ids.goldroad.example/ads/interstitial.txt"
rewarded_url = "https://ids.goldroad.example/ads/rewarded.txt"

[ads]
fallback_android_id = "4455661"
fallback_ios_id = "4455660"
fallback_test_mode = false

[privacy]
url = "https://goldroad.example/privacy-policy"

# The simulated primary ad network of desktop and headless runs.
[ads.sim]
fill = true                 # for identifiers named in neither list; an empty identifier never fills
fill_ids = []
no_fill_ids = []
load_delay = 0.5            # seconds from a request to loaded or failed
view_seconds = 2.0          # seconds the viewer spends on an ad
viewer = "watched"          # "watched" to the end, "closed" early (no reward), "manual"

# The simulated fallback ad network.
[ads.fallback_sim]
supported = true
init_delay = 1.0            # seconds from initialise to initialised
fill = true                 # whether placements become ready
ready_delay = 1.0           # seconds from initialised, or the end of a show, to ready
placements = ["video", "rewardedVideo"]
default_placement = "video"
view_seconds = 2.0
manual = false              # a show stays until closed from outside
result = "finished"         # "finished", "skipped" or "failed"

[device]
reachability = "auto"       # "auto" (the desktop's interfaces), "none", "carrier", "lan"
review_request = "no_error" # "no_error", "error_requesting", "error_launching"
notifications_report_status = true

[web]
ca_file = ""                # empty: the system's trusted certificates
connect_timeout = 15
timeout = 60

[window]
width = 1280
height = 720
fullscreen = false
vsync = true

[audio]
enabled = true
volume = 1.0

# The desktop build's look; the player's own options live in the user's config folder.
[render]
fog_start = 80
fog_end = 300
shadow_size = 1024

[ui]
font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

[assets]
folder = ""                 # empty: assets/ of this checkout (sounds/, pictures/)
)toml";
}

struct Settings::Impl {
    toml::table table;
};

Settings::Settings() : impl_(std::make_unique<Impl>()) { loadText(defaultsText(), "built-in settings"); }
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

namespace {
// Later files win key by key; tables merge.
void merge(toml::table& into, const toml::table& from, const std::string& prefix, const std::string& source) {
    for (auto& [k, v] : from) {
        std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        auto* existing = into.get(k.str());
        if (v.is_table() && existing && existing->is_table()) {
            merge(*existing->as_table(), *v.as_table(), key, source);
            continue;
        }
        if (existing && existing->type() != v.type() &&
            !(existing->is_number() && v.is_number()))
            throw std::runtime_error(source + ": key " + key + " has the wrong type");
        into.insert_or_assign(k.str(), v);
    }
}

const toml::node* lookup(const toml::table& t, const std::string& path) {
    return t.at_path(path).node();
}
}  // namespace

void Settings::loadText(const std::string& text, const std::string& sourceName) {
    toml::table parsed;
    try {
        parsed = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << e.source().begin.line << ":" << e.source().begin.column << ": " << e.description();
        throw std::runtime_error(msg.str());
    }
    merge(impl_->table, parsed, "", sourceName);
}

void Settings::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": settings file not found");
    std::stringstream ss;
    ss << in.rdbuf();
    loadText(ss.str(), file.string());
}

bool Settings::has(const std::string& path) const { return lookup(impl_->table, path) != nullptr; }

std::string Settings::getString(const std::string& path, const std::string& fallback) const {
    auto* n = lookup(impl_->table, path);
    return n && n->is_string() ? n->as_string()->get() : fallback;
}
std::int64_t Settings::getInt(const std::string& path, std::int64_t fallback) const {
    auto* n = lookup(impl_->table, path);
    if (!n) return fallback;
    if (n->is_integer()) return n->as_integer()->get();
    if (n->is_floating_point()) return static_cast<std::int64_t>(n->as_floating_point()->get());
    return fallback;
}
double Settings::getDouble(const std::string& path, double fallback) const {
    auto* n = lookup(impl_->table, path);
    if (!n) return fallback;
    if (n->is_floating_point()) return n->as_floating_point()->get();
    if (n->is_integer()) return static_cast<double>(n->as_integer()->get());
    return fallback;
}
bool Settings::getBool(const std::string& path, bool fallback) const {
    auto* n = lookup(impl_->table, path);
    return n && n->is_boolean() ? n->as_boolean()->get() : fallback;
}
std::vector<std::string> Settings::getStrings(const std::string& path) const {
    std::vector<std::string> out;
    auto* n = lookup(impl_->table, path);
    if (!n || !n->is_array()) return out;
    for (auto& e : *n->as_array())
        if (e.is_string()) out.push_back(e.as_string()->get());
    return out;
}

Settings& settings() { return Engine::require().settings(); }

}  // namespace gold
