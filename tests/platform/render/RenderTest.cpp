/*
 * Builds small scenes in the fixture's world, draws them with the real renderer and compares
 * chosen pixels with the colours they should have. The usual path is AddMesh or a hand-made
 * object, then Render, then ColorNear against either a material's colour or SkyAt for pixels that
 * should show no object. Pixel offsets are worked out from the fixture's 90 x 160 image and its
 * camera at the origin, where a unit at distance 5 is about 28 pixels, so changing either shifts
 * them. Tests often change the scene and render again, to check that the renderer picks the change
 * up. Culling and batching are checked through LastStats, which describes the latest render, and
 * the window tests read the framebuffer after World::Frame instead.
 */
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SkinnedRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

constexpr int kCentreX = kWidth / 2;
constexpr int kCentreY = kHeight / 2;

// The sky's colour at an image row, sampled at the row's middle. Row 0 is the top of the image,
// hence the 1 minus: row 0 gives t = 0.997, nearly kSkyTop, and row 159 gives 0.003, nearly
// kSkyBottom.
Color SkyAt(int row) {
    float t = 1 - (static_cast<float>(row) + 0.5f) / kHeight;
    return Lerp(kSkyBottom, kSkyTop, t);
}

using RenderTest = RenderFixture;

TEST_F(RenderTest, RedBoxAtTheCentreOnTheSky) {
    AddMesh(Primitive::Box, {0, 0, 5}, MakeMaterial(kRed));
    Image image = Render();
    // The sizes are asserted, not just expected, because the pixel reads below rely on them.
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kCentreY), kRed, 0.15f));
    // Columns 2 and 87 lie well outside the box, so the whole gradient can be checked from top to
    // bottom on both sides.
    for (int row : {0, 20, kHeight - 20, kHeight - 1}) {
        EXPECT_TRUE(ColorNear(image.At(2, row), SkyAt(row))) << "row " << row;
        EXPECT_TRUE(ColorNear(image.At(kWidth - 3, row), SkyAt(row))) << "row " << row;
    }
    // The box is a unit cube 5 units away: about 28 pixels across in a 160-pixel, 60-degree view.
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 10, kCentreY + 10), kRed, 0.15f));
    // The front face is 4.5 units away, where a unit is about 31 pixels, so the box ends about 15
    // pixels from the centre: an offset of 10 is inside it and 18 is outside.
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 18, kCentreY), SkyAt(kCentreY)));
}

// The quad is also expected to be red when turned by 180 degrees about Y, so this test fails if
// its back is not drawn.
TEST_F(RenderTest, EveryPrimitiveCoversTheCentreFromEveryTurn) {
    const Vec3 turns[] = {{0, 0, 0}, {0, 180, 0}, {90, 0, 0}, {0, 90, 30}, {-90, 0, 0}};
    // Walks the enum by number, which needs the primitives to be numbered from 0 without gaps; one
    // added within kPrimitiveCount is then tested too.
    for (int mesh = 0; mesh < kPrimitiveCount; ++mesh) {
        for (Vec3 turn : turns) {
            MeshRenderer& renderer = AddMesh(static_cast<Primitive>(mesh), {0, 0, 4}, MakeMaterial(kRed));
            renderer.GetObject().SetEulerAngles(turn);
            // A quad seen edge-on covers nothing.
            bool edgeOn = static_cast<Primitive>(mesh) == Primitive::Quad && (turn.x != 0 || turn.y == 90);
            if (!edgeOn) {
                EXPECT_TRUE(ColorNear(Render().At(kCentreX, kCentreY), kRed, 0.15f))
                    << "mesh " << mesh << " turned " << turn.x << ", " << turn.y << ", " << turn.z;
            }
            // Runs for the edge-on quad as well: a mesh left behind would cover the centre and let
            // the next turn pass whatever it drew.
            DestroyImmediate(renderer.GetObject());
        }
    }
}

TEST_F(RenderTest, NearerOpaqueMeshHidesFartherWhateverTheOrder) {
    // Both passes put green at z = 3 and red at z = 6; only the order in which the two are created
    // changes, so the result must not depend on it.
    for (bool nearFirst : {true, false}) {
        Object* a = &AddMesh(Primitive::Box, {0, 0, nearFirst ? 3.0f : 6.0f},
                             MakeMaterial(nearFirst ? Color{0, 1, 0, 1} : kRed))
                         .GetObject();
        Object* b = &AddMesh(Primitive::Box, {0, 0, nearFirst ? 6.0f : 3.0f},
                             MakeMaterial(nearFirst ? kRed : Color{0, 1, 0, 1}))
                         .GetObject();
        EXPECT_TRUE(ColorNear(Render().At(kCentreX, kCentreY), {0, 1, 0, 1}, 0.15f))
            << "near first " << nearFirst;
        DestroyImmediate(*a);
        DestroyImmediate(*b);
    }
}

TEST_F(RenderTest, BlendedMaterialShowsWhatIsBehindIt) {
    // The expected colour is the white pane mixed with the red box by alpha: at 0.5, green and
    // blue are 0.5 x 1 + 0.5 x 0 = 0.5, while red stays 1.
    struct Case {
        float alpha;
        Color expected;
    } cases[] = {{1, {1, 1, 1, 1}}, {0.5f, {1, 0.5f, 0.5f, 1}}, {0, kRed}};
    AddMesh(Primitive::Box, {0, 0, 6}, MakeMaterial(kRed));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        // The pane stands between the camera and the box. It is removed after each case, since
        // panes left in place would blend on top of each other.
        MeshRenderer& pane = AddMesh(Primitive::Quad, {0, 0, 3}, MakeMaterial({1, 1, 1, c.alpha}), {2, 2, 1});
        EXPECT_TRUE(ColorNear(Render().At(kCentreX, kCentreY), c.expected, 0.15f)) << "alpha " << c.alpha;
        DestroyImmediate(pane.GetObject());
    }
}

TEST_F(RenderTest, OwnMaterialChangesOnlyItsRenderer) {
    auto shared = MakeMaterial(kRed);
    MeshRenderer& left = AddMesh(Primitive::Box, {-0.8f, 0, 5}, shared);
    MeshRenderer& right = AddMesh(Primitive::Box, {0.8f, 0, 5}, shared);
    // GetMaterial gives this renderer a material of its own, so the write must not reach `shared`,
    // which the right box still uses.
    left.GetMaterial()->color = {0, 0, 1, 1};
    Image image = Render();
    // The box centres are 0.8 units off the axis, and their front faces cover offsets of about 9
    // to 40 pixels, so 22 falls inside each.
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY), {0, 0, 1, 1}, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY), kRed, 0.15f));
    EXPECT_EQ(right.SharedMaterial(), shared);
    EXPECT_EQ(shared->color, kRed);

    // Changing the shared asset reaches every renderer still using it.
    shared->color = {1, 1, 0, 1};
    image = Render();
    // The left box stays blue because it no longer uses the shared material.
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY), {0, 0, 1, 1}, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY), {1, 1, 0, 1}, 0.15f));
}

TEST_F(RenderTest, ASwappedMaterialIsDrawnInPlaceOfTheRenderersOwnUntilTheSwapsGo) {
    auto wall = MakeMaterial(kRed), brick = MakeMaterial({1, 1, 0, 1}), other = MakeMaterial({0, 0, 1, 1});
    MeshRenderer& left = AddMesh(Primitive::Box, {-0.8f, 0, 5}, wall);
    AddMesh(Primitive::Box, {0.8f, 0, 5}, other);
    // A swap is keyed by the material a renderer holds: `wall` is drawn as `brick`, while `other`
    // has no entry and is drawn as it is.
    renderer().SetMaterialSwaps({{wall, brick}});
    Image image = Render();
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY), {1, 1, 0, 1}, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY), {0, 0, 1, 1}, 0.15f)) << "not swapped";
    // The swap acts only on what is drawn; the renderer still holds `wall`, which is why an empty
    // list is enough to bring the red back.
    EXPECT_EQ(left.SharedMaterial(), wall);

    renderer().SetMaterialSwaps({});
    image = Render();
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY), kRed, 0.15f));
}

TEST_F(RenderTest, SkinnedPartsFollowTheirBones) {
    Object& guy = world_.CreateObject("Guy");
    guy.SetPosition({0, 0, 5});
    Object& left = world_.CreateObject("Left", &guy);
    left.SetLocalPosition({-0.8f, 0, 0});
    Object& right = world_.CreateObject("Right", &guy);
    right.SetLocalPosition({0.8f, 0, 0});
    // The skin sits on an object of its own, so the parts must take their places from their bones.
    SkinnedRenderer& skin = world_.CreateObject("Body", &guy).AddComponent<SkinnedRenderer>();
    BonePart arm;
    arm.bone = &left;
    arm.shape = Primitive::Capsule;
    arm.radius = 0.2f;
    arm.height = 1.2f;
    arm.direction = Axis::Y;
    BonePart box;
    box.bone = &right;
    box.shape = Primitive::Box;
    box.size = {0.4f, 0.4f, 0.4f};
    skin.bones = {arm, box};
    skin.SetMaterial(MakeMaterial(kRed));

    // The capsule stands along Y: 1.2 units tall (about 33 pixels at 5 units), 0.4 wide.
    Image image = Render();
    // Half the capsule's height is about 17 pixels and its radius about 6, so red at 12 rows above
    // and below shows that it is long along Y.
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY - 12), kRed, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 22, kCentreY + 12), kRed, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY), kRed, 0.15f));
    // The right part is a box reaching only about 6 pixels from its middle, so 12 rows down is sky
    // where the capsule would still be red.
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY + 12), SkyAt(kCentreY + 12)));

    // Moving a bone moves its part; an inactive or destroyed bone is not drawn.
    guy.SetPosition({0, 1.5f, 5});
    image = Render();
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY), SkyAt(kCentreY)));
    // Only the parent was moved, and the bones go with it: 1.5 units up is about 42 pixels,
    // towards smaller rows.
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 22, kCentreY - 42), kRed, 0.15f));
    right.SetActive(false);
    EXPECT_TRUE(ColorNear(Render().At(kCentreX + 22, kCentreY - 42), SkyAt(kCentreY - 42)));
    // The skin's part list still has the entry for this bone, so the renderer itself has to leave
    // the part out.
    DestroyImmediate(left);
    EXPECT_TRUE(ColorNear(Render().At(kCentreX - 22, kCentreY - 42), SkyAt(kCentreY - 42)));
}

// A part with `to` reaches from its bone to that object wherever it is moved: a limb that follows the
// hand a joint holds.
TEST_F(RenderTest, SkinnedPartReachesTheObjectItIsDrawnTo) {
    Object& arm = world_.CreateObject("Arm");
    arm.SetPosition({0, 0, 5});
    Object& hand = world_.CreateObject("Hand");
    hand.SetPosition({1, 0, 5});
    SkinnedRenderer& skin = world_.CreateObject("Body").AddComponent<SkinnedRenderer>();
    BonePart part;
    part.bone = &arm;
    part.to = &hand;
    part.radius = 0.1f;
    part.height = 3;  // not read: the reach sets the length
    skin.bones = {part};
    skin.SetMaterial(MakeMaterial(kRed));

    // About 27 pixels a unit at 5 units: the capsule lies from the centre to 27 pixels right.
    Image image = Render();
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 14, kCentreY), kRed, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 14, kCentreY - 12), SkyAt(kCentreY - 12)));
    // The capsule starts at its bone and runs one way only; one centred on the bone would show
    // here too.
    EXPECT_TRUE(ColorNear(image.At(kCentreX - 14, kCentreY), SkyAt(kCentreY)));

    hand.SetPosition({0, 1, 5});  // now straight above
    image = Render();
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kCentreY - 14), kRed, 0.15f));
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 14, kCentreY), SkyAt(kCentreY)));
    // The hand is about 28 pixels up, so 40 is past the end. A capsule 3 units long centred on the
    // bone would reach about 42 and fail here.
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kCentreY - 40), SkyAt(kCentreY - 40)));
}

TEST_F(RenderTest, DisabledRenderersAndThingsOutOfViewAreNotDrawn) {
    MeshRenderer& front = AddMesh(Primitive::Box, {0, 0, 5}, MakeMaterial(kRed));
    for (int i = 0; i < 10; ++i)
        AddMesh(Primitive::Capsule, {static_cast<float>(i), 0, -5}, MakeMaterial(kRed));
    // Rendered only for its statistics. The ten capsules are behind the camera, so they must count
    // as culled and not as drawn instances.
    Render();
    EXPECT_EQ(renderer().LastStats().meshInstances, 1);
    EXPECT_EQ(renderer().LastStats().culled, 10);
    front.SetEnabled(false);
    EXPECT_TRUE(ColorNear(Render().At(kCentreX, kCentreY), SkyAt(kCentreY)));
    EXPECT_EQ(renderer().LastStats().meshInstances, 0);
}

TEST_F(RenderTest, ScreenQuadFillsFromItsOrigin) {
    // The quad covers the top half of the screen. A fill of 0.5 from the left ends at image column
    // 45, so column 22 is red and column 67 is sky; from the right it is the other way round.
    struct Case {
        FillOrigin origin;
        float amount;
        bool leftDrawn, rightDrawn;
    } cases[] = {{FillOrigin::Left, 0.5f, true, false},
                 {FillOrigin::Right, 0.5f, false, true},
                 {FillOrigin::Left, 1, true, true},
                 {FillOrigin::Right, 0, false, false}};
    // Screen coordinates are those of the view (540 x 960 here); the image is a scaled copy.
    Vec2 screen = renderer().ScreenSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        // Without this, the left half filled in case 0 would still be red in case 1, which expects
        // sky there.
        world_.Frame(1 / 60.0f);  // forgets the last case's quads
        ScreenQuad quad;
        quad.rect = {0, 0, screen.x, screen.y / 2};
        quad.color = kRed;
        quad.fillOrigin = c.origin;
        quad.fillAmount = c.amount;
        renderer().DrawQuad(quad);
        Image image = Render();
        EXPECT_EQ(ColorNear(image.At(kWidth / 4, kHeight / 4), kRed), c.leftDrawn) << c.amount;
        EXPECT_EQ(ColorNear(image.At(3 * kWidth / 4, kHeight / 4), kRed), c.rightDrawn) << c.amount;
        // The half of the screen below the quad keeps its sky whatever the fill.
        EXPECT_TRUE(ColorNear(image.At(kWidth / 4, 3 * kHeight / 4), SkyAt(3 * kHeight / 4)));
    }
}

TEST_F(RenderTest, ScreenQuadTurnsAroundItsPivot) {
    // A bar across the middle of the screen, turned 90 degrees about its centre, covers the centre
    // column (540 pixels of it, of 960) instead of the row.
    Vec2 screen = renderer().ScreenSize();
    ScreenQuad bar;
    bar.rect = {0, screen.y / 2 - 20, screen.x, 40};  // the pivot is its centre, the screen's
    bar.color = kRed;
    bar.rotation = 90;
    renderer().DrawQuad(bar);
    Image image = Render();
    // Turned, the bar spans 210 to 750 of the screen's 960 units, which is rows 35 to 125 of the
    // image. Rows 50 and 110 are therefore red, and row 8 is not.
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kHeight / 2 - 30), kRed));
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kHeight / 2 + 30), kRed));
    EXPECT_FALSE(ColorNear(image.At(kCentreX, 8), kRed));
    EXPECT_FALSE(ColorNear(image.At(6, kCentreY), kRed));
}

TEST_F(RenderTest, TextAndLabelsDrawInTheirColour) {
    TextStyle style;
    style.size = 120;
    style.color = {1, 1, 0, 1};
    style.anchor = TextAnchor::MiddleCenter;
    Vec2 screen = renderer().ScreenSize();
    renderer().DrawText("HH", {0, 0, screen.x, screen.y / 2}, style);
    Object& label = world_.CreateObject("Label");
    label.SetPosition({0, -1.4f, 5});
    TextMesh& text = label.AddComponent<TextMesh>();
    text.text = "HH";
    text.characterSize = 0.8f;
    text.color = {1, 1, 1, 1};
    Image image = Render();
    // Counts the pixels in rows `top` up to but not including `bottom` that are close to the full
    // colour. Blended glyph edges may not count, so the limits below are loose minimums. The
    // yellow screen text is in the upper half and the white label in the lower, so each is counted
    // apart.
    auto count = [&](Color colour, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) n += ColorNear(image.At(x, y), colour, 0.1f);
        return n;
    };
    EXPECT_GT(count({1, 1, 0, 1}, 0, kHeight / 2), 50);
    EXPECT_GT(count({1, 1, 1, 1}, kHeight / 2, kHeight), 30);
    text.color.a = 0;
    image = Render();
    EXPECT_EQ(count({1, 1, 1, 1}, kHeight / 2, kHeight), 0);
}

// A label beyond the right edge of the view is drawn just inside it when it keeps in view; its object
// does not move.
TEST_F(RenderTest, LabelKeptInViewIsDrawnInsideTheEdge) {
    Object& label = world_.CreateObject("Label");
    const Vec3 beyond{6, 0, 5};  // the view is about 2.9 units either side at 5 units
    label.SetPosition(beyond);
    TextMesh& text = label.AddComponent<TextMesh>();
    text.text = "+1";
    text.characterSize = 0.8f;
    // Renders afresh on each call. Nothing else in the scene is white, as the sky has no red in
    // it, so each pixel counted belongs to the label.
    auto white = [&] {
        Image image = Render();
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += ColorNear(image.At(x, y), {1, 1, 1, 1}, 0.1f);
        return n;
    };
    EXPECT_EQ(white(), 0);
    text.keepInView = true;
    EXPECT_GT(white(), 20);
    // Keeping the label in view shifts only the drawing, not the object.
    EXPECT_EQ(label.Position(), beyond);
}

TEST_F(RenderTest, WindowFrameDrawsIntoTheFramebufferAndScreenshotsMatch) {
    AddMesh(Primitive::Box, {0, 0, 5}, MakeMaterial(kRed));
    window_->PollEvents();
    EXPECT_EQ(renderer().ScreenSize(), (Vec2{540, 960}));
    world_.Frame(1 / 60.0f);
    // Read before Present, because OpenGL leaves the back buffer's contents undefined after a
    // swap.
    Image frame = window_->ReadPixels();
    ASSERT_EQ(frame.width, 540);
    EXPECT_TRUE(ColorNear(frame.At(270, 480), kRed, 0.15f));
    window_->Present();

    test::TempFolder folder;
    const std::string path = folder / "shot.png";
    ASSERT_TRUE(SaveScreenshot(world_, path, 54, 96));
    Image shot = Image::Load(path);
    ASSERT_EQ(shot.width, 54);
    ASSERT_EQ(shot.height, 96);
    EXPECT_TRUE(ColorNear(shot.At(27, 48), kRed, 0.15f));
    // Pixel (1, 1) should be the top of the sky, which also shows that the saved image is not
    // upside down.
    EXPECT_TRUE(ColorNear(shot.At(1, 1), kSkyTop, 0.1f));
}

TEST_F(RenderTest, TargetOutsideTheViewStaysBlack) {
    window_->PollEvents();
    // A view narrower than the framebuffer, as the window makes for a wide window.
    renderer().SetTarget(540, 960, {100, 0, 340, 960});
    world_.Frame(1 / 60.0f);
    Image frame = window_->ReadPixels();
    // The view spans columns 100 to 439, so 50 and 500 lie in the bars on either side and 270 lies
    // inside it.
    EXPECT_TRUE(ColorNear(frame.At(50, 480), Color::Black()));
    EXPECT_TRUE(ColorNear(frame.At(500, 480), Color::Black()));
    EXPECT_TRUE(ColorNear(frame.At(270, 2), kSkyTop, 0.1f));
}

TEST_F(RenderTest, MeshAssetsAreDrawnAndCopiesShareOneCall) {
    std::shared_ptr<Mesh> box = Mesh::FromPrimitive(Primitive::Box);
    MeshRenderer& first = AddMesh(Primitive::Sphere, {0, 0, 5}, MakeMaterial(kRed));
    first.SetMesh(box);
    Image image = Render();
    // Drawn as the box, not as the sphere it would otherwise be: a corner of the box is red.
    EXPECT_TRUE(ColorNear(image.At(kCentreX, kCentreY), kRed, 0.15f));
    // This point is about 17 pixels from the centre along the diagonal: inside the box's square
    // face, but outside a sphere of the same width.
    EXPECT_TRUE(ColorNear(image.At(kCentreX + 12, kCentreY + 12), kRed, 0.15f));
    // Kept as a baseline, so that the checks below do not depend on what else the renderer counts
    // as a draw call.
    const int oneCopy = renderer().LastStats().drawCalls;

    // Each copy has its own material object of the same colour, so sharing a call must not require
    // the same material pointer. At 1.5 units to the side the boxes are still partly in view and
    // are not culled.
    for (float x : {-1.5f, 1.5f}) AddMesh(Primitive::Box, {x, 0, 5}, MakeMaterial(kRed)).SetMesh(box);
    Render();
    EXPECT_EQ(renderer().LastStats().meshInstances, 3);
    EXPECT_EQ(renderer().LastStats().drawCalls, oneCopy);

    // The same shape but a separate Mesh object, which costs one more call: copies are grouped by
    // mesh asset, not by equal geometry.
    AddMesh(Primitive::Box, {0, 1.5f, 5}, MakeMaterial(kRed)).SetMesh(Mesh::FromPrimitive(Primitive::Box));
    Render();
    EXPECT_EQ(renderer().LastStats().drawCalls, oneCopy + 1);

    // A changed mesh is drawn changed: the box shrunk to a tenth leaves the centre's corner to the sky.
    for (Vec3& p : box->positions) p = p * 0.1f;
    // The positions were edited in place and the renderers still hold the same pointer, so this
    // call is what announces the new contents.
    box->MarkChanged();
    EXPECT_FALSE(ColorNear(Render().At(kCentreX + 12, kCentreY + 12), kRed, 0.15f));
}

}  // namespace
}  // namespace cf::test
