#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "engine/Engine.h"

namespace gold {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(const LogLine& line) {
    for (auto& s : sinks_) s->write(line);
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) { std::erase(sinks_, sink); }

bool CaptureSink::contains(const std::string& text) const { return count(text) > 0; }
std::size_t CaptureSink::count(const std::string& text) const {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

namespace {
std::string format(const LogLine& l) {
    std::string s = "[";
    s += toString(l.level);
    s += "] ";
    s += l.text;
    if (!l.context.empty()) s += "  (" + l.context + ")";
    return s;
}

class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(bool err) : out_(err ? stderr : stdout) {}
    void write(const LogLine& line) override {
        std::string s = format(line) + "\n";
        std::fwrite(s.data(), 1, s.size(), out_);
        std::fflush(out_);
    }

private:
    std::FILE* out_;
};

class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path) : out_(path, std::ios::app) {
        if (!out_) throw std::runtime_error("cannot open log file " + path);
    }
    void write(const LogLine& line) override {
        std::lock_guard lock(m_);
        out_ << format(line) << '\n';
        out_.flush();
    }

private:
    std::mutex m_;
    std::ofstream out_;
};
}  // namespace

std::shared_ptr<LogSink> makeConsoleSink(bool toStderr) { return std::make_shared<ConsoleSink>(toStderr); }
std::shared_ptr<LogSink> makeFileSink(const std::string& path) { return std::make_shared<FileSink>(path); }

Log& logger() { return Engine::require().log(); }

}  // namespace gold
