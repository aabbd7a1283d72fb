/*
 * Opens an SDL window with an OpenGL context, binds it to a world, feeds the window's events to
 * Input and keeps the Renderer's target on a centred view of fixed shape. Open gathers the SDL
 * handles in Native; the constructor then sets up pacing and ImGui and computes the first view. In
 * a frame, PollEvents handles events and leaves an ImGui frame open when the overlay is shown, and
 * Present draws and closes that frame before swapping. Positions from events pass through
 * ToScreen, which relies on the view of the last UpdateView. SaveScreenshot works in the current
 * context, or in a hidden window it opens for the call.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/AppControl.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/sdl/OverlayFrame.h"

namespace cf {
namespace {

// Starts SDL's video, falling back to the off-screen driver when the default one cannot start (no
// display) and none was asked for.
bool StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    // Copied at once, because SDL reuses its error text and the second attempt below may overwrite
    // it. What gets logged is thus why the default driver failed.
    std::string error = SDL_GetError();
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    Log::Error("cannot start the video system: ", error);
    return false;
}

// Lower-case SDL key names match the Input system's key names ("a", "space", "escape", "f1").
std::string SdlKeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // The parameter is unsigned because tolower is undefined for the negative values that bytes of
    // non-ASCII key names can have as plain char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

bool overlayTaken = false;  // one window at a time owns the ImGui context

// Mesa's software rasteriser allocates and frees large buffers every frame. Keeping freed memory in
// the process, instead of handing it back to the kernel and faulting it in again the next frame,
// saves a quarter of the frame time of a busy scene.
void KeepFreedMemory() {
    // Both limits are needed: blocks under 32 MiB now come from the heap instead of mappings that
    // return to the kernel on free, and the heap's free top is kept until it passes 256 MiB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace

// The window's SDL handles, let go in the reverse order: the context, the window, the video system.
struct Window::Native {
    // Holds nothing; its destructor balances the one successful SDL_InitSubSystem of StartVideo,
    // so a Native may be made only after that succeeded.
    struct VideoSystem {
        ~VideoSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    };
    struct DestroyWindow {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct DeleteContext {
        void operator()(SDL_GLContext context) const { SDL_GL_DeleteContext(context); }
    };

    // Members are destroyed last to first, so this order is what deletes the context while its
    // window and the video system still exist.
    VideoSystem video;
    std::unique_ptr<SDL_Window, DestroyWindow> window;
    std::unique_ptr<void, DeleteContext> context;
};

std::unique_ptr<Window> Window::Open(World& world, const WindowOptions& options) {
    if (!StartVideo())
        return nullptr;
    KeepFreedMemory();
    // From here on an early return also shuts the video system down, through Native's destructor.
    auto native = std::make_unique<Native>();
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Multisampled for smooth edges on a real display; a driver that cannot gets a plain window.
    // The off-screen video driver shows nothing (pictures are drawn into frame buffers of their
    // own, multisampled there), and Mesa keeps the buffers of its multisampled surfaces after they
    // close, so it asks for none.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool display = driver && std::string_view(driver) != "offscreen";
    const std::vector<int> sampleCounts =
        display ? std::vector<int>{gl::GlRenderer::kSamples, 0} : std::vector<int>{0};
    // The sample count is fixed when a window is created, so each attempt needs a new window. The
    // first one that also yields a context ends the loop.
    for (int samples : sampleCounts) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        native->window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, options.width, options.height, flags));
        if (native->window)
            native->context.reset(SDL_GL_CreateContext(native->window.get()));
        if (native->context)
            break;
        native->window.reset();
    }
    if (!native->context) {
        Log::Error("cannot open a window with an OpenGL 3.3 core context: ", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(native->window.get(), native->context.get());
    // The swap interval belongs to the current context, hence after MakeCurrent. A driver that
    // refuses vsync returns nonzero and gets interval 0; a shown window is then held back by
    // PaceFrame alone.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    return std::make_unique<Window>(PassKey<Window>(), world, options, std::move(native));
}

// The aspect comes from the size asked for, not the one the window system granted: 540 x 960 gives
// 0.5625, and it stays so through every resize.
Window::Window(PassKey<Window>, World& world, const WindowOptions& options, std::unique_ptr<Native> native)
    : world_(world),
      native_(std::move(native)),
      aspect_(static_cast<float>(options.width) / static_cast<float>(options.height)) {
    // Otherwise the interval stays zero, which PaceFrame takes as no pacing. With a clock counting
    // nanoseconds, 60 frames per second gives 16666666 ns.
    if (options.visible && options.maxFramesPerSecond > 0)
        frameInterval_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / options.maxFramesPerSecond));
    // A second window opened while another holds the ImGui context does without the overlay:
    // overlayOwner_ stays false, and ShowOverlay then cannot turn it on.
    if (options.overlay && !overlayTaken) {
        overlayTaken = overlayOwner_ = true;
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // A null name keeps ImGui from reading and writing its settings file in the current
        // folder.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(native_->window.get(), native_->context.get());
        ImGui_ImplOpenGL3_Init("#version 330 core");
    }
    // Gives Input and the Renderer their size before the first PollEvents.
    UpdateView();
}

// The context is made current first because the clean-up below deletes GL objects, which has to
// happen in the context that owns them. native_ is destroyed after this body, so the context is
// still there.
Window::~Window() {
    SDL_GL_MakeCurrent(native_->window.get(), native_->context.get());
    if (Renderer* renderer = world_.TryGet<Renderer>()) {
        renderer->ReleaseGpu();
        renderer->ClearTarget();
    }
    if (overlayOwner_) {
        if (overlayFrameOpen_)
            ImGui::EndFrame();
        overlay::SetFrameOpen(false);
        overlay::ForgetPanels();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        overlayTaken = false;
    }
}

// Fits the view into the framebuffer. With aspect 0.5625, a 1920 x 1080 framebuffer is too wide:
// the width becomes round(607.5) = 608 and the view starts at x = (1920 - 608) / 2 = 656. A 1000 x
// 2000 one is too tall: the height becomes 1778 and y is 111.
void Window::UpdateView() {
    SDL_GL_GetDrawableSize(native_->window.get(), &framebufferWidth_, &framebufferHeight_);
    float width = static_cast<float>(framebufferWidth_), height = static_cast<float>(framebufferHeight_);
    if (width > height * aspect_)
        width = std::round(height * aspect_);
    else
        height = std::round(width / aspect_);
    // Rounded down to whole pixels; when the bars add up to an odd number, the right or bottom one
    // is a pixel larger.
    view_ = {std::floor((static_cast<float>(framebufferWidth_) - width) / 2),
             std::floor((static_cast<float>(framebufferHeight_) - height) / 2), width, height};
    world_.Get<Input>().SetScreenSize({view_.width, view_.height});
    world_.Get<Renderer>().SetTarget(framebufferWidth_, framebufferHeight_, view_);
}

// Scales window coordinates to framebuffer pixels, which differ on high-DPI displays, then moves
// the origin to the view's corner. In a 960 x 540 window with a 1920 x 1080 framebuffer, x = 480
// becomes 960 - 656 = 304, the middle of the 608-wide view. Points on the bars come out negative
// or beyond the view's size.
Vec2 Window::ToScreen(float windowX, float windowY) const {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(native_->window.get(), &windowWidth, &windowHeight);
    float sx = static_cast<float>(framebufferWidth_) / static_cast<float>(std::max(windowWidth, 1));
    float sy = static_cast<float>(framebufferHeight_) / static_cast<float>(std::max(windowHeight, 1));
    return {windowX * sx - view_.x, windowY * sy - view_.y};
}

bool Window::QuitRequested() const {
    return quit_ || world_.Get<AppControl>().QuitRequested();
}

void Window::PollEvents() {
    // ImGui wants each NewFrame closed by EndFrame or Render before the next, so a caller that
    // skipped Present is made up for here.
    if (overlayFrameOpen_) {
        ImGui::EndFrame();  // the last frame was never presented
        overlayFrameOpen_ = false;
        overlay::SetFrameOpen(false);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(&event);
    // Comes after the events so the coming frame sees a resize; the pointer positions just handled
    // were still mapped with the previous view.
    UpdateView();
    if (overlayOwner_ && overlayShown_) {
        // The backends go first, since ImGui::NewFrame uses the display size and time they set.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        overlayFrameOpen_ = true;
        overlay::SetFrameOpen(true);
    }
}

void Window::HandleEvent(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    bool overlayKeys = false;
    if (overlayOwner_) {
        // ImGui gets the events while hidden too, but its claim on the keyboard counts only while
        // the overlay is shown.
        ImGui_ImplSDL2_ProcessEvent(&event);
        overlayKeys = overlayShown_ && ImGui::GetIO().WantCaptureKeyboard;
    }
    Input& input = world_.Get<Input>();
    // A press on a panel of the overlay is the overlay's, and so is the drag that follows until the
    // release (which the game always gets). The panels on screen decide, at the press's own place:
    // the overlay library's capture flag is only updated with its next frame.
    auto pointer = [&](InputEvent::Kind kind, float windowX, float windowY) {
        // Decided once per press: a drag that began beside a panel keeps reaching the game when it
        // crosses one, and moves without a press pass as well.
        if (kind == InputEvent::Kind::PointerDown)
            overlayPress_ = overlayOwner_ && overlayShown_ && overlay::Covers(windowX, windowY);
        if (!overlayPress_ || kind == InputEvent::Kind::PointerUp)
            input.Feed({kind, ToScreen(windowX, windowY), {}});
        if (kind == InputEvent::Kind::PointerUp)
            overlayPress_ = false;
    };
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also sends touches as mouse events; the finger cases handle those, and without
            // this a tap would be fed twice.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                break;
            pointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                      : InputEvent::Kind::PointerUp,
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            pointer(InputEvent::Kind::PointerMove, static_cast<float>(event.motion.x),
                    static_cast<float>(event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer until it lifts. Others are ignored meanwhile,
            // and one still down then does not take over, as only a new FINGERDOWN sets the id.
            if (event.type == SDL_FINGERDOWN && touchFinger_ < 0)
                touchFinger_ = event.tfinger.fingerId;
            if (event.tfinger.fingerId != touchFinger_)
                break;
            int windowWidth = 1, windowHeight = 1;
            SDL_GetWindowSize(native_->window.get(), &windowWidth, &windowHeight);
            // SDL gives touch positions as fractions of the window: 0.5 in a 540-wide window is x
            // = 270.
            float x = event.tfinger.x * static_cast<float>(windowWidth);
            float y = event.tfinger.y * static_cast<float>(windowHeight);
            if (event.type == SDL_FINGERUP)
                touchFinger_ = -1;
            pointer(event.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                    : event.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                 : InputEvent::Kind::PointerMove,
                    x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Without this a held F1 would flip the overlay with every repeat.
            if (event.key.repeat)
                break;
            bool down = event.type == SDL_KEYDOWN;
            SDL_Keycode key = event.key.keysym.sym;
            if (down && key == SDLK_ESCAPE && world_.Get<AppControl>().EscapeQuits())
                quit_ = true;
            if (down && key == SDLK_F1)
                ShowOverlay(!overlayShown_);
            // Releases pass even while the overlay has the keyboard, so a key pressed before it
            // took over does not stay down in the game.
            if (!overlayKeys || !down)
                input.Feed({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, SdlKeyName(key)});
            break;
        }
        default:
            break;
    }
}

void Window::Present() {
    if (overlayFrameOpen_) {
        // Render also ends the ImGui frame, so no EndFrame is due here. The drawing comes before
        // the swap to land on top of the game's picture.
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        overlayFrameOpen_ = false;
        overlay::SetFrameOpen(false);
        overlay::ShowDrawnPanels();
    }
    SDL_GL_SwapWindow(native_->window.get());
    PaceFrame();
}

void Window::PaceFrame() {
    if (frameInterval_ == std::chrono::steady_clock::duration::zero())
        return;
    auto now = std::chrono::steady_clock::now();
    // The next deadline counts from the last one, not from the waking time, so oversleeping does
    // not add up: with 16.7 ms frames, a deadline at 100 ms met at 95 sleeps to 100 and sets
    // 116.7. Arriving at 130 instead sets 146.7.
    if (now < nextFrame_) {
        std::this_thread::sleep_until(nextFrame_);
        nextFrame_ += frameInterval_;
    } else {
        nextFrame_ = now + frameInterval_;  // late (or vsync paced it): count from now, never catch up
    }
}

void Window::Finish() const {
    gl::Finish();
}

Image Window::ReadPixels() const {
    return gl::ReadFramebuffer(framebufferWidth_, framebufferHeight_);
}

bool SaveScreenshot(World& world, const std::string& path, int width, int height) {
    // Lives until the function returns, so its context covers both the rendering and the error
    // paths.
    std::unique_ptr<Window> temporary;
    if (!SDL_GL_GetCurrentContext()) {
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.visible = false;
        options.overlay = false;
        temporary = Window::Open(world, options);
        if (!temporary)
            return false;
    }
    Image image = world.Get<Renderer>().RenderToImage(width, height);
    if (image.Empty()) {
        Log::Error("cannot render the screenshot '", path, "'");
        return false;
    }
    return image.SavePng(path);
}

}  // namespace cf
