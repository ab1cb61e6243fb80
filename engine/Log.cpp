/*
 * Formats log lines and hands them to sinks. Log::write stamps a line that has no time yet, then
 * passes it to the sinks in turn; the console and file sinks both turn it into one escaped line of
 * text through formatLogLine. The file sink also counts the bytes it writes and moves a full file
 * aside.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

// A negative time means not stamped yet. Without a clock it stays negative, and formatLogLine then
// leaves the stamp out.
void Log::write(LogLine line) {
    if (line.time < 0 && clock_) line.time = clock_();
    for (auto& s : sinks_) s->write(line);
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) { std::erase(sinks_, sink); }

bool CaptureSink::contains(const std::string& text) const { return count(text) > 0; }
// Compares the whole text, so a line that merely contains it does not count.
std::size_t CaptureSink::count(const std::string& text) const {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // A sequence cut off by the end of the string is refused, which also keeps the reads below in
    // range.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
    if (n == 4 && c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
    if (n == 4 && c == 0xF4 && b(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
    return n;
}

// Keeps a message on one line of printable text. The backslash is doubled so that a written \n can
// be told from an escaped newline.
void appendEscaped(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\') out += "\\\\";
            else out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (std::size_t n = c >= 0x80 ? utf8Length(s, i) : 0) {
            out.append(s, i, n);
            i += n;
        } else {
            // Only one byte is used up, so the scan picks up again at the very next one; 0x1B
            // becomes \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        }
    }
}

class ConsoleSink : public LogSink {
public:
    void write(const LogLine& line) override {
        std::string s = formatLogLine(line) + "\n";
        std::FILE* out = line.level == LogLevel::Info ? stdout : stderr;
        std::fwrite(s.data(), 1, s.size(), out);
        std::fflush(out);
    }
};

class FileSink : public LogSink {
public:
    FileSink(std::string path, LogFilePolicy policy) : path_(std::move(path)), policy_(policy) { open(); }
    void write(const LogLine& line) override {
        // The lock covers the size check and the rotation as well as the write, as they share
        // written_ and out_.
        std::lock_guard lock(m_);
        std::string s = formatLogLine(line) + "\n";
        // A line longer than maxBytes still goes whole into an empty file, hence the written_ > 0
        // test. With maxBytes 100 and 90 written, a 20-byte line starts a new file and written_
        // becomes 20.
        if (written_ > 0 && written_ + s.size() > policy_.maxBytes) {
            out_.close();
            open();
        }
        out_ << s;
        out_.flush();
        written_ += s.size();
    }

private:
    // Also runs from the constructor, so with keep above 0 an earlier log moves to ".1" at
    // start-up.
    void open() {
        namespace fs = std::filesystem;
        std::error_code ec;
        auto numbered = [this](int n) { return fs::path(path_ + "." + std::to_string(n)); };
        fs::remove(numbered(policy_.keep), ec);
        // Counts down so that no file lands on one that has yet to move: with keep 3, ".3" is
        // deleted, ".2" becomes ".3", ".1" becomes ".2" and the current file ".1".
        for (int n = policy_.keep - 1; n >= 1; --n)
            if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
        if (policy_.keep > 0 && fs::exists(path_, ec)) fs::rename(path_, numbered(1), ec);
        out_.open(path_, std::ios::trunc | std::ios::binary);
        if (!out_) throw std::runtime_error("cannot open log file " + path_);
        written_ = 0;
    }

    std::string path_;
    LogFilePolicy policy_;
    std::mutex m_;
    std::ofstream out_;
    std::size_t written_ = 0;
};
}  // namespace

// An info line "hi" at 1.5 s with context "a" gives "    1.500 [info] hi  (a)".
std::string formatLogLine(const LogLine& l) {
    std::string s;
    if (l.time >= 0) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%9.3f ", l.time);
        s += stamp;
    }
    s += "[";
    s += toString(l.level);
    s += "] ";
    appendEscaped(s, l.text);
    if (!l.context.empty()) {
        s += "  (";
        appendEscaped(s, l.context);
        s += ")";
    }
    return s;
}

std::shared_ptr<LogSink> makeConsoleSink() { return std::make_shared<ConsoleSink>(); }
std::shared_ptr<LogSink> makeFileSink(const std::string& path, LogFilePolicy policy) {
    return std::make_shared<FileSink>(path, policy);
}

Log& logger() { return Engine::require().log(); }

}  // namespace gold
