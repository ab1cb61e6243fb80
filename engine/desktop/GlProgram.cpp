/*
 * Builds a linked GL program from a vertex and a fragment body under one shared header, and owns
 * its id. The constructor compiles, links and then drops the shader objects; a failure throws with
 * the driver's log. An id of 0 means no program, which the destructor skips. The GL calls need a
 * current context.
 */
#include "engine/desktop/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <utility>

namespace gold {

namespace {
GLuint compile(GLenum kind, const char* header, const char* body, const std::string& what) {
    GLuint s = glCreateShader(kind);
    // The header comes first because #version has to precede the rest of the source.
    const char* parts[] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error("shader " + what + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
    }
    return s;
}
}  // namespace

GlProgram::GlProgram(const char* header, const char* vertex, const char* fragment, const std::string& what) {
    GLuint vs = compile(GL_VERTEX_SHADER, header, vertex, what);
    GLuint fs = compile(GL_FRAGMENT_SHADER, header, fragment, what);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL keeps an attached shader until its program is deleted, so this only gives up our hold on
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // A constructor that throws gets no destructor call, so the program is deleted here.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error("shader " + what + " (link): " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// The old program passes to o, whose destructor deletes it.
GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    std::swap(id_, o.id_);
    return *this;
}

void GlProgram::use() const { glUseProgram(id_); }

// GL answers -1 for a name that is not an active uniform.
int GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace gold
