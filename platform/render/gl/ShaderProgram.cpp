/*
 * Compiles two shader stages, links them and owns the resulting GL program, with 0 standing for a
 * program that failed or was moved from. The setters look the uniform up by name on each call and
 * write to the program currently in use, so Use() has to come before Set().
 */
#include "platform/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/core/Log.h"

namespace cf::gl {
namespace {

// Returns 0 after logging a failure, with the shader object already deleted, so the caller deletes
// only what it receives. A log longer than the buffer is cut short.
GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("shader '", name, "' does not compile: ", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages have been compiled by now, so errors in both are logged in one run.
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program_, sizeof log, nullptr, log);
            Log::Error("shader '", name, "' does not link: ", log);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // The linked program no longer needs the shader objects. One that is still attached is only
    // marked here and goes when the program is deleted.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
}

ShaderProgram::~ShaderProgram() {
    if (program_)
        glDeleteProgram(program_);
}

// The source is left with 0, so its destructor does not delete the program that moved here.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Without this test a self-move would delete the program and then keep its dead name.
    if (this != &other) {
        if (program_)
            glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

// Gives -1 for an empty program and for a name that is not an active uniform, such as one the GLSL
// compiler removed as unused. The glUniform calls ignore location -1, so setting such a name has
// no effect.
int ShaderProgram::Uniform(const char* name) const {
    return program_ ? glGetUniformLocation(program_, name) : -1;
}

void ShaderProgram::Set(const char* name, const Mat4& value) const {
    // GL_FALSE means no transposing: value.m is taken as column-major.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, value.m);
}

void ShaderProgram::Set(const char* name, Vec3 value) const {
    glUniform3f(Uniform(name), value.x, value.y, value.z);
}

void ShaderProgram::Set(const char* name, Vec2 value) const {
    glUniform2f(Uniform(name), value.x, value.y);
}

void ShaderProgram::Set(const char* name, Color value) const {
    glUniform4f(Uniform(name), value.r, value.g, value.b, value.a);
}

// Also the overload for samplers, which take a texture unit. The argument's type picks the GL
// call, so a float uniform needs 1.0f; a plain 1 would come here and be rejected by GL.
void ShaderProgram::Set(const char* name, int value) const {
    glUniform1i(Uniform(name), value);
}

void ShaderProgram::Set(const char* name, float value) const {
    glUniform1f(Uniform(name), value);
}

}  // namespace cf::gl
