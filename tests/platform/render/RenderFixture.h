#pragma once
// A world with a hidden window (an off-screen OpenGL context), a camera at the origin looking along
// +Z and a two-colour sky, and helpers to add primitives and read rendered pixels. Tests that use it
// are skipped when no OpenGL 3.3 context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace cf::test {

inline constexpr Color kSkyTop{0, 0, 1, 1};
inline constexpr Color kSkyBottom{0, 1, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
// The size of the images the tests render.
inline constexpr int kWidth = 90;
inline constexpr int kHeight = 160;

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.visible = false;
        options.overlay = false;
        window_ = Window::Open(world_, options);
        if (!window_)
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        camera_ = &world_.CreateObject("Camera");
        camera_->SetTag("MainCamera");
        camera_->AddComponent<Camera>();
        // Lit only by an even white ambient light, so that colours come out as authored.
        Object& light = world_.CreateObject("Light");
        Light& l = light.AddComponent<Light>();
        l.intensity = 0;
        l.ambient = Color::White();
        auto sky = std::make_shared<Material>();
        sky->topColor = kSkyTop;
        sky->bottomColor = kSkyBottom;
        renderer().SetSky(sky);
    }

    Renderer& renderer() { return world_.Get<Renderer>(); }

    static std::shared_ptr<Material> MakeMaterial(Color color) {
        auto material = std::make_shared<Material>();
        material->color = color;
        return material;
    }

    MeshRenderer& AddMesh(Primitive mesh, Vec3 position, std::shared_ptr<Material> material,
                          Vec3 scale = Vec3::One()) {
        Object& object = world_.CreateObject("Mesh");
        object.SetPosition(position);
        object.SetLocalScale(scale);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.SetMaterial(std::move(material));
        return renderer;
    }

    Image Render() { return renderer().RenderToImage(kWidth, kHeight); }

    World world_;
    std::unique_ptr<Window> window_;
    Object* camera_ = nullptr;
};

// True when every channel of `actual` is within `tolerance` of `expected` (alpha ignored).
inline ::testing::AssertionResult ColorNear(Color actual, Color expected, float tolerance = 0.08f) {
    auto near = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace cf::test
