#pragma once
// A linked GL program with cached uniform locations.
#include <string>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/gl/gl_compat.h"

namespace engine::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles both stages (kShaderHeader prepended) and links them; on failure `error` holds
    // the driver's log.
    bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
               std::string& error);
    void Use() const { glUseProgram(_id); }
    GLuint id() const { return _id; }

    // Unknown names (the driver drops unused uniforms) are silently ignored.
    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, const Vec2& value);
    void Set(const char* name, const Vec3& value);
    void Set(const char* name, const Vec4& value);
    void Set(const char* name, const Mat4& value);

private:
    GLint Location(const char* name);

    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

}  // namespace engine::gl
