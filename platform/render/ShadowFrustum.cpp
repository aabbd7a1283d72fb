#include "platform/render/ShadowFrustum.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"

namespace cf {
namespace {

// How far the box reaches from the sphere toward the light, in radii of the sphere.
constexpr float kCasterReach = 2;

// The light's axes: `forward` along the light, `right` and `up` across it, turned so that the
// world's up stays up in the map unless the light falls straight down.
void LightAxes(Vec3 forward, Vec3* right, Vec3* up) {
    Vec3 reference = std::fabs(forward.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    *right = Normalized(Cross(reference, forward));
    *up = Cross(forward, *right);
}

}  // namespace

ShadowFrustum ShadowFrustum::Fit(const ViewVolume& view, Vec3 lightDirection, int mapSize) {
    ShadowFrustum f;
    f.lightDirection = Length(lightDirection) > 1e-6f ? Normalized(lightDirection) : Vec3{0, -1, 0};
    // The smallest sphere centred on the view axis around the corners of the near and far planes:
    // a corner at depth z lies sqrt(k) z off the axis.
    const float tanY = std::tan(view.fieldOfView * kDegToRad * 0.5f), tanX = tanY * view.aspect;
    const float k = tanX * tanX + tanY * tanY;
    const float n = view.nearClip, d = std::max(view.farClip, n);
    const float along = std::min(d, (d + n) * (1 + k) * 0.5f);
    f.radius = std::max(std::sqrt((d - along) * (d - along) + k * d * d), 1e-3f);
    f.texelSize = 2 * f.radius / static_cast<float>(std::max(mapSize, 1));
    f.depthRange = f.radius * (2 + kCasterReach);

    Vec3 right, up;
    LightAxes(f.lightDirection, &right, &up);
    const Vec3 centre = view.position + view.rotation * Vec3{0, 0, along};
    // Whole texels across the light, so that a texel covers the same part of the world from frame
    // to frame; along the light any depth will do.
    const float x = std::floor(Dot(centre, right) / f.texelSize) * f.texelSize;
    const float y = std::floor(Dot(centre, up) / f.texelSize) * f.texelSize;
    const float z = Dot(centre, f.lightDirection);
    f.centre = right * x + up * y + f.lightDirection * z;

    const float near = z - f.radius * (1 + kCasterReach), far = z + f.radius;
    const float s = 1 / f.radius, depth = 2 / (far - near);
    const Vec3 rows[3] = {right * s, up * s, f.lightDirection * depth};
    Mat4& m = f.viewProjection;
    for (int row = 0; row < 3; ++row) {
        m.m[0 * 4 + row] = rows[row].x;
        m.m[1 * 4 + row] = rows[row].y;
        m.m[2 * 4 + row] = rows[row].z;
    }
    m.m[12] = -x * s;
    m.m[13] = -y * s;
    m.m[14] = -(far + near) / (far - near);
    m.m[15] = 1;
    return f;
}

bool ShadowFrustum::Outside(Vec3 point, float sphereRadius) const {
    const Vec3 p = viewProjection.TransformPoint(point);
    const float across = 1 + sphereRadius / radius, along = 1 + 2 * sphereRadius / depthRange;
    return std::fabs(p.x) > across || std::fabs(p.y) > across || std::fabs(p.z) > along;
}

}  // namespace cf
