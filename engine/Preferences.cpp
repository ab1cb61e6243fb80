#include "platform/Preferences.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace gold {

namespace fs = std::filesystem;

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    if (!file_.empty()) load();
}

int Preferences::getInt(const std::string& key, int absent) const {
    auto it = values_.find(key);
    return it == values_.end() ? absent : it->second;
}

void Preferences::setInt(const std::string& key, int value) {
    values_[key] = value;
    save();
}

void Preferences::deleteKey(const std::string& key) {
    if (values_.erase(key)) save();
}

void Preferences::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string problem;
    try {
        auto doc = nlohmann::json::parse(ss.str());
        if (!doc.is_object()) throw std::runtime_error("not a { } table");
        std::map<std::string, int> read;
        for (auto& [k, v] : doc.items()) {
            if (!v.is_number_integer()) throw std::runtime_error("value of \"" + k + "\" is not a whole number");
            read[k] = v.get<int>();
        }
        values_ = std::move(read);
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Keep the damaged file for a look later; never overwrite it.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    fs::rename(file_, aside, ec);
    logger().warning("preferences file " + file_.string() + " is damaged (" + problem + "); kept as " + aside.string() +
                     ", starting with empty preferences");
}

void Preferences::save() const {
    if (file_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string text = doc.dump(2) + "\n";
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    // Temp file, flushed to disk, then renamed over the old one: a crash leaves one or the other.
    fs::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logger().error("cannot write preferences file " + tmp.string());
        return;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), file_.c_str()) != 0) {
        logger().error("cannot write preferences file " + file_.string());
        fs::remove(tmp, ec);
    }
}

}  // namespace gold
