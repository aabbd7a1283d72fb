/*
 * Converts between quaternions, Euler angles and matrices, and implements the 4x4 matrix
 * operations. ToMatrix is the step shared by EulerAngles and TRS; LookRotation goes the other way,
 * from three axes back to a quaternion. Rot3 is indexed [row][column] while Mat4 is one array
 * indexed column * 4 + row, so TRS swaps the order as it copies. The functions keep no state
 * between calls.
 */
#include "platform/core/Math.h"

namespace cf {
namespace {

// Row-major 3x3 rotation matrix of a unit quaternion.
struct Rot3 {
    float m[3][3];
};

// The formula assumes unit length: EulerAngles normalises first, TRS passes its quaternion on as
// given.
Rot3 ToMatrix(Quat q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Brings an angle into [0, 360): -30 leaves fmod as -30 and becomes 330.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, so that case is
    // folded to 0.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Vec3 Quat::EulerAngles() const {
    Rot3 r = ToMatrix(Normalized(*this));
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    Vec3 e;
    // Within about 0.26 degrees of straight up or down, Y and Z turn about the same axis and only
    // their combination can be recovered. Z is set to 0 and Y takes it all: Euler(90, 30, 10)
    // reads back as about (90, 20, 0).
    if (std::fabs(sx) > 0.99999f) {
        e.x = std::asin(sx);
        e.y = std::atan2(-r.m[2][0], r.m[0][0]);
        e.z = 0;
    } else {
        e.x = std::asin(sx);
        e.y = std::atan2(r.m[0][2], r.m[2][2]);
        e.z = std::atan2(r.m[1][0], r.m[1][1]);
    }
    return {Wrap360(e.x * kRadToDeg), Wrap360(e.y * kRadToDeg), Wrap360(e.z * kRadToDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (Length(f) < 1e-6f)
        return Identity();
    Vec3 r = Normalized(Cross(up, f));
    // An up parallel to forward gives no right axis; +Z replaces it, which serves a forward along
    // Y.
    if (Length(r) < 1e-6f)
        r = Normalized(Cross(Vec3::Forward(), f));
    Vec3 u = Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component, chosen to be well away from
    // zero. Facing -Z with up +Y gives the diagonal -1, 1, -1, so the m11 branch runs with s = 4
    // and yields (0, 1, 0, 0), a half turn about Y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalized(q);
}

// Scale acts first, then rotation, then translation: each rotation column is multiplied by the
// scale of its own axis.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Rot3 r = ToMatrix(q);
    Mat4 out;
    for (int col = 0; col < 3; ++col) {
        float k = s[col];
        for (int row = 0; row < 3; ++row) out.m[col * 4 + row] = r.m[row][col] * k;
        out.m[col * 4 + 3] = 0;
    }
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

// Left-handed perspective: the camera looks along +Z; depth maps to [-1, 1].
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 out;
    // A new Mat4 is the identity; its 1 in m[15] would otherwise be added to w.
    for (float& v : out.m) v = 0;
    out.m[0] = f / aspect;
    out.m[5] = f;
    out.m[10] = (zFar + zNear) / (zFar - zNear);
    // Copies z into w, so TransformPoint divides by depth. With zNear 1 and zFar 3, m[10] is 2 and
    // m[14] is -3: z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
    out.m[11] = 1;
    out.m[14] = -2 * zFar * zNear / (zFar - zNear);
    return out;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A w of 1, as a TRS matrix gives, needs no division; with w near zero the undivided point is
    // returned.
    if (std::fabs(w) > 1e-12f && w != 1.0f)
        return {x / w, y / w, z / w};
    return {x, y, z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row of a times column of b, so the product applies b first and then a.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

// General 4x4 inverse by cofactors.
Mat4 Inverse(const Mat4& a) {
    const float* m = a.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // inv holds the cofactors already transposed, so its first row times the first column of a is
    // the determinant.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Mat4 out;
    // A matrix with a determinant this close to zero yields the identity, the default of Mat4,
    // with no other signal to the caller.
    if (std::fabs(det) < 1e-20f)
        return out;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

}  // namespace cf
