// The light's shadow as drawn: a box in front of a wall darkens the spot of the wall behind it
// toward the light, and nothing else; switched off in the renderer or on the light, it is gone.
// Particles stay out of it.

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderFixture.h"

namespace cf::test {
namespace {

class ShadowTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped())
            return;
        light_ = world_.FindComponent<Light>();
        light_->intensity = 1;
        light_->ambient = {0.3f, 0.3f, 0.3f, 1};
        light_->GetObject().SetEulerAngles({30, -15, 0});
        // A grey wall whose front face is at z = 5.5, and a box 2.5 units in front of it.
        AddMesh(Primitive::Box, {0, 0, 6}, MakeMaterial({0.5f, 0.5f, 0.5f, 1}), {20, 20, 1});
        AddMesh(Primitive::Box, {0, 0, 3}, MakeMaterial(kRed));
    }

    // The pixel that shows the world point `p`.
    Color PixelAt(const Image& image, Vec3 p) {
        Camera& camera = *camera_->GetComponent<Camera>();
        const float aspect = static_cast<float>(kWidth) / kHeight;
        Vec3 ndc = (camera.ProjectionMatrix(aspect) * camera.ViewMatrix()).TransformPoint(p);
        return image.At(static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                        static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight));
    }

    // Where the light through the box's centre meets the wall.
    Vec3 BehindTheBox() const {
        Vec3 d = light_->Direction();
        return Vec3{0, 0, 3} + d * (2.5f / d.z);
    }

    Light* light_ = nullptr;
};

TEST_F(ShadowTest, BoxDarkensTheWallBehindItAndNothingElse) {
    const Vec3 inShadow = BehindTheBox(), open{-inShadow.x, inShadow.y, 5.5f};
    renderer().SetShadows(false);
    const Image plain = Render();
    EXPECT_EQ(renderer().LastStats().shadowCasters, 0);
    renderer().SetShadows(true);
    const Image shadowed = Render();
    EXPECT_GE(renderer().LastStats().shadowCasters, 2);

    const Color lit = PixelAt(plain, open);
    EXPECT_TRUE(ColorNear(PixelAt(plain, inShadow), lit, 0.02f)) << "no shadow without the map";
    // Lit by the ambient light only: 0.5 x 0.3 x 0.9, against about 0.5 x (0.27 + 0.84) in the light.
    EXPECT_TRUE(ColorNear(PixelAt(shadowed, inShadow), {0.135f, 0.135f, 0.135f, 1}, 0.04f));
    // The open wall keeps its light: no speckles of the wall shadowing itself.
    EXPECT_TRUE(ColorNear(PixelAt(shadowed, open), lit, 0.02f));
}

TEST_F(ShadowTest, StrengthSetsHowMuchLightTheShadowTakes) {
    const Vec3 inShadow = BehindTheBox(), open{-inShadow.x, inShadow.y, 5.5f};
    const struct {
        float strength;
        float darkness;  // the part of the direct light taken away
    } cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        light_->shadowStrength = c.strength;
        const Image image = Render();
        const Color lit = PixelAt(image, open), dark = PixelAt(image, inShadow);
        const float ambient = 0.5f * 0.3f * 0.9f;
        EXPECT_NEAR(dark.r, lit.r - c.darkness * (lit.r - ambient), 0.04f);
        EXPECT_EQ(renderer().LastStats().shadowCasters > 0, c.strength > 0);
    }
}

TEST_F(ShadowTest, ParticlesNeitherCastNorTakeShadows) {
    const Vec3 inShadow = BehindTheBox();
    Object& effect = world_.CreateObject("Effect");
    effect.SetPosition(inShadow - Vec3{0, 0, 0.6f});
    effect.AddComponentWith<ParticleEmitter>([](ParticleEmitter& e) {
        e.burst = 1;
        e.speed = {0, 0};
        e.lifetime = {10, 10};
        e.gravity = 0;
        e.startSize = e.endSize = 0.5f;
        e.mesh = Primitive::Box;
    });
    const Image image = Render();
    EXPECT_EQ(renderer().LastStats().shadowCasters, 2);  // the wall and the box
    // In the box's shadow, but white in the full light: about 0.27 + 0.84 of white.
    EXPECT_GT(PixelAt(image, inShadow - Vec3{0, 0, 0.9f}).r, 0.9f);
}

}  // namespace
}  // namespace cf::test
