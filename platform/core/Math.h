/*
 * Defines the value types that carry positions, rotations, colours and transforms, with their
 * small operations inline. Vectors and quaternions are passed by value, and the operators return
 * new values, apart from the compound assignments and the indexing of Vec3. Rotations are built by
 * AngleAxis, Euler or LookRotation, combined with *, and applied to a Vec3 with * or packed into a
 * Mat4 by TRS. Rotating a vector and inverting a quaternion rely on unit length, which Normalized
 * restores after blending or accumulated rounding.
 */
#pragma once
// Small value types of the engine: vectors, quaternions, colours.
// Units are metres; Y is up, +Z forward, +X right (left-handed). Euler angles are degrees,
// applied Z first, then X, then Y.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Exact comparison of the components, without a tolerance; a NaN makes a vector unequal even
    // to itself.
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }

    // Any index other than 0 or 1 selects z; there is no range check.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the arguments sets the sign: Cross(Up(), Forward()) is Right(), and swapping them
// gives -X.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}
// A vector of length 1e-6 or less becomes zero instead of being divided by almost nothing;
// LookRotation tests for that result.
inline Vec3 Normalized(Vec3 a) {
    float len = Length(a);
    return len > 1e-6f ? a / len : Vec3{};
}
// t is not clamped: 0 gives a, and 1.5 goes past b by half the distance.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline bool IsFinite(Vec3 a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Moves `from` toward `to` by at most `maxStep`, landing on `to` when closer than that.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = Length(d);
    // The second test keeps the division below away from a zero length when maxStep is negative.
    if (len <= maxStep || len < 1e-9f)
        return to;
    return from + d / len * maxStep;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // The axis may have any length that Normalized accepts. The quaternion stores the half angle:
    // 90 degrees about +Y gives about (0, 0.707, 0, 0.707).
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = Normalized(axis);
        float half = degrees * kDegToRad * 0.5f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    // Rotation by Euler angles in degrees: Z first, then X, then Y.
    static Quat Euler(Vec3 degrees) {
        // The rightmost factor acts first, so this product order is what makes Z come before X and
        // X before Y.
        return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
               AngleAxis(degrees.z, Vec3::Forward());
    }
    // The rotation that turns +Z toward `forward`, keeping `up` as close to up as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    // Euler angles in degrees in [0, 360), the inverse of Euler() (Z, then X, then Y).
    Vec3 EulerAngles() const;

    // Hamilton product: a * b rotates by b first, then by a. Swapping the operands generally gives
    // another rotation.
    friend constexpr Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates v without building a matrix, using two cross products. The shortcut holds for a unit
    // quaternion only.
    friend constexpr Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * q.w + Cross(u, t);
    }
    // Compares components, so q and -q are unequal although they are the same rotation; Angle
    // treats them as equal.
    friend constexpr bool operator==(Quat a, Quat b) = default;
};

// Negating the vector part is the full inverse only at unit length, since nothing is divided by
// the squared length.
constexpr Quat Inverse(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}
constexpr float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// A quaternion too short to have a direction becomes the identity, so the result is still a valid
// rotation.
inline Quat Normalized(Quat q) {
    float len = std::sqrt(Dot(q, q));
    if (len < 1e-9f)
        return Quat::Identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}
// Normalised linear blend, taking the short way round.
inline Quat Nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation; flipping b when the dot product is negative blends toward
    // the nearer of the two.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Normalized(Quat{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                           a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t});
}
inline float Angle(Quat a, Quat b) {
    // The absolute value ignores the sign of a quaternion, and the cap keeps rounding from taking
    // acos out of its domain. Identity against 90 degrees about Y has a dot of 0.707, acos gives
    // 45 degrees, doubled to 90.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}
inline bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    friend constexpr bool operator==(Color, Color) = default;
};
constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Column-major 4x4 matrix, as OpenGL takes it.
struct Mat4 {
    // Starts as the identity. Element (row, column) is at column * 4 + row, so a translation sits
    // in m[12] to m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Vec3 TransformPoint(Vec3 p) const;
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};
Mat4 Inverse(const Mat4& a);

}  // namespace cf
