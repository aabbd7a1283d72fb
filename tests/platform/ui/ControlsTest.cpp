/*
 * Drives buttons, sliders and UI images and compares the outcome with values worked out by hand.
 * The button tests load a menu from the fixtures, send pointer events through the scene helpers
 * and read the result from a counter component that the menu's bindings call by registered name.
 * The slider tests share a fixture that builds a slider with a fill, while the image tests need no
 * pointer and ask an image directly for the quads it would draw. Pointer positions are in pixels,
 * at half a pixel per canvas unit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiScene.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

namespace cf {

// The target of the authored button bindings of data/templates/Menu.json.
class ClickCounter : public Component {
public:
    // The sum shows which argument reached Add, while calls keeps the order in which bindings and
    // listeners ran.
    int total = 0;
    std::vector<std::string> calls;
    void Add(int amount) {
        total += amount;
        calls.push_back("add");
    }
    void Bump() { calls.push_back("bump"); }
    static void Describe(TypeBuilder<ClickCounter>&) {}
};
CF_REGISTER_COMPONENT(ClickCounter)
[[maybe_unused]] static const bool registeredAdd =
    ButtonActions::Register("ClickCounter.Add", &ClickCounter::Add);
// The initialiser registers the action during static initialisation, before a test body loads the
// menu. This matters because loading fails on a template whose binding names an unknown action.
// The bool exists only so that Register gets called.
[[maybe_unused]] static const bool registeredBump =
    ButtonActions::Register("ClickCounter.Bump", &ClickCounter::Bump);

namespace {

constexpr Vec2 kCentre{270, 480};

// The menu template: a canvas with a counter, and a 400 x 200 "Play" button (200 x 100 pixels) at the
// centre with a label.
struct MenuScene : test::UiScene {
    MenuScene() {
        // The root must be set before LoadTemplate, whose path is relative to it.
        Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/ui/fixtures");
        Loaded<Template> menu = Assets::LoadTemplate("templates/Menu.json");
        EXPECT_TRUE(menu) << menu.error;
        root = &world.Instantiate(*menu.value.Get());
        button = root->Find("Play")->GetComponent<Button>();
        counter = root->GetComponent<ClickCounter>();
        // The lambda captures this, so the scene has to stay where it was constructed for as long
        // as the button can click.
        button->AddListener([this] { counter->calls.push_back("listener"); });
    }
    Object* root = nullptr;
    Button* button = nullptr;
    ClickCounter* counter = nullptr;
};

TEST(ButtonTest, APressAndReleaseOnTheButtonClickIt) {
    using Calls = std::vector<std::string>;
    // The order matters: the authored bindings run first, in their authored order, then the
    // listener added in code.
    const Calls clicked{"add", "bump", "listener"};
    struct Case {
        const char* name;
        std::function<void(MenuScene&)> act;
        Calls expected;
    } cases[] = {
        {"tap on the button", [](MenuScene& s) { s.Tap(kCentre); }, clicked},
        {"tap on its label, which catches the pointer",
         [](MenuScene& s) {
             // With raycastTarget on, the label is hit instead of the button under it, and the
             // click has to bubble up to the parent to count.
             s.root->Find("Play/Label")->GetComponent<Text>()->raycastTarget = true;
             s.Tap(kCentre);
         },
         clicked},
        {"press on it, release off it",
         [](MenuScene& s) {
             s.Press(kCentre);
             s.Release({10, 10});
         },
         {}},
        {"press off it, release on it",
         [](MenuScene& s) {
             // A click needs the press to have started on the button, so a release there alone
             // does nothing.
             s.Press({10, 10});
             s.Release(kCentre);
         },
         {}},
        {"press, leave and come back before the release",
         [](MenuScene& s) {
             s.Press(kCentre);
             s.MoveTo({10, 10});
             // The button covers pixels 170 to 370 across and 430 to 530 down, so this release at
             // (360, 520) is still on it, though away from the press point.
             s.Release(kCentre + Vec2{90, 40});
         },
         clicked},
        {"not interactable",
         [](MenuScene& s) {
             s.button->interactable = false;
             s.Tap(kCentre);
         },
         {}},
        {"hidden between press and release",
         [](MenuScene& s) {
             s.Press(kCentre);
             // The press was accepted, but the button is inactive by the time of the release,
             // which cancels the click.
             s.button->GetObject().SetActive(false);
             s.Release(kCentre);
         },
         {}},
        {"a panel opened over it",
         [](MenuScene& s) {
             // The popup is a later sibling of the button, so it is drawn on top and catches the
             // tap. Bubbling leads from it to the root, never sideways to the button.
             s.Panel("popup", s.root);
             s.Tap(kCentre);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, because the cases change the button, the label or the
        // hierarchy.
        MenuScene scene;
        c.act(scene);
        EXPECT_EQ(scene.counter->calls, c.expected);
        // One click calls Add once with the authored 2, so a total of 4 would mean a double click.
        EXPECT_EQ(scene.counter->total, c.expected.empty() ? 0 : 2) << "the authored argument reaches Add";
    }
}

TEST(ButtonTest, BindingsFollowTemplateCopiesAndBrokenOnesAreReported) {
    MenuScene scene;
    Object& second = scene.world.Instantiate(*scene.root);
    second.GetComponent<Button>();  // the copy's button calls the copy's counter
    // Click is called directly, without a pointer, so only the binding targets decide which
    // counter changes.
    second.Find("Play")->GetComponent<Button>()->Click();
    EXPECT_EQ(second.GetComponent<ClickCounter>()->total, 2);
    EXPECT_EQ(scene.counter->total, 0);

    auto capture = std::make_shared<CaptureSink>();
    Log::SinkHandle handle = Log::AddSink(capture);
    // The two bindings are broken in different ways, and a single Click must report both: the
    // first failure does not stop the second binding from being tried.
    scene.button->onClick[0].target = nullptr;
    scene.button->onClick[1].action = "Missing.Action";
    scene.button->Click();
    EXPECT_TRUE(capture->ContainsPart("'ClickCounter.Add': no target"));
    EXPECT_TRUE(capture->ContainsPart("'Missing.Action' is not registered"));

    Loaded<Template> bad = Assets::LoadTemplate("templates/BadAction.json");
    EXPECT_FALSE(bad);
    // The error has to name both the unknown action and the field it stands in, so that an author
    // can find it in the template.
    EXPECT_NE(bad.error.find("unknown button action 'ClickCounter.Nope'"), std::string::npos) << bad.error;
    EXPECT_NE(bad.error.find("onClick"), std::string::npos) << bad.error;
}

TEST(ButtonTest, BuiltInActionsShowAndHideTheTargetPanel) {
    struct Case {
        const char* action;
        // SetActive reads 0 as hide and 1 as show. ToggleActive is given 0 in both directions, so
        // its result depends on the current state alone.
        float argument;
        bool activeBefore;
        bool activeAfter;
    } cases[] = {
        {"Object.SetActive", 0, true, false},    {"Object.SetActive", 1, false, true},
        {"Object.SetActive", 1, true, true},     {"Object.ToggleActive", 0, true, false},
        {"Object.ToggleActive", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.argument) + " from " +
                     std::to_string(c.activeBefore));
        MenuScene scene;
        Object& panel =
            scene.Panel("panel", scene.root, {.anchoredPosition = {0, 700}});  // clear of the button
        panel.SetActive(c.activeBefore);
        // Assigning the list replaces the authored bindings, so the tap runs just this one and the
        // listener from the constructor.
        scene.button->onClick = {{&panel, c.action, c.argument}};
        scene.Tap(kCentre);
        EXPECT_EQ(panel.ActiveSelf(), c.activeAfter);
    }
    // A panel that hides on the click stops catching the pointer: the next tap reaches the button.
    MenuScene scene;
    Object& popup = scene.Panel("popup", scene.root);
    // The popup gets a button of its own, so the first tap closes it and leaves the counter empty;
    // even the menu button's listener stays silent.
    popup.AddComponent<Button>().onClick = {{&popup, "Object.ToggleActive", 0}};
    scene.Tap(kCentre);
    EXPECT_FALSE(popup.ActiveSelf());
    EXPECT_TRUE(scene.counter->calls.empty());
    scene.Tap(kCentre);
    EXPECT_EQ(scene.counter->total, 2);

    auto capture = std::make_shared<CaptureSink>();
    Log::SinkHandle handle = Log::AddSink(capture);
    // A null target is reported in the log and must not be dereferenced.
    ButtonActions::Invoke("Object.SetActive", nullptr, 1);
    EXPECT_TRUE(capture->ContainsPart("'Object.SetActive': no target"));
}

class SliderTest : public ::testing::Test, public test::UiScene {
protected:
    // Members are initialised in declaration order, so rect has to come before fill, slider and
    // background, which are all built on its object.
    RectTransform& rect =
        Element("slider", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {}});
    RectTransform& fill = Element("fill", &rect.GetObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    Slider& slider = rect.GetObject().AddComponent<Slider>();
    // The image gives the pointer something to hit; the drag test depends on it.
    UIImage& background = rect.GetObject().AddComponent<UIImage>();
};

TEST_F(SliderTest, TheValueStaysInItsRangeAndTheFillFollowsIt) {
    slider.fillRect = &fill;
    struct Case {
        float min, max, set;
        // The normalized value is (value - min) / (max - min): for -3 in -10..10 that is 7 / 20 =
        // 0.35. In the reversed range 10..0, 5 gives -5 / -10 = 0.5. The empty range 3..3 yields 0
        // instead of dividing by zero.
        float value, normalized;
    } cases[] = {
        {0, 1, 0.5f, 0.5f, 0.5f}, {0, 1, 2, 1, 1},         {0, 1, -1, 0, 0},
        {-10, 10, -3, -3, 0.35f}, {0, 100, 25, 25, 0.25f}, {3, 3, 9, 3, 0},
        {10, 0, 5, 5, 0.5f},      {10, 0, 20, 10, 0},  // a reversed range clamps between its ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        // Set after both limits, since the one slider runs through all the cases and must be
        // clamped to this case's range, not the previous one's.
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.value) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), c.normalized);
        // The fill is sized through its anchors: the left one stays at 0 and the right one moves
        // to the normalized value.
        EXPECT_FLOAT_EQ(fill.anchorMax.x, c.normalized);
        EXPECT_FLOAT_EQ(fill.anchorMin.x, 0);
    }
}

TEST_F(SliderTest, ListenersHearEveryChangeAndOnlyChanges) {
    std::vector<float> heard;
    // Done before the listener is added, so that only the later changes are recorded.
    slider.SetMaxValue(10);
    slider.AddValueChangedListener([&](float v) { heard.push_back(v); });
    slider.SetValue(4);
    slider.SetValue(4);
    slider.SetMaxValue(3);  // pulls the value down with it
    // The value 3 already lies within -5..3, so moving the lower limit changes nothing and is not
    // reported.
    slider.SetMinValue(-5);
    EXPECT_EQ(heard, (std::vector<float>{4, 3}));
}

TEST_F(SliderTest, DraggingAcrossItSetsTheValue) {
    slider.SetMaxValue(100);
    // 400 units wide at the centre: pixels 170 to 370.
    Press({220, 480});
    // (220 - 170) / 200 is a quarter of the width, hence 25 of 100. The press alone sets the
    // value, before the pointer moves.
    EXPECT_FLOAT_EQ(slider.Value(), 25);
    // This point is past the right end and well above the slider. The drag goes on regardless, and
    // the value stops at the maximum.
    MoveTo({520, 300});
    EXPECT_FLOAT_EQ(slider.Value(), 100);
    MoveTo({0, 480});
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    Release({0, 480});
    slider.interactable = false;
    Press({270, 480});
    // The centre would give 50 if the slider still reacted.
    EXPECT_FLOAT_EQ(slider.Value(), 0);
}

TEST(UIImageTest, FillAmountIsClampedAndOnlyFilledImagesAreCut) {
    World world;
    UIImage& image = world.CreateObject("image").AddComponent<UIImage>();
    ScreenPlacement at;
    at.rect = {10, 20, 100, 100};
    struct Case {
        ImageType type;
        FillOrigin origin;
        float set;
        // read is the stored amount after clamping to 0..1, and drawn is what reaches the quad. A
        // Simple image keeps its 0.3 but is drawn whole.
        float read, drawn;
    } cases[] = {
        {ImageType::Filled, FillOrigin::Left, 0.3f, 0.3f, 0.3f},
        {ImageType::Filled, FillOrigin::Right, 0.3f, 0.3f, 0.3f},
        {ImageType::Filled, FillOrigin::Left, -0.5f, 0, 0},
        {ImageType::Filled, FillOrigin::Left, 1.7f, 1, 1},
        {ImageType::Simple, FillOrigin::Right, 0.3f, 0.3f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        image.imageType = c.type;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.read) << c.set;
        ScreenQuad quad = image.Quad(at);
        EXPECT_FLOAT_EQ(quad.fillAmount, c.drawn) << c.set;
        if (c.type == ImageType::Filled) {
            EXPECT_EQ(quad.fillOrigin, c.origin);
        }
        // Filling leaves the rectangle alone; the quad carries the cut separately in fillAmount
        // and fillOrigin.
        EXPECT_EQ(quad.rect, at.rect);
    }
}

TEST(UIImageTest, PreserveAspectFitsTheSpriteCentredAroundTheSamePivotPoint) {
    World world;
    UIImage& image = world.CreateObject("image").AddComponent<UIImage>();
    image.sprite = Sprite::FromImage(Image(200, 100));
    image.preserveAspect = true;
    ScreenPlacement at;
    at.rect = {0, 0, 100, 400};
    at.pivot = {0.5f, 0.25f};  // the point (50, 100)
    ScreenQuad quad = image.Quad(at);
    // The width limits: 200 x 100 shrinks by half to 100 x 50, and the spare height is split
    // evenly, (400 - 50) / 2 = 175.
    EXPECT_EQ(quad.rect, (Rect{0, 175, 100, 50}));
    EXPECT_FLOAT_EQ(quad.pivot.x, 0.5f);
    // The pivot is a fraction of the quad's own rectangle, so the smaller quad needs a new one to
    // keep the point at y = 100: (100 - 175) / 50 = -1.5. Values outside 0..1 are therefore normal
    // here.
    EXPECT_FLOAT_EQ(quad.rect.y + quad.pivot.y * quad.rect.height, 100);
    image.preserveAspect = false;
    EXPECT_EQ(image.Quad(at).rect, at.rect);
}

TEST(UIImageTest, ASlicedImageKeepsItsCornersAtAnySizeAndTurnsAboutOnePivot) {
    World world;
    UIImage& image = world.CreateObject("image").AddComponent<UIImage>();
    image.sprite = Sprite::FromImage(Image(100, 50));
    image.imageType = ImageType::Sliced;
    image.sliceBorder = 10;
    image.sliceScale = 2;  // 20 canvas units
    ScreenPlacement at;
    at.rect = {100, 200, 300, 120};
    at.scale = 0.5f;  // 10 pixels
    at.rotation = 30;
    at.pivot = {0.25f, 0.5f};  // the point (175, 260)
    const std::vector<ScreenQuad> quads = image.SlicedQuads(at);
    ASSERT_EQ(quads.size(), 9u);
    // Quads run row by row from the top left, so 0 is the first corner, 4 the middle and 8 the
    // last corner.
    EXPECT_EQ(quads[0].rect, (Rect{100, 200, 10, 10}));
    EXPECT_EQ(quads[4].rect, (Rect{110, 210, 280, 100})) << "the middle stretches";
    EXPECT_EQ(quads[8].rect, (Rect{390, 310, 10, 10}));
    // Texture coordinates depend on the border in sprite pixels, not on sliceScale or the canvas
    // scale: 10 / 100 across and 10 / 50 down.
    EXPECT_FLOAT_EQ(quads[0].uv.width, 0.1f);
    EXPECT_FLOAT_EQ(quads[0].uv.height, 0.2f);
    EXPECT_FLOAT_EQ(quads[8].uv.x, 0.9f);
    EXPECT_FLOAT_EQ(quads[8].uv.y, 0.8f);
    for (const ScreenQuad& quad : quads) {
        // The nine pieces are rotated separately, so they stay joined only if their pivots all
        // name the same screen point.
        EXPECT_FLOAT_EQ(quad.rect.x + quad.pivot.x * quad.rect.width, 175);
        EXPECT_FLOAT_EQ(quad.rect.y + quad.pivot.y * quad.rect.height, 260);
        EXPECT_EQ(quad.rotation, 30);
    }
    // A rectangle smaller than two borders: the corners take half of it each, and no middle is left.
    at.rect = {0, 0, 12, 40};
    const std::vector<ScreenQuad> small = image.SlicedQuads(at);
    // Half of the 12 pixel width is 6, which also limits the border height. The middle column has
    // no width and is dropped, leaving two columns of three rows.
    ASSERT_EQ(small.size(), 6u);
    EXPECT_EQ(small[0].rect, (Rect{0, 0, 6, 6}));
    image.sprite = nullptr;
    // Without a sprite there is nothing to slice, and the result is an empty list.
    EXPECT_TRUE(image.SlicedQuads(at).empty());
}

}  // namespace
}  // namespace cf
