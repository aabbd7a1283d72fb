#include "app/GameSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/HeadlessReport.h"
#include "platform/JsonFile.h"
#include "platform/assets.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/window.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

constexpr double kDefaultSeconds = 10;

// The asset path of a file inside the asset root, or its absolute path when it lies outside.
std::string AssetPathOfFile(const fs::path& file) {
    fs::path absolute = fs::weakly_canonical(fs::absolute(file));
    fs::path root = fs::weakly_canonical(fs::absolute(Assets::Root()));
    fs::path relative = absolute.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return absolute.generic_string();
    return relative.generic_string();
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string GameSession::Start() {
    if (!options_.assets.empty())
        Assets::SetRoot(fs::absolute(options_.assets).lexically_normal().string());
    SceneManager& scenes = world_.Get<SceneManager>();
    if (fs::exists(Assets::FullPath("build.json"))) {
        std::string error = scenes.ReadBuildList("build.json");
        if (!error.empty())
            return error;
    }
    if (!options_.input.empty()) {
        Loaded<InputScript> script = InputScript::Load(options_.input, options_.frameTime);
        if (!script)
            return script.error;
        script_ = std::move(script.value);
    }
    std::string path;
    if (std::string error = ResolveScene(path); !error.empty())
        return error;
    Loaded<SceneFile> scene = Assets::ReadScene(path);
    if (!scene)
        return scene.error;

    // Everything is checked: set the run up and open the scene.
    seed_ = options_.seed.value_or(
        options_.headless
            ? Random::kDefaultSeed
            : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::Seed(seed_);
    if (!options_.prefs.empty())
        Prefs::Open(options_.prefs);
    else if (options_.headless)
        Prefs::Open("");  // a headless run neither reads nor changes the player's preferences
    scenes.OpenScene(scene.value);
    return {};
}

// The scene to open: a build-list name, a file (inside the asset root or not), or an asset path.
std::string GameSession::ResolveScene(std::string& path) {
    const SceneManager& scenes = world_.Get<SceneManager>();
    const std::string& scene = options_.scene;
    if (scene.empty()) {
        if (scenes.SceneCount() == 0)
            return "no scene given, and no build list names one (" +
                   JsonFile::Display(Assets::FullPath("build.json")) + ")";
        path = scenes.BuildList().front();
    } else if (!EndsWith(scene, ".json")) {
        int index = scenes.IndexOf(scene);
        if (index < 0)
            return "no scene named '" + scene + "' in the build list";
        path = scenes.BuildList()[index];
    } else {
        path = fs::exists(scene) ? AssetPathOfFile(scene) : scene;
    }
    return {};
}

std::uint64_t GameSession::FrameBudget() const {
    if (options_.frames)
        return *options_.frames;
    double seconds = options_.seconds.value_or(kDefaultSeconds);
    return static_cast<std::uint64_t>(std::max(1.0, std::ceil(seconds / options_.frameTime - 1e-6)));
}

void GameSession::FeedInput() {
    script_.Feed(world_.Get<Input>(), world_.FrameCount() + 1);
}

int GameSession::RunHeadless() {
    for (std::uint64_t frames = FrameBudget(); world_.FrameCount() < frames;) {
        FeedInput();
        world_.Frame(options_.frameTime);
    }
    PrintSummary();
    return 0;
}

int GameSession::RunScreenshot() {
    WindowOptions hidden;
    hidden.visible = false;
    hidden.vsync = false;
    hidden.overlay = false;
    std::unique_ptr<Window> window = Window::Open(world_, hidden);
    if (!window)
        return 1;
    const std::uint64_t frames = options_.frames || options_.seconds ? FrameBudget() : 1;
    while (world_.FrameCount() < frames) {
        window->PollEvents();
        FeedInput();
        world_.Frame(options_.frameTime);
        window->Present();
    }
    if (!SaveScreenshot(world_, options_.screenshot, hidden.width, hidden.height))
        return 1;
    PrintSummary();
    return 0;
}

int GameSession::RunWindowed() {
    std::unique_ptr<Window> window = Window::Open(world_);
    if (!window) {
        std::fputs("chainfall: no window could be opened; running headless\n", stderr);
        return RunHeadless();
    }
    bool budget = options_.frames || options_.seconds;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (;;) {
        window->PollEvents();
        if (window->QuitRequested() || (budget && world_.FrameCount() >= FrameBudget()))
            break;
        FeedInput();
        Clock::time_point now = Clock::now();
        world_.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        window->Present();
    }
    return 0;
}

void GameSession::PrintSummary() {
    const SceneManager& scenes = world_.Get<SceneManager>();
    std::printf("scene: %s (%s)\n", scenes.ActiveSceneName().c_str(), scenes.ActiveScenePath().c_str());
    std::printf("seed: %llu\n", static_cast<unsigned long long>(seed_));
    for (const std::string& line : HeadlessReport::Summary(world_)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace cf
