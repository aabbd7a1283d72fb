#pragma once
// The game's window: an OpenGL 3.3 core context with vsync, the input events of the window fed to the
// world's Input system, and the debug overlay (Dear ImGui; F1 shows and hides it, hidden at first).
//
// The view keeps the portrait shape of the size the window opened with (540 x 960 by default): a
// resized window shows it as large as fits, centred, with black bars. Screen pixels (pointer
// positions, Input::ScreenSize, Renderer::ScreenSize) are pixels of that view, origin top left.
//
// A frame of the game:
//   auto window = Window::Open(world);
//   while (!window->QuitRequested()) {
//       window->PollEvents();   // input, view size, renderer target, overlay frame
//       world.Frame(dt);        // the Renderer draws in the frame's Draw phase
//       window->Present();      // overlay, then the frame is shown
//   }
//
// With no display, SDL_VIDEODRIVER=offscreen gives the same window and context off screen (Mesa's
// EGL); Open falls back to it by itself when the default video driver cannot start. One window at a
// time; main thread only.

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PassKey.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace cf {

struct WindowOptions {
    std::string title = "Chainfall";
    int width = 540;
    int height = 960;
    bool visible = true;  // false: a hidden window, for screenshots and tests
    bool vsync = true;
    bool overlay = true;  // the debug overlay can be shown with F1
    // A shown window paces its frames to at most this many per second (0: no limit), for displays
    // whose vsync does not (a virtual X server, a driver without swap control). Hidden windows, for
    // screenshots, tests and benchmarks, are never paced.
    int maxFramesPerSecond = 60;
};

class Window {
    struct Native;  // the window's SDL handles

public:
    // Opens the window and its context, current on this thread, and binds it to `world`: its Input
    // gets the events, its Renderer draws into the window. Null, and a log error, when no window or
    // context can be made. The world must outlive the window.
    static std::unique_ptr<Window> Open(World& world, const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Made by Open.
    Window(PassKey<Window>, World& world, const WindowOptions& options, std::unique_ptr<Native> native);

    // Handles the window's pending events: pointer (left mouse button or first touch), keys, resizing,
    // closing. Closing the window requests quitting, and so does Escape unless a component of the
    // scene claims the key (AppControl.h); F1 toggles the overlay. Then sets the
    // screen size (Input) and the target of the Renderer, and starts the overlay's frame. Call once per
    // frame, before World::Frame. While the overlay is shown, input that it takes does not reach the
    // game.
    void PollEvents();
    // The window was closed, Escape quit, or the game asked to quit (AppControl).
    bool QuitRequested() const;

    // Draws the overlay when shown, then shows the frame (waiting for vsync when it is on, and for the
    // rest of the frame's time when frames are paced).
    void Present();

    // The view inside the framebuffer, in framebuffer pixels, origin top left.
    Rect View() const { return view_; }
    int FramebufferWidth() const { return framebufferWidth_; }
    int FramebufferHeight() const { return framebufferHeight_; }

    // Waits until the GL has finished everything drawn so far (a software renderer may still be
    // rasterising after Present returns); for timing.
    void Finish() const;

    // The framebuffer as drawn so far this frame (call before Present), bars included.
    Image ReadPixels() const;

    bool OverlayShown() const { return overlayShown_; }
    void ShowOverlay(bool shown) { overlayShown_ = shown && overlayOwner_; }

private:
    void HandleEvent(const void* event);
    void UpdateView();
    // Sleeps out the rest of the frame's interval when frames are paced.
    void PaceFrame();
    Vec2 ToScreen(float windowX, float windowY) const;

    World& world_;
    std::unique_ptr<Native> native_;
    float aspect_;
    Rect view_;
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    bool quit_ = false;
    bool overlayOwner_ = false;
    bool overlayShown_ = false;
    bool overlayFrameOpen_ = false;
    std::chrono::steady_clock::duration frameInterval_{};  // zero: frames are not paced
    std::chrono::steady_clock::time_point nextFrame_{};
    long long touchFinger_ = -1;  // the touch that acts as the pointer
    bool overlayPress_ = false;   // the pointer went down on an overlay panel and is not up yet
};

// Renders `world` as it stands (its main camera, and the 2D work of its last frame) into a
// `width` x `height` PNG at `path`. Uses the current GL context (an open Window's) when there is one;
// otherwise opens a hidden window for the call. False, and a log error, when it fails.
//   world.Frame(1 / 60.0f);  // ... as many frames as wanted
//   SaveScreenshot(world, "out.png", 540, 960);
bool SaveScreenshot(World& world, const std::string& path, int width, int height);

}  // namespace cf
