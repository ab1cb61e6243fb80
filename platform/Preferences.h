#pragma once
// Integer preferences by text key, kept between runs.
#include <filesystem>
#include <map>
#include <string>

namespace gold {

class Preferences {
public:
    // An empty path keeps everything in memory; without `save` the file is read, never written.
    explicit Preferences(std::filesystem::path file = {}, bool save = true);

    int getInt(const std::string& key, int absent = 0) const;
    void setInt(const std::string& key, int value);  // written through at once
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key);
    const std::filesystem::path& file() const { return file_; }

    // Reads a preferences file's text; throws naming what is wrong when it is damaged.
    static std::map<std::string, int> parse(const std::string& text);

private:
    void load();
    void save() const;
    std::filesystem::path file_;
    bool save_ = true;
    std::map<std::string, int> values_;
};

Preferences& prefs();

}  // namespace gold
