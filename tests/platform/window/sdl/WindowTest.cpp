// The window's handling of its events: SDL events are pushed into the queue of an off-screen window
// (this test drives the SDL layer itself, so it speaks SDL) and must reach the game as pointer,
// "Fire1", drag and key input, with the view kept portrait when the window is resized.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/AppControl.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonActions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UiScene.h"
#include "platform/window/Overlay.h"
#include "platform/window/Window.h"

namespace cf::test {
namespace {

// Fixture that owns a World and the Window opened on it. Each test sends SDL events through the
// real SDL queue and then checks what Input, the scene or the window made of them.
class WindowTest : public ::testing::Test {
protected:
    // Opens a hidden window without vsync. When none can be opened the test is skipped before its
    // body runs, so the tests need no null check on window_.
    void SetUp() override {
        // The last argument 0 keeps an SDL_VIDEODRIVER that is already set in the environment, so
        // a run can choose another driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.visible = false;
        options.vsync = false;
        window_ = Window::Open(world_, options);
        if (!window_)
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        // SDL finds its window through the OpenGL context that is current after Open. The pointer
        // is borrowed and must not be used once window_ has been reset.
        sdlWindow_ = SDL_GL_GetCurrentWindow();
    }

    // Pushes the events, then runs one frame as the game's loop does.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (SDL_Event event : events) {
            event.common.timestamp = SDL_GetTicks();
            // Mouse events are stamped with the window's ID. Writing through event.button serves
            // motion events too, because both SDL structs have windowID at the same place.
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                event.type == SDL_MOUSEMOTION)
                event.button.windowID = SDL_GetWindowID(sdlWindow_);
            SDL_PushEvent(&event);
        }
        // Polling comes before the world's frame so that the components see the new input in this
        // same frame; Present then closes what PollEvents began.
        window_->PollEvents();
        world_.Frame(1 / 60.0f);
        window_->Present();
    }

    // Position and button only: Frame fills in the timestamp and window ID just before the event
    // is pushed.
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        return e;
    }

    Input& input() { return world_.Get<Input>(); }

    World world_;
    // Declared after world_ and so destroyed before it, since the window was opened on that world.
    std::unique_ptr<Window> window_;
    SDL_Window* sdlWindow_ = nullptr;
};

TEST_F(WindowTest, LeftMouseButtonIsFire1AndOtherButtonsAreNot) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, 100, 200)});
    EXPECT_TRUE(input().GetButtonDown("Fire1"));
    EXPECT_TRUE(input().GetButton("Fire1"));
    EXPECT_EQ(input().PointerPosition(), (Vec2{100, 200}));
    // A frame without events ends the one-frame "down" edge, while the held state lasts until the
    // release.
    Frame({});
    EXPECT_FALSE(input().GetButtonDown("Fire1"));
    EXPECT_TRUE(input().GetButton("Fire1"));
    Frame({Button(SDL_MOUSEBUTTONUP, 120, 210)});
    EXPECT_TRUE(input().GetButtonUp("Fire1"));
    EXPECT_FALSE(input().GetButton("Fire1"));

    Frame({Button(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT)});
    EXPECT_FALSE(input().GetButtonDown("Fire1"));
    EXPECT_FALSE(input().GetButton("Fire1"));
}

// With the view at 540 x 960 the handle covers x 170 to 370 and y 380 to 580, which decides the
// presses below.
TEST_F(WindowTest, MouseDragReachesTheDragHandlerUnderThePress) {
    Object& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& handle = world_.CreateObject("Handle", &canvas);
    handle.AddComponent<RectTransform>().sizeDelta = {400, 400};  // 200 x 200 pixels at the centre
    handle.AddComponent<UIImage>();
    handle.AddComponent<DragRecorder>("handle");
    DragRecorder::journal.clear();

    // (10, 10) lies outside the handle, so press, move and release within a single frame must
    // leave the journal empty.
    Frame({Button(SDL_MOUSEBUTTONDOWN, 10, 10), Motion(40, 40), Button(SDL_MOUSEBUTTONUP, 40, 40)});
    EXPECT_TRUE(DragRecorder::journal.empty()) << "a drag that starts off the handle";

    // The press is at the handle's centre. The move to (300, 470) then gives a delta of (300 -
    // 270, 470 - 480) = (30, -10).
    Frame({Motion(270, 480), Button(SDL_MOUSEBUTTONDOWN, 270, 480)});
    Frame({Motion(300, 470)});
    EXPECT_EQ(handle.GetComponent<DragRecorder>()->lastDelta, (Vec2{30, -10}));
    Frame({Motion(500, 900)});  // leaving the handle does not end the drag
    Frame({Button(SDL_MOUSEBUTTONUP, 500, 900)});
    // Two moves follow the press, hence two drags. The release at the last position adds the end
    // and no third drag.
    EXPECT_EQ(DragRecorder::journal,
              (std::vector<std::string>{"handle:begin", "handle:drag", "handle:drag", "handle:end"}));
}

// Three ways to quit: Escape, the game's own request, and SDL_QUIT. Each gets a fresh world and
// window, so a quit request from one case can't satisfy the next.
TEST_F(WindowTest, EscapeAndClosingRequestQuitting) {
    Frame({Key(SDL_KEYDOWN, SDLK_a)});
    EXPECT_TRUE(input().GetKeyDown("a"));
    EXPECT_FALSE(window_->QuitRequested());
    Frame({Key(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_TRUE(window_->QuitRequested());

    World other;
    // Closes the old window first; assignment alone would open the new one while the old still
    // existed. From here on sdlWindow_ is stale and the Frame helper, tied to world_, no longer
    // fits, so events are pushed by hand.
    window_.reset();
    window_ = Window::Open(other);
    ASSERT_TRUE(window_);
    // A scene that takes Escape for itself (a pause menu) keeps the window open; the key still
    // reaches the game. Its own quit request closes it.
    ++other.Get<AppControl>().escapeClaims;
    window_->PollEvents();
    SDL_Event escape = Key(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_PushEvent(&escape);
    window_->PollEvents();
    other.Frame(1 / 60.0f);
    EXPECT_TRUE(other.Get<Input>().GetKeyDown("escape"));
    EXPECT_FALSE(window_->QuitRequested());
    other.Get<AppControl>().RequestQuit();
    // Checked without another PollEvents: the request made through AppControl shows at once.
    EXPECT_TRUE(window_->QuitRequested());

    World third;
    window_.reset();
    window_ = Window::Open(third);
    ASSERT_TRUE(window_);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window_->PollEvents();
    EXPECT_TRUE(window_->QuitRequested());
    // `third` is a local and dies at the end of this body, before the fixture's members, so the
    // window on it has to go first.
    window_.reset();
}

TEST_F(WindowTest, F1ShowsAndHidesTheOverlay) {
    EXPECT_FALSE(window_->OverlayShown());
    // Down and up together make one toggle. The second F1 below sends only the down event and
    // still hides the overlay, so it is the press that counts.
    Frame({Key(SDL_KEYDOWN, SDLK_F1), Key(SDL_KEYUP, SDLK_F1)});
    EXPECT_TRUE(window_->OverlayShown());
    // Frame has already ended its overlay frame with Present, so a new one is begun here to look
    // at the state between the two calls.
    window_->PollEvents();
    EXPECT_TRUE(overlay::Active()) << "panels drawn between PollEvents and Present are shown";
    window_->Present();
    EXPECT_FALSE(overlay::Active());
    Frame({Key(SDL_KEYDOWN, SDLK_F1)});
    EXPECT_FALSE(window_->OverlayShown());
    window_->PollEvents();
    EXPECT_FALSE(overlay::Active());
    window_->Present();
}

TEST_F(WindowTest, WithTheOverlayShownClicksOutsideItsPanelsReachTheGame) {
    // A panel drawn every frame, as the game's debug panels are, at the overlay's first place.
    auto frameWithPanel = [&](std::initializer_list<SDL_Event> events) {
        // Does the work of Frame again because the panel has to be drawn after the world's frame
        // and before Present, where Frame leaves no room.
        for (SDL_Event event : events) {
            event.common.timestamp = SDL_GetTicks();
            if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
                event.button.windowID = SDL_GetWindowID(sdlWindow_);
            SDL_PushEvent(&event);
        }
        window_->PollEvents();
        world_.Frame(1 / 60.0f);
        {
            // The enclosing braces end the panel's lifetime before Present is called.
            overlay::Panel panel("Probe");
            overlay::Text("a line of text");
        }
        window_->Present();
    };
    frameWithPanel({Key(SDL_KEYDOWN, SDLK_F1), Key(SDL_KEYUP, SDLK_F1)});
    ASSERT_TRUE(window_->OverlayShown());
    frameWithPanel({});
    frameWithPanel({Motion(400, 800), Button(SDL_MOUSEBUTTONDOWN, 400, 800)});
    EXPECT_TRUE(input().GetButtonDown("Fire1")) << "a press far from the panel";
    frameWithPanel({Button(SDL_MOUSEBUTTONUP, 400, 800)});
    EXPECT_TRUE(input().GetButtonUp("Fire1"));

    // The pointer moves onto the panel one frame ahead of the press, so it already rests there
    // when the button goes down.
    frameWithPanel({Motion(80, 80)});
    frameWithPanel({Button(SDL_MOUSEBUTTONDOWN, 80, 80)});
    EXPECT_FALSE(input().GetButtonDown("Fire1")) << "a press on the panel is the overlay's";
    frameWithPanel({Button(SDL_MOUSEBUTTONUP, 80, 80)});
}

TEST_F(WindowTest, AResizedWindowKeepsThePortraitViewCentredAndMapsThePointerIntoIt) {
    // The view keeps a 9:16 shape. At 1000 x 960 it is 960 * 9 / 16 = 540 wide, leaving 460, or
    // 230 on each side; at 540 x 1200 it is 960 high, leaving 240, or 120 above and below.
    struct Case {
        int width, height;
        Rect view;
    } cases[] = {
        {1000, 960, {230, 0, 540, 960}},  // wider: bars left and right
        {540, 1200, {0, 120, 540, 960}},  // taller: bars above and below
        {270, 480, {0, 0, 270, 480}},     // smaller, same shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SDL_SetWindowSize(sdlWindow_, c.width, c.height);
        // An empty frame lets the window take in the new size before it is measured.
        Frame({});
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
        // Skipping leaves the whole test, so the remaining sizes are not tried either.
        if (w != c.width || h != c.height)
            GTEST_SKIP() << "this video driver does not resize windows";
        EXPECT_EQ(window_->View(), c.view);
        EXPECT_EQ(input().ScreenSize(), (Vec2{c.view.width, c.view.height}));
        // The press is placed relative to the view's corner: in the first case window position
        // (250, 30) must arrive as (20, 30).
        Frame(
            {Button(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.view.x) + 20, static_cast<int>(c.view.y) + 30)});
        EXPECT_EQ(input().PointerPosition(), (Vec2{20, 30})) << "pointer positions are view pixels";
        // Releases the button so that the next size starts with nothing held.
        Frame({Button(SDL_MOUSEBUTTONUP, 0, 0)});
    }
}

}  // namespace
}  // namespace cf::test
