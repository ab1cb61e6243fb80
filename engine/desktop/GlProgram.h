#pragma once
// Shader programs: compiled once at start, so the first frame does not stall.
#include <string>

namespace gold {

class GlProgram {
public:
    GlProgram() = default;
    // Throws std::runtime_error with the compiler's log, naming `what`.
    GlProgram(const char* header, const char* vertex, const char* fragment, const std::string& what);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned id() const { return id_; }
    void use() const;
    int uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

}  // namespace gold
