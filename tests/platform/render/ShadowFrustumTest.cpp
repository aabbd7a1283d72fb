// The shadow map's box: it holds what the camera sees (and the casters above it, toward the light),
// whatever the camera and light, and its texels stay put in the world as the camera moves and turns.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ShadowFrustum.h"

namespace cf {
namespace {

constexpr int kMapSize = 2048;

// The corners of the view's near and far planes.
std::vector<Vec3> Corners(const ViewVolume& view) {
    std::vector<Vec3> corners;
    const float tanY = std::tan(view.fieldOfView * kDegToRad * 0.5f), tanX = tanY * view.aspect;
    for (float depth : {view.nearClip, view.farClip})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners.push_back(view.position +
                                  view.rotation * Vec3{sx * tanX * depth, sy * tanY * depth, depth});
    return corners;
}

struct Case {
    const char* name;
    ViewVolume view;
    Vec3 light;
};

const Case kCases[] = {
    {"game camera, game light",
     {{0, 40, -13}, Quat::Identity(), 60, 540.0f / 960, 0.3f, 20},
     Quat::Euler({50, -30, 0}) * Vec3::Forward()},
    {"closing pose, light from above",
     {{0, 5.2f, -9}, Quat::Euler({22, 0, 0}), 60, 540.0f / 960, 0.3f, 20},
     {0, -1, 0}},
    {"turned wide view, level light",
     {{3, -2, 5}, Quat::Euler({-10, 40, 5}), 45, 1.5f, 0.1f, 50},
     {1, 0, 0.2f}},
    {"long thin view, light behind it", {{0, 0, 0}, Quat::Identity(), 20, 0.5f, 1, 200}, {0, -0.2f, 1}},
};

TEST(ShadowFrustumTest, HoldsTheViewAndTheCastersAboveIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ShadowFrustum f = ShadowFrustum::Fit(c.view, c.light, kMapSize);
        for (Vec3 corner : Corners(c.view)) {
            Vec3 p = f.viewProjection.TransformPoint(corner);
            EXPECT_LE(std::fabs(p.x), 1.0f) << p.x;
            EXPECT_LE(std::fabs(p.y), 1.0f) << p.y;
            EXPECT_LE(std::fabs(p.z), 1.0f) << p.z;
            // A caster a whole sphere's width up the light from a corner still throws its shadow.
            Vec3 above = f.viewProjection.TransformPoint(corner - f.lightDirection * (2 * f.radius));
            EXPECT_GE(above.z, -1.0f);
            EXPECT_FALSE(f.Outside(corner, 0));
        }
        EXPECT_NEAR(f.texelSize * kMapSize, 2 * f.radius, 1e-3f * f.radius);
        // A sphere beside the box is out; one that reaches into it is in.
        Vec3 right = Normalized(Cross(Vec3::Up(), f.lightDirection));
        if (Length(right) < 0.5f)
            right = Normalized(Cross(Vec3::Forward(), f.lightDirection));
        EXPECT_TRUE(f.Outside(f.centre + right * (1.5f * f.radius), 0.4f * f.radius));
        EXPECT_FALSE(f.Outside(f.centre + right * (1.5f * f.radius), 0.6f * f.radius));
    }
}

// Where a fixed point of the world falls in the map, in texels, modulo one texel.
Vec2 TexelPhase(const ShadowFrustum& f, Vec3 point) {
    Vec3 p = f.viewProjection.TransformPoint(point);
    auto phase = [](float ndc) {
        float texels = (ndc * 0.5f + 0.5f) * kMapSize;
        return texels - std::floor(texels);
    };
    return {phase(p.x), phase(p.y)};
}

// Distance between two phases on the circle of one texel.
float PhaseDistance(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 1 - d);
}

TEST(ShadowFrustumTest, TexelsStayPutAsTheCameraScrollsAndTurns) {
    const Vec3 light = Quat::Euler({50, -30, 0}) * Vec3::Forward();
    ViewVolume view = kCases[0].view;
    const ShadowFrustum first = ShadowFrustum::Fit(view, light, kMapSize);
    const Vec3 wallPoint{1.3f, 38.7f, 2};
    const Vec2 phase = TexelPhase(first, wallPoint);
    for (int step = 1; step <= 40; ++step) {
        SCOPED_TRACE(step);
        view.position = {0.05f * static_cast<float>(step), 40 - 0.137f * static_cast<float>(step), -13};
        view.rotation = Quat::Euler({0.5f * static_cast<float>(step), -0.3f * static_cast<float>(step), 0});
        const ShadowFrustum f = ShadowFrustum::Fit(view, light, kMapSize);
        EXPECT_FLOAT_EQ(f.texelSize, first.texelSize);
        const Vec2 now = TexelPhase(f, wallPoint);
        EXPECT_LT(PhaseDistance(now.x, phase.x), 0.02f);
        EXPECT_LT(PhaseDistance(now.y, phase.y), 0.02f);
    }
}

}  // namespace
}  // namespace cf
