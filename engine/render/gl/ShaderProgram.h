#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/gl/ShaderSource.h"

namespace engine::gl {

/// One linked GL program built from a ShaderSource for the current context's dialect.
/// Needs a current context; uniform locations are looked up once and cached.
class ShaderProgram {
public:
    /// Compiles and links; throws std::runtime_error with the driver's log on failure.
    ShaderProgram(const ShaderSource& source, bool gles, const char* debugName);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned int id() const { return program_; }
    void Use() const;
    /// -1 when the program has no such active uniform (setting it is then a no-op in GL).
    int Uniform(const char* name);

private:
    unsigned int program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine::gl
