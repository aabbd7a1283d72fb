// Material patterns and the drawing-only cues of skinned parts, read back from rendered pictures.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/geometry/Primitive.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SkinnedRenderer.h"

namespace cf::test {
namespace {

constexpr Color kBlue{0, 0, 1, 1};

class PatternTest : public RenderFixture {
protected:
    // The pixel showing the point `at` (metres from the view's centre) of the plane `depth` ahead.
    static Color At(const Image& image, float depth, Vec2 at) {
        const float scale = static_cast<float>(kHeight) / (2 * depth * std::tan(30 * kDegToRad));
        const int x = static_cast<int>(std::lround(kWidth / 2.0f + at.x * scale - 0.5f));
        const int y = static_cast<int>(std::lround(kHeight / 2.0f - at.y * scale - 0.5f));
        return image.At(x, y);
    }
    static bool Shows(const Image& image, float depth, Vec2 at, Color color) {
        return ColorNear(At(image, depth, at), color, 0.2f);
    }
    // Whether each of `samples` points round a circle of `radius` shows something other than the sky
    // (blue over green, with no red in it, where the disc is grey).
    static std::vector<bool> Ring(const Image& image, float depth, float radius, int samples) {
        std::vector<bool> covered;
        for (int i = 0; i < samples; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(samples);
            covered.push_back(At(image, depth, {radius * std::cos(a), radius * std::sin(a)}).r > 0.1f);
        }
        return covered;
    }
    // The runs of uncovered points round the ring longer than `shortest` (a gap between teeth; the
    // slanting back of a tooth, nearly along the ring, can flicker a point or two either way).
    static int Gaps(const std::vector<bool>& covered, std::size_t shortest = 5) {
        const std::size_t n = covered.size();
        std::size_t start = 0;
        while (start < n && !covered[start]) ++start;
        int gaps = 0;
        std::size_t run = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            if (!covered[(start + i) % n]) {
                ++run;
                continue;
            }
            gaps += run >= shortest;
            run = 0;
        }
        return gaps;
    }
    static int Differences(const std::vector<bool>& a, const std::vector<bool>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
        return count;
    }
    static std::shared_ptr<Material> Patterned(MaterialPattern pattern, Color color, Color second,
                                               float scale) {
        auto material = MakeMaterial(color);
        material->pattern = pattern;
        material->patternColor = second;
        material->patternScale = scale;
        return material;
    }
};

TEST_F(PatternTest, TeethAreCutIntoTheRimOfASawAndTurnWithIt) {
    constexpr float kDepth = 4;
    constexpr int kTeeth = 8;
    const Color grey{0.6f, 0.6f, 0.6f, 1};
    MeshRenderer& disc = AddMesh(Primitive::Cylinder, {0, 0, kDepth}, MakeMaterial(grey), {2, 0.05f, 2});
    // Facing the camera, 1 m in radius, turned by `degrees` about its axis.
    auto turn = [&](float degrees) {
        disc.GetObject().SetRotation(Quat::AngleAxis(degrees, Vec3::Forward()) * Quat::Euler({90, 0, 0}));
    };
    turn(0);
    auto ring = [&] { return Ring(Render(), kDepth, 0.85f, 360); };

    const std::vector<bool> plain = ring();
    EXPECT_EQ(Gaps(plain), 0);

    auto saw = Patterned(MaterialPattern::Teeth, grey, grey, kTeeth);
    disc.SetMaterial(saw);
    const std::vector<bool> toothed = ring();
    EXPECT_EQ(Gaps(toothed), kTeeth);

    turn(360.0f / kTeeth / 2);  // half a tooth on
    const std::vector<bool> turned = ring();
    EXPECT_EQ(Gaps(turned), kTeeth);
    EXPECT_GT(Differences(turned, toothed), 120);  // the teeth moved with the disc
    turn(360.0f / kTeeth);  // a whole tooth on: as it was, but for a pixel at an edge here and there
    EXPECT_LE(Differences(ring(), toothed), 8);
}

TEST_F(PatternTest, StripesShowBothColoursWhileAPlainCopyOfTheMeshStaysPlain) {
    constexpr float kDepth = 5;
    AddMesh(Primitive::Box, {-0.9f, 0, kDepth}, MakeMaterial(kRed), {1.5f, 3, 0.1f});
    AddMesh(Primitive::Box, {0.9f, 0, kDepth}, Patterned(MaterialPattern::Stripes, kRed, kBlue, 0.2f),
            {1.5f, 3, 0.1f});
    const Image image = Render();
    int plainRed = 0, stripedRed = 0, stripedBlue = 0, samples = 0;
    for (float y = -1.2f; y <= 1.2f; y += 0.05f, ++samples) {
        plainRed += Shows(image, kDepth, {-0.9f, y}, kRed);
        stripedRed += Shows(image, kDepth, {0.9f, y}, kRed);
        stripedBlue += Shows(image, kDepth, {0.9f, y}, kBlue);
    }
    EXPECT_EQ(plainRed, samples);
    EXPECT_GT(stripedRed, samples / 4);
    EXPECT_GT(stripedBlue, samples / 4);
}

// Walls of bricks (left) and boards (right), face on: mostly the wall's colour, with joints of the
// second colour along the rows (every patternScale up) and, for bricks, across them.
TEST_F(PatternTest, BricksAndPlanksShowJointsOfTheSecondColourOnTheWallsColour) {
    constexpr float kDepth = 5;
    AddMesh(Primitive::Box, {-0.75f, 0, kDepth}, Patterned(MaterialPattern::Bricks, kRed, kBlue, 0.5f),
            {1.4f, 4, 0.1f});
    AddMesh(Primitive::Box, {0.75f, 0, kDepth}, Patterned(MaterialPattern::Planks, kRed, kBlue, 0.5f),
            {1.4f, 4, 0.1f});
    const Image image = Render();
    // A joint's colour is shaded darker than the sky's test colours: any strong blue counts.
    auto joint = [&](Vec2 at) { return At(image, kDepth, at).b > 0.5f; };
    for (float x : {-0.5f, 0.75f}) {  // clear of the bricks' ends on either row
        SCOPED_TRACE(x);
        int wall = 0, joints = 0, samples = 0;
        for (float y = -1.5f; y <= 1.5f; y += 0.02f, ++samples) {
            wall += At(image, kDepth, {x, y}).r > 0.5f && !joint({x, y});
            joints += joint({x, y});
        }
        EXPECT_GT(wall, samples * 2 / 3);
        EXPECT_GE(joints, 4) << "a joint every half metre up";
    }
    int across = 0;
    for (float x = -1.4f; x <= -0.1f; x += 0.01f) across += joint({x, 0.25f});
    EXPECT_GE(across, 1) << "bricks a metre long, their ends joined across the row";
}

TEST_F(PatternTest, AStretchedReachBendsAtAnElbowAndTheTintDarkensTheBody) {
    constexpr float kDepth = 5;
    Object& shoulder = world_.CreateObject("Shoulder");
    shoulder.SetPosition({-1, 0.5f, kDepth});
    Object& hand = world_.CreateObject("Hand");
    hand.SetPosition({1, 0.5f, kDepth});
    SkinnedRenderer& skin = world_.CreateObject("Body").AddComponent<SkinnedRenderer>();
    BonePart arm;
    arm.bone = &shoulder;
    arm.radius = 0.1f;
    arm.to = &hand;
    skin.bones.push_back(arm);
    skin.SetMaterial(MakeMaterial(kRed));
    // The elbow of a 2 m reach sits half a metre below its middle.
    const Vec2 middle{0, 0.5f}, elbow{0, 0};

    Image image = Render();
    EXPECT_TRUE(Shows(image, kDepth, middle, kRed));
    EXPECT_FALSE(Shows(image, kDepth, elbow, kRed));

    skin.bones[0].bendBeyond = 3;  // longer than the reach: still straight
    EXPECT_TRUE(Shows(Render(), kDepth, middle, kRed));

    skin.bones[0].bendBeyond = 1;
    image = Render();
    EXPECT_FALSE(Shows(image, kDepth, middle, kRed));
    EXPECT_TRUE(Shows(image, kDepth, elbow, kRed));

    skin.tint = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_TRUE(Shows(Render(), kDepth, elbow, {0.5f, 0, 0, 1}));
}

}  // namespace
}  // namespace cf::test
