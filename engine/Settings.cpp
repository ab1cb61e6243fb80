/*
 * Builds the game's settings as one TOML table in layers: the built-in text first, then added
 * defaults and files, with a later layer winning key by key. Text reaches the table through
 * loadText, which parses it and merges it under a rule set by defining_: while the flag is up new
 * keys may appear, otherwise an unknown key is an error. The getters look a dotted path up in the
 * merged table and answer with the caller's fallback when it is absent or of an unsuitable kind.
 * Defaults that add keys must therefore load before the files that set them.
 */
#include "platform/Settings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

#include "engine/DataFolder.h"
#include "engine/Engine.h"

namespace gold {

// This text is also the schema. A key written here may be set by a file, and the value's form
// fixes its kind: connect_timeout = 15 is a whole-number key, load_delay = 0.5 a float. A new
// setting has to be added here or through addDefaults, or files that name it are refused.
const char* Settings::defaultsText() {
    return R"toml(
[engine]
physics_step = 0.02
frame_rate = 60
seed = 20261223

# How the physics world steps; a level's WorldPhysics component can change all but threads.
[engine.physics]
# Passes of the contact solver per step: six hold a game's stacks and rests; Bullet's stock ten
# make the busiest step of a burst about a sixth dearer.
solver_passes = 6
# A dynamic body slower than these (m/s, rad/s) for sleep_after seconds falls asleep (Bullet's
# stock two seconds keep a landed burst solved long after it came to rest).
sleep_speed = 0.2
sleep_turn_speed = 0.2
sleep_after = 0.5
# Metres the broadphase pads a moving body's bounds by, so it need not refit them each step.
# Bullet's stock 0.05 is half a burst piece: pieces lying side by side would pair with all
# their neighbours and be tested against each of them every step.
bounds_padding = 0.01
# Threads sharing each step, the frame's own among them; 0 is the machine's cores, at most 4.
# Every count steps the same world to the same result.
threads = 0

[physics]
# Pairs of layers whose objects never touch, as "Layer/Layer" ("Particle/Particle": shatter
# pieces fall through one another and cost far less to simulate).
separate_layers = []
# Pairs of layers whose bodies, overlapping as they enter the world in the same step (the pieces
# of one burst), ignore each other until their bounds part, and collide from then on.
apart_at_birth = ["Particle/Particle"]
# Seconds after such bodies enter the world in which those that meet (a burst's pieces crossing
# paths as they fly apart) pass through each other too, until their bounds part. The pieces of a
# burst then cost a few contact tests each in their first steps, not thousands in all.
apart_at_birth_seconds = 0.1

[scenes]
# The game names its own scenes (its settings, read before any file).
build_list = []
start_screen = ""           # the title screen: the window offers its Options button there

[ids]
# Plain-text resources whose body is the identifier itself. A deployment sets the maker's HTTPS
# URLs here; the defaults are the files shipped with the game, so a fresh machine needs no
# network. {game_data} stands for the game's data folder.
app_url = "file://{game_data}/ids/app.txt"
interstitial_url = "file://{game_data}/ids/interstitial.txt"
rewarded_url = "file://{game_data}/ids/rewarded.txt"

[ads]
fallback_android_id = "4455661"
fallback_ios_id = "4455660"
fallback_test_mode = false

[privacy]
url = "file://{game_data}/legal/privacy.html"  # the page shipped with the game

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
max_body_bytes = 8192       # a longer answer is stopped and counts as failed
headless_answer_seconds = 0.3  # headless runs without --realtime: each answer lands this long after its request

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
shadow_size = 768

[ui]
font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

[assets]
folder = ""                 # empty: assets/ of this checkout (sounds/, pictures/)
)toml";
}

struct Settings::Impl {
    toml::table table;
};

Settings::Settings() : impl_(std::make_unique<Impl>()) {
    // The table starts empty, so without the flag the first built-in key would be refused as
    // unknown. It goes down again before any file can load.
    defining_ = true;
    loadText(defaultsText(), "built-in settings");
    defining_ = false;
}
// The destructor and the moves are defaulted here, where Impl is a complete type, because
// destroying the held object needs its definition. A moved-from Settings has no table and must not
// be read.
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

namespace {
std::string at(const std::string& source, const toml::node& n) {
    return source + ":" + std::to_string(n.source().begin.line);
}

// A float given for a whole-number key must be one; never cast an inf, nan or 1e300.
std::optional<std::int64_t> wholeValue(double d) {
    // The limit sits just under 2^63, about 9.22e18, because casting a double outside the
    // integer's range is undefined. So 15.0 gives 15, while 15.5 and 1e300 give nothing.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// Later files win key by key; tables merge. Every key must be one the built-in settings know,
// with a value of the same kind.
void merge(toml::table& into, const toml::table& from, const std::string& prefix, const std::string& source,
           bool defining) {
    for (auto& [k, v] : from) {
        // The full dotted name, such as ads.sim.fill, is carried down the recursion for the error
        // messages; the table itself is searched by the short key.
        std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        auto* existing = into.get(k.str());
        if (!existing && !defining) throw std::runtime_error(at(source, v) + ": unknown key " + key);
        // Tables on both sides are merged in place, so a file that sets only ads.sim.fill keeps
        // the other ads.sim keys. A table that is new while defining falls through and is inserted
        // whole.
        if (v.is_table() && existing && existing->is_table()) {
            merge(*existing->as_table(), *v.as_table(), key, source, defining);
            continue;
        }
        if (auto* f = v.as_floating_point()) {
            double d = f->get();
            if (!std::isfinite(d)) throw std::runtime_error(at(source, v) + ": key " + key + ": expected a finite number");
            // Floats must also fit single precision: 1e39 is a finite double but lies beyond the
            // float limit of about 3.4e38, so it is refused.
            if (std::fabs(d) > std::numeric_limits<float>::max())
                throw std::runtime_error(at(source, v) + ": key " + key + ": number out of range");
            // A whole-number key stays an integer: connect_timeout = 20.0 is stored as 20, and
            // 20.5 stops the load with an error.
            if (existing && existing->is_integer()) {
                auto w = wholeValue(d);
                if (!w) throw std::runtime_error(at(source, v) + ": key " + key + ": expected a whole number");
                into.insert_or_assign(k.str(), *w);
                continue;
            }
        }
        // The two number kinds may stand in for each other, so an integer for a float key passes.
        // Other mismatches, such as a string for a boolean or a plain value for a table, are
        // errors.
        if (existing && existing->type() != v.type() && !(existing->is_number() && v.is_number()))
            throw std::runtime_error(at(source, v) + ": key " + key + " has the wrong type");
        // Arrays are replaced whole, not joined: a file's fill_ids drops the list set before it.
        into.insert_or_assign(k.str(), v);
    }
}

const toml::node* lookup(const toml::table& t, const std::string& path) {
    // Follows a dotted path and gives null when a part of it is missing. The node belongs to the
    // table, which a later load replaces, so the pointer must not be kept.
    return t.at_path(path).node();
}
}  // namespace

// Adds one layer of settings. Syntax errors leave as runtime_error with source, line and column in
// the message, so callers handle one exception type for both bad syntax and bad keys.
void Settings::loadText(const std::string& text, const std::string& sourceName) {
    toml::table parsed;
    try {
        parsed = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << e.source().begin.line << ":" << e.source().begin.column << ": " << e.description();
        throw std::runtime_error(msg.str());
    }
    // A refused file changes nothing.
    toml::table merged = impl_->table;
    // merge can throw halfway through, after some keys are already in, which is why it works on a
    // copy that replaces the real table only once it has finished.
    merge(merged, parsed, "", sourceName, defining_);
    impl_->table = std::move(merged);
}

// Loads text that may introduce keys. The flag has to come down on the failing path too, or later
// files could add unknown keys unnoticed. Keys that already exist still have their kind checked.
void Settings::addDefaults(const std::string& text, const std::string& sourceName) {
    defining_ = true;
    try {
        loadText(text, sourceName);
    } catch (...) {
        defining_ = false;
        throw;
    }
    defining_ = false;
}

void Settings::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": settings file not found");
    std::stringstream ss;
    // An empty file puts nothing in the stream and sets its fail bit, but str() still gives an
    // empty text, which parses to an empty table and changes nothing.
    ss << in.rdbuf();
    loadText(ss.str(), file.string());
}

// True for a section as well as for a value: both ads.sim and ads.sim.fill are found.
bool Settings::has(const std::string& path) const { return lookup(impl_->table, path) != nullptr; }

namespace {
// The folder as a URL's path: every byte but the unreserved ones and "/" percent-encoded.
std::string urlPath(const std::filesystem::path& p) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that those above 127 give valid hex indices and a valid
    // isalnum argument. A space, 0x20, becomes %20, and the two bytes of an accented UTF-8 letter
    // become two such groups.
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

// The fallback is for a missing key or a value that is not a string; a string that is present but
// empty is returned as it is.
std::string Settings::getString(const std::string& path, const std::string& fallback) const {
    auto* n = lookup(impl_->table, path);
    if (!n || !n->is_string()) return fallback;
    std::string v = n->as_string()->get();
    static const std::string token = "{game_data}";
    // The folder is put in at reading time, in URL form, and only the first {game_data} in the
    // value is replaced. The table keeps the token.
    if (auto at = v.find(token); at != std::string::npos) v.replace(at, token.size(), urlPath(gameDataDir()));
    return v;
}
std::int64_t Settings::getInt(const std::string& path, std::int64_t fallback) const {
    auto* n = lookup(impl_->table, path);
    if (!n) return fallback;
    if (n->is_integer()) return n->as_integer()->get();
    // A float is accepted only when it is whole: 2.0 reads as 2, while 0.02 gives the fallback
    // instead of being cut to 0.
    if (n->is_floating_point()) return wholeValue(n->as_floating_point()->get()).value_or(fallback);
    return fallback;
}
double Settings::getDouble(const std::string& path, double fallback) const {
    auto* n = lookup(impl_->table, path);
    if (!n) return fallback;
    if (n->is_floating_point()) return n->as_floating_point()->get();
    // A float key may hold an integer, since merge lets volume = 1 through unchanged.
    if (n->is_integer()) return static_cast<double>(n->as_integer()->get());
    return fallback;
}
bool Settings::getBool(const std::string& path, bool fallback) const {
    auto* n = lookup(impl_->table, path);
    // Numbers are not read as truth values: a 1 here gives the fallback.
    return n && n->is_boolean() ? n->as_boolean()->get() : fallback;
}
// Keeps the array's order and skips elements that are not strings. A missing key and an empty list
// look the same to the caller.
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
