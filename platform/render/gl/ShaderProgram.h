#pragma once
// A linked GLSL program. Compile and link errors are logged with the program's name; a program that
// failed is empty (Use() then draws nothing useful, but nothing crashes). Needs a current GL context.

#include <string>

#include "platform/core/Math.h"

namespace cf::gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    bool Valid() const { return program_ != 0; }
    void Use() const;
    int Uniform(const char* name) const;
    void Set(const char* name, const Mat4& value) const;
    void Set(const char* name, Vec3 value) const;
    void Set(const char* name, Vec2 value) const;
    void Set(const char* name, Color value) const;
    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;

private:
    unsigned program_ = 0;
};

}  // namespace cf::gl
