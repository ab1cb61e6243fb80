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
    double time = -1;     // seconds since the run began; below 0 before it did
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
    void write(LogLine line);
    // Where each line's time comes from (the engine's unscaled clock).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    void addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void clearSinks() { sinks_.clear(); }

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
    std::function<double()> clock_;
};

// Keeps every line in memory: tests and scenarios look lines up in it.
class CaptureSink : public LogSink {
public:
    void write(const LogLine& line) override { lines.push_back(line); }
    bool contains(const std::string& text) const;
    std::size_t count(const std::string& text) const;
    std::vector<LogLine> lines;
};

// Information to standard output, warnings and errors to standard error.
std::shared_ptr<LogSink> makeConsoleSink();

// The log file of a run. The files of earlier runs move up one ("goldroad.log.1" and so on)
// and the oldest goes, so at most `keep` earlier runs stay; a run that writes more than
// `maxBytes` moves on to a fresh file the same way. Throws std::runtime_error naming the path
// when the file can't be opened.
struct LogFilePolicy {
    int keep = 5;
    std::size_t maxBytes = 4u << 20;
};
std::shared_ptr<LogSink> makeFileSink(const std::string& path, LogFilePolicy policy = {});

// A line as the console and the log file show it: time, level, text. Control characters and
// bytes that are not UTF-8 are written as escapes, so no outside text can forge or garble lines.
std::string formatLogLine(const LogLine& line);

Log& logger();

}  // namespace gold
