#pragma once
// The game's log: information, warning and error lines with the game's own texts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gold {

enum class LogLevel { Info, Warning, Error };
const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    std::string context;  // name of the object it concerns, when any
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

class Log {
public:
    void info(const std::string& text, const std::string& context = {}) { write({LogLevel::Info, text, context}); }
    void warning(const std::string& text, const std::string& context = {}) { write({LogLevel::Warning, text, context}); }
    void error(const std::string& text, const std::string& context = {}) { write({LogLevel::Error, text, context}); }
    void write(const LogLine& line);

    void addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void clearSinks() { sinks_.clear(); }

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Keeps every line in memory: tests and scenarios look lines up in it.
class CaptureSink : public LogSink {
public:
    void write(const LogLine& line) override { lines.push_back(line); }
    bool contains(const std::string& text) const;
    std::size_t count(const std::string& text) const;
    std::vector<LogLine> lines;
};

std::shared_ptr<LogSink> makeConsoleSink(bool toStderr = false);
// Appends to the file; throws std::runtime_error naming the path when it can't be opened.
std::shared_ptr<LogSink> makeFileSink(const std::string& path);

Log& logger();

}  // namespace gold
