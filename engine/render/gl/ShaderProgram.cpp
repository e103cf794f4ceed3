/*
 * Compiles a vertex and a fragment shader, links them into a GL program and caches its uniform
 * locations. Failures are thrown with the driver's log, after the GL objects made so far have been
 * deleted.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace engine::gl {

namespace {

// GLSL wants the version line first, so Compile passes a prelude ahead of the body, and the body
// must not carry its own.
constexpr const char* kCorePrelude = "#version 330 core\n";
constexpr const char* kEsPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

GLuint Compile(GLenum stage, const char* body, bool gles, const char* debugName) {
    GLuint shader = glCreateShader(stage);
    const char* parts[2] = {gles ? kEsPrelude : kCorePrelude, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte even when the driver reports no log; c_str() below then ends the text at
    // the first null.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + debugName + "' (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") failed to compile: " + log.c_str());
}

}  // namespace

ShaderProgram::ShaderProgram(const ShaderSource& source, bool gles, const char* debugName) {
    GLuint vs = Compile(GL_VERTEX_SHADER, source.vertex, gles, debugName);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, source.fragment, gles, debugName);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // deleted here.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // While attached, the shaders are only marked for deletion; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        // Deleted by hand for the same reason: ~ShaderProgram will not run after this throw.
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("shader '") + debugName +
                                 "' failed to link: " + log.c_str());
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end())
        return it->second;
    int location = glGetUniformLocation(program_, name);
    // A location of -1 is stored too, so a missing uniform is asked for only once.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace engine::gl
