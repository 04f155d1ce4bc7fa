/*
 * Turns GLSL source text into a linked GL program and feeds its uniforms. Build compiles both
 * stages through Compile, links them and keeps the result in _id; the Set overloads find their
 * uniform through Location, which remembers lookups in _locations. glUniform calls act on the
 * program in use, so Use has to come before Set.
 */
#include "platform/render/gl/shader.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

// Returns 0 on failure, with the driver's message in log and the shader object already deleted; on
// success the caller owns the shader and log is untouched.
GLuint Compile(GLenum stage, const char* source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    // GL joins the strings in order, so the header's version line precedes the stage's own code.
    const char* sources[] = {kShaderHeader, source};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator; if it is 0, one zero byte still makes text a
    // valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Program::~Program() {
    // The GL context has to be current still when a built program is destroyed.
    if (_id) glDeleteProgram(_id);
}

bool Program::Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource.c_str(), log);
    if (!vs) {
        error = name + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource.c_str(), log);
    if (!fs) {
        glDeleteShader(vs);
        error = name + " fragment shader: " + log;
        return false;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // Detached, the stages are freed now with what the compiler kept of them (some MB over
    // all programs when the driver has no cache of them), not with the program.
    glDetachShader(_id, vs);
    glDetachShader(_id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(_id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(_id, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = name + " link: " + text.data();
        glDeleteProgram(_id);
        // Zero again, so the destructor does not delete the failed program a second time.
        _id = 0;
        return false;
    }
    return true;
}

GLint Program::Location(const char* name) {
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    GLint location = glGetUniformLocation(_id, name);
    // A missing uniform's -1 is cached too, so the driver is asked once per name; glUniform calls
    // ignore -1.
    _locations.emplace(name, location);
    return location;
}

void Program::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void Program::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void Program::Set(const char* name, const Vec2& value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void Program::Set(const char* name, const Vec3& value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void Program::Set(const char* name, const Vec4& value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
void Program::Set(const char* name, const Mat4& value) {
    // No transpose: glm stores matrices column by column, as GL reads them.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl
