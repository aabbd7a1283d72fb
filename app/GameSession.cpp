/*
 * Plays one run of the game from its options to an exit status. Start reads and checks the input,
 * build list and scene, settles seed and preferences, starts the recording and opens the scene. A
 * Run function then steps the world through PlayFrame, which feeds the input, marks the frame for
 * the recorder, runs the world and advances the sound by the same frame time; a caller with its
 * own stopping rule uses PlayUntil and FinishRecording instead. A loaded replay overrides the
 * options' seed, preferences, frame time, length and window size. Finish closes the recordings
 * first and the world after them, then settles the status.
 */
#include "app/GameSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/EndlessProofs.h"
#include "app/HotReload.h"
#include "app/LevelScene.h"
#include "app/SteeringScript.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Printable.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Prefs.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/run/HeadlessReport.h"
#include "platform/window/FrameMeter.h"
#include "platform/window/Window.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// Play length when neither frames nor seconds are given.
constexpr double kDefaultSeconds = 10;

// A display to open a window on, or a video driver chosen on purpose (offscreen, for tests).
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        if (value && *value)
            return true;
    }
    return false;
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string GameSession::Start() {
    // With an error_code a failed look-up is reported here instead of thrown.
    std::error_code rootError;
    if (!fs::is_directory(Assets::Root(), rootError))
        return "no asset folder at " + JsonFile::Display(Assets::Root()) +
               (rootError ? " (" + rootError.message() + ")" : "");
    SceneManager& scenes = world_.Get<SceneManager>();
    // Set before the scripts are built, since they are laid out with this frame time; LoadReplay
    // may replace it afterwards.
    frameTime_ = options_.frameTime;
    if (!options_.input.empty()) {
        Loaded<InputScript> script = InputScript::Load(options_.input, frameTime_);
        if (!script)
            return script.error;
        script_ = std::move(script.value);
    }
    // Comes after the input file, so random play replaces a script read from it. With neither
    // option, a script given through SetScript stays in place.
    if (options_.randomPlay)
        script_ = SteeringScript::Of(SteeringScript::Random(*options_.randomPlay), frameTime_);
    std::string path;
    // The replay is read before the build list because ReadBuildList takes the list's name from
    // its header.
    if (!options_.replay.empty()) {
        if (std::string error = LoadReplay(path); !error.empty())
            return error;
    }
    if (std::string error = ReadBuildList(); !error.empty())
        return error;
    if (options_.replay.empty()) {
        if (std::string error = ResolveScene(path); !error.empty())
            return error;
    }
    std::string scenePath = path;
    // For a level file, scenePath is exchanged for the scene that hosts it, while path keeps the
    // level's own name; path is what StartRecording writes to the header, so a playback goes
    // through this same step.
    if (LevelScene::IsLevelFile(path)) {
        level_ = path;
        if (std::string error = LevelScene::HostScene(scenes, scenePath); !error.empty())
            return error;
        // The level is loaded here just to report a bad file before preferences, seed and
        // recording are touched.
        if (Loaded<Template> level = Assets::LoadTemplate(level_); !level)
            return level.error;
    }
    Loaded<SceneFile> scene = Assets::ReadScene(scenePath);
    if (!scene)
        return scene.error;

    // Everything is checked: set the run up and open the scene.
    if (replay_) {
        seed_ = replay_->Header().seed;
        Prefs::Open("");  // the recorded run's store, in memory
        for (const auto& [key, value] : replay_->Header().prefs) Prefs::SetInt(key, value);
    } else {
        // A headless run without a seed takes a fixed one and so can be repeated; a windowed game
        // takes its seed from the clock and differs from run to run.
        seed_ = options_.seed.value_or(
            options_.headless
                ? Random::kDefaultSeed
                : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        // A preference file named in the options is used even for a headless run or a single
        // level. When neither branch applies, the store stays as it was before Start.
        if (!options_.prefs.empty()) {
            if (std::string refused = Prefs::Open(options_.prefs); !refused.empty())
                return refused;
        } else if (options_.headless || !level_.empty()) {
            // A headless run, or a level tried on its own, neither reads nor changes the player's
            // preferences.
            Prefs::Open("");
        }
    }
    // Has to come before OpenScene, so that random draws made while the scene opens already follow
    // the seed.
    Random::Seed(seed_);
    // Follows the choice of preference store, whose path decides where the proofs are written.
    EndlessSource::Install(std::make_unique<EndlessProofs>(Assets::Root(), Prefs::Path()));
    if (!replay_)
        world_.Get<Input>().SetScreenSize(
            {static_cast<float>(options_.width), static_cast<float>(options_.height)});
    // The header copies seed, preferences and screen size, so all three must be settled by now.
    if (!options_.record.empty()) {
        if (std::string error = StartRecording(path); !error.empty())
            return error;
    }
    // Only a game played in a window is heard, from its first frame on; every other run mixes to the
    // null device.
    if (!options_.headless && options_.screenshot.empty() && !options_.mute && HasDisplay())
        Audio::OpenDevice();
    if (!options_.audioOut.empty()) {
        if (std::string error = Audio::RecordTo(options_.audioOut); !error.empty())
            return error;
    }
    scenes.OpenScene(scene.value);
    // The host scene has to be open before the single level can be shown in it.
    return level_.empty() ? std::string() : LevelScene::ShowOnly(world_, level_);
}

// The limit is a total frame count of the world, not a number of further frames: with 100 frames
// already run and a limit of 100, nothing plays and done is not asked.
void GameSession::PlayUntil(std::uint64_t frames, const std::function<bool(World&)>& done) {
    while (world_.FrameCount() < frames) {
        PlayFrame(frameTime_);
        if (done(world_))
            return;
    }
}

// Dropping the recorder makes a second call, such as the one in Finish, return empty, so an error
// is handed out once. Frames played afterwards are not recorded.
std::string GameSession::FinishRecording() {
    if (!recorder_)
        return {};
    std::string error = recorder_->Finish();
    recorder_.reset();
    return error;
}

// The build list: the replay's, the one given, or build.json of the asset root when there is one.
std::string GameSession::ReadBuildList() {
    // A build option that names a file on disk is turned into its asset path; otherwise the option
    // is taken as an asset path already.
    buildList_ = replay_                            ? replay_->Header().build
                 : options_.build.empty()           ? std::string(ReplayHeader::kDefaultBuild)
                 : JsonFile::Exists(options_.build) ? Assets::AssetPathOfFile(options_.build)
                                                    : options_.build;
    // The default list may be absent without an error. One named by the options or the replay is
    // read regardless, so that its failure reaches the caller.
    bool given = replay_ || !options_.build.empty();
    if (!given && !JsonFile::Exists(Assets::FullPath(buildList_)))
        return {};
    return world_.Get<SceneManager>().ReadBuildList(buildList_);
}

// The scene to open: a build-list name, a file (inside the asset root or not), or an asset path.
std::string GameSession::ResolveScene(std::string& path) {
    const SceneManager& scenes = world_.Get<SceneManager>();
    const std::string& scene = options_.scene;
    // Needs ReadBuildList to have run: an empty scene option means the first entry of the list,
    // and a text without the .json ending is looked up there by name.
    if (scene.empty()) {
        if (scenes.SceneCount() == 0)
            return "no scene given, and no build list names one (" +
                   JsonFile::Display(Assets::FullPath(buildList_)) + ")";
        path = scenes.BuildList().front();
    } else if (!EndsWith(scene, ".json")) {
        int index = scenes.IndexOf(scene);
        if (index < 0)
            return "no scene named '" + scene + "' in the build list";
        path = scenes.BuildList()[index];
    } else {
        // A file found on disk wins over an asset path of the same spelling. Whether the asset
        // path exists shows when Start reads it.
        path = JsonFile::Exists(scene) ? Assets::AssetPathOfFile(scene) : scene;
    }
    return {};
}

// The recorded run's scene and frame time; its seed and preferences are applied by Start.
std::string GameSession::LoadReplay(std::string& path) {
    Loaded<Replay> replay = Replay::Load(options_.replay);
    if (!replay)
        return replay.error;
    replay_ = std::move(replay.value);
    path = replay_->Header().scene;
    // Replaces the option's frame time, which the header of a new recording then repeats.
    frameTime_ = replay_->Header().frameTime;
    return {};
}

// Before the scene opens, so that the header holds the preferences its hooks will read.
std::string GameSession::StartRecording(const std::string& path) {
    ReplayHeader header;
    header.scene = path;
    header.build = buildList_;
    header.seed = seed_;
    header.frameTime = frameTime_;
    // When a playback is itself recorded, the new header keeps the first recording's screen size,
    // not that of the options.
    header.screen = replay_ ? replay_->Header().screen : world_.Get<Input>().ScreenSize();
    header.prefs = Prefs::Entries();
    std::string error;
    recorder_ = ReplayRecorder::Start(options_.record, header, world_, error);
    return error;
}

// The replay's length comes first, then the frame option, then seconds, so an earlier one hides
// the later ones.
std::uint64_t GameSession::FrameBudget() const {
    if (replay_)
        return replay_->Frames();
    if (options_.frames)
        return *options_.frames;
    double seconds = options_.seconds.value_or(kDefaultSeconds);
    // Part of a frame counts as a whole one, with one frame as the least: at 1/60 s, 10 s gives
    // 600 frames, 1.01 s gives 61 and 0 s gives 1. The small subtraction keeps a rounding excess
    // under a millionth of a frame from adding another.
    return static_cast<std::uint64_t>(std::max(1.0, std::ceil(seconds / frameTime_ - 1e-6)));
}

void GameSession::PlayFrame(float dt) {
    // FrameCount tells the frames already run, so the one about to run is a number higher; script
    // and replay are both asked by that number, starting at 1.
    const std::uint64_t frame = world_.FrameCount() + 1;
    Input& input = world_.Get<Input>();
    if (replay_) {
        replay_->BeforeFrame(input, frame);
        // The caller's frame time is dropped in a replay, since other steps would lead to another
        // end state.
        dt = replay_->FrameTime(frame);
    } else {
        script_.Feed(input, frame);
    }
    // Called once the input is in place and dt is final, so that the recording gets the frame time
    // the world is about to use.
    if (recorder_)
        recorder_->BeginFrame(dt);
    // Set before the world runs, so sounds made in this frame are placed by the camera as the
    // previous frame left it.
    if (Audio::HasOutput())
        PlaceSounds();
    world_.Frame(dt);
    // Takes the same dt as the world, which keeps sound and play in step when frames run faster
    // than real time.
    Audio::Advance(dt);
}

// The frame's sounds are heard from where the main camera sees them.
void GameSession::PlaceSounds() {
    const Camera* camera = Camera::Main(world_);
    // Without a main camera the view set last stays in force.
    if (!camera)
        return;
    const Vec2 screen = world_.Get<Input>().ScreenSize();
    // A screen of no height would divide by zero, so it is taken as square.
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    Audio::SetView(camera->ProjectionMatrix(aspect) * camera->ViewMatrix());
}

int GameSession::RunHeadless() {
    for (std::uint64_t frames = FrameBudget(); world_.FrameCount() < frames;) PlayFrame(frameTime_);
    PrintSummary();
    int status = 0;
    // The hashes are taken from the living world, so this check must come before Finish clears it.
    if (replay_) {
        const std::optional<ReplayEnd>& end = replay_->End();
        if (!end) {
            std::printf("replay check: none, the recording stopped early (at frame %llu)\n",
                        static_cast<unsigned long long>(replay_->Frames()));
            status = kExitReplayCut;
        } else if (end->stateHash == HeadlessReport::StateHash(world_) &&
                   end->bodyHash == HeadlessReport::BodyHash(world_)) {
            std::printf("replay check: same end state as recorded\n");
        } else {
            std::printf("replay check: DIFFERENT from the recorded end (state hash %s, body hash %s)\n",
                        HeadlessReport::Hex(end->stateHash).c_str(),
                        HeadlessReport::Hex(end->bodyHash).c_str());
            status = kExitReplayDiffers;
        }
        std::fflush(stdout);
    }
    return Finish(status);
}

int GameSession::Finish(int status) {
    // The recorder was started with the world, so it is finished while the scene still stands.
    const std::string recording = FinishRecording();
    const std::string sound = Audio::FinishRecording();
    // The scene closes here rather than at exit, so that what its components store on the way out
    // (the level loader's position) is written while the run can still report a failed save.
    world_.Clear();
    const std::string unsaved =
        Prefs::SaveError().empty() ? "" : "the progress of this run was not saved: " + Prefs::SaveError();
    for (const std::string& error : {recording, sound, unsaved})
        if (!error.empty())
            PrintLine(stderr, "chainfall: " + error);
    // A status that is already a failure is kept: 3 stays 3 even when the recording failed too,
    // while 0 becomes 1 if any of the three texts is set.
    return status || (recording.empty() && sound.empty() && unsaved.empty()) ? status : 1;
}

int GameSession::RunScreenshot() {
    WindowOptions hidden = SizedWindow();
    hidden.visible = false;
    hidden.vsync = false;
    hidden.overlay = false;
    std::unique_ptr<Window> window = Window::Open(world_, hidden);
    if (!window)
        return 1;
    // Unlike a headless run, a screenshot without a given length plays one frame, not the default
    // seconds.
    const std::uint64_t frames = options_.frames || options_.seconds || replay_ ? FrameBudget() : 1;
    while (world_.FrameCount() < frames) {
        window->PollEvents();
        // The fixed frame time makes the picture independent of how fast the machine draws.
        PlayFrame(frameTime_);
        window->Present();
    }
    // The picture is taken from the world, so it has to be saved before Finish clears it.
    if (!SaveScreenshot(world_, options_.screenshot, hidden.width, hidden.height))
        return Finish(1);
    PrintSummary();
    return Finish(0);
}

int GameSession::RunWindowed() {
    // With no display to show a window on, the video library would still find a way to open one
    // (a console or off-screen driver) and play where no one can see it.
    if (!HasDisplay()) {
        std::fputs("chainfall: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n",
                   stderr);
        return RunHeadless();
    }
    std::unique_ptr<Window> window = Window::Open(world_, SizedWindow());
    if (!window) {
        std::fputs("chainfall: no window could be opened; running headless\n", stderr);
        return RunHeadless();
    }
    HotReload reload(world_, [this] { return Reopen(); });
    // Without either option the loop runs until the window is closed.
    bool budget = options_.frames || options_.seconds;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    FrameMeter meter;  // the F1 overlay's frame time and rate
    std::vector<float> frameTimes;
    for (;;) {
        window->PollEvents();
        if (window->QuitRequested() || (budget && world_.FrameCount() >= FrameBudget()))
            break;
        Clock::time_point now = Clock::now();
        // Real time from one pass to the next, including the wait in Present, so play keeps its
        // pace at any frame rate.
        const float seconds = std::chrono::duration<float>(now - last).count();
        PlayFrame(seconds);
        last = now;
        meter.Add(seconds);
        if (!options_.frameTimes.empty())
            frameTimes.push_back(seconds);
        // Drawn between the world's frame and Present, so that the overlay appears on the frame
        // being shown.
        meter.Draw();
        window->Present();
        // A reload replaces the open scene, so it has to wait until the frame is finished and
        // shown.
        reload.Poll();
    }
    Audio::CloseDevice();
    if (!options_.frameTimes.empty()) {
        std::ofstream out(options_.frameTimes);
        // One line per frame in milliseconds: 0.02 s is written as 20.
        for (const float seconds : frameTimes) out << seconds * 1000 << "\n";
    }
    return Finish(0);
}

WindowOptions GameSession::SizedWindow() const {
    WindowOptions window;
    if (replay_) {
        window.width = static_cast<int>(replay_->Header().screen.x);
        window.height = static_cast<int>(replay_->Header().screen.y);
    } else {
        window.width = options_.width;
        window.height = options_.height;
    }
    return window;
}

std::string GameSession::Reopen() {
    // Loaded assets are dropped first; otherwise the scene could be built again from what was read
    // before the edit.
    Assets::UnloadAll();
    // Held as a copy, since OpenScene replaces the active scene while the path is still in use.
    const std::string path = world_.Get<SceneManager>().ActiveScenePath();
    if (std::string error = world_.Get<SceneManager>().OpenScene(path); !error.empty())
        return error;
    // The host scene starts afresh, so a level played on its own has to be put back into it.
    return level_.empty() ? std::string() : LevelScene::ShowOnly(world_, level_);
}

// Reads the open scene, so it has to run before Finish clears the world.
void GameSession::PrintSummary() {
    const SceneManager& scenes = world_.Get<SceneManager>();
    PrintLine(stdout, "scene: " + scenes.ActiveSceneName() + " (" + scenes.ActiveScenePath() + ")");
    PrintLine(stdout, "seed: " + std::to_string(seed_));
    for (const std::string& line : HeadlessReport::Summary(world_)) PrintLine(stdout, line);
}

}  // namespace cf
