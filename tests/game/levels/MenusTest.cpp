// The game scene's menus, headless: the pause button and Escape stop time and their presses never
// steer or start play; the settings kept and applied; the level select's locked cells and the level
// it shows; endless mode from the start panel, on levels from a stand-in source.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/crowd/PlayerSettings.h"
#include "game/crowd/TouchInput.h"
#include "game/levels/EndlessRun.h"
#include "game/levels/EndlessSource.h"
#include "game/levels/LevelManagement.h"
#include "game/levels/LevelSelect.h"
#include "game/levels/LevelStars.h"
#include "game/levels/PauseMenu.h"
#include "game/levels/WinStars.h"
#include "platform/audio/Audio.h"
#include "platform/run/InputScript.h"
#include "platform/core/AppControl.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cf::test {
namespace {

// Runs the real game scene frame by frame and feeds it pointer and key events, so a press takes
// the same way through the UI as in play. Open must come first in a test: it loads the scene and
// fills in menu and crowd, which the other helpers and the tests then use.
class MenusTest : public ::testing::Test {
protected:
    // Assets, preferences, random numbers and the crowd are static state that outlives a world, so
    // each test sets them up anew before it opens a scene.
    MenusTest() {
        Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
        Prefs::Open("");
        Random::Seed(0);
        Crowd::Get() = Crowd{};
    }
    // Empties the world while the fixture's members still exist. A derived fixture's destructor
    // body runs before this one.
    ~MenusTest() override { world.Clear(); }

    // Opens the game scene on its catalogue, or on the levels named; the loader shows the stored
    // level in the first frame.
    void Open(const std::vector<std::string>& levels = {}) {
        ASSERT_EQ(Assets::LoadScene(world, "scenes/Game.json"), "");
        // The order of the names becomes the level index that LastLevelIndex refers to: after
        // Open({"Sandbox", "Ledges"}) index 0 is Sandbox. The list has to be replaced before the
        // first frame, or the loader would already have shown a level of the catalogue.
        if (!levels.empty()) {
            LevelManagement* loader = world.FindComponent<LevelManagement>();
            ASSERT_NE(loader, nullptr);
            loader->Levels.clear();
            for (const std::string& level : levels)
                loader->Levels.push_back({Assets::LoadTemplate("levels/" + level + ".json").value, nullptr});
        }
        world.Frame(kDt);
        menu = world.FindComponent<PauseMenu>();
        ASSERT_NE(menu, nullptr);
        Refresh();
    }
    // The controller belongs to the level shown, so the pointer goes stale when another level
    // takes its place; call this again after such a change. It is null if the world has no
    // controller.
    void Refresh() { crowd = world.FindComponent<PeopleControlManager>(); }
    // The path is relative to the Canvas, and both the Canvas and the element must exist, since
    // neither lookup is checked here.
    Object& Element(const std::string& path) const { return *world.Find("Canvas")->Find(path); }
    bool Shown(const std::string& path) const { return Element(path).ActiveInHierarchy(); }
    // The middle of the element on screen: a rectangle at x 40 that is 100 wide gives x 90. The
    // element needs a RectTransform.
    Vec2 Centre(const Object& element) const {
        Rect r = element.GetComponent<RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Only hands the event to the input; the game reacts to it in the next world frame, so a
    // caller must run one.
    void Feed(InputEvent::Kind kind, Vec2 at) { world.Get<Input>().Feed({kind, at, {}}); }
    // A press on the element's centre in one frame, the release in the next.
    void Tap(const Object& element) {
        // The centre is worked out again for the release, so that it follows an element which the
        // first frame has moved.
        Feed(InputEvent::Kind::PointerDown, Centre(element));
        world.Frame(kDt);
        Feed(InputEvent::Kind::PointerUp, Centre(element));
        world.Frame(kDt);
    }
    void Tap(const std::string& path) { Tap(Element(path)); }
    // Key down and key up get a frame each, so the call advances the world by two frames and
    // toggles the menu once.
    void Escape() {
        world.Get<Input>().Feed({InputEvent::Kind::KeyDown, {}, "escape"});
        world.Frame(kDt);
        world.Get<Input>().Feed({InputEvent::Kind::KeyUp, {}, "escape"});
        world.Frame(kDt);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kDt);
    }
    // Plays the sandbox's winning drag and waits until the win panel (`panel`) has shown and its
    // stars have filled in.
    void WinTheSandbox(const std::string& panel = "WinPanel") {
        Loaded<InputScript> script =
            InputScript::Load(CHAINFALL_SOURCE_DIR "/assets/inputs/SandboxWin.json", kDt);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check HasFatalFailure before they rely on the win.
        ASSERT_TRUE(script) << script.error;
        // 15 * 60 frames of 1/60 s are 15 s of play. The script is asked for the events of the
        // frame about to run, hence the count plus one.
        for (int i = 0; i < 15 * 60; ++i) {
            script.value.Feed(world.Get<Input>(), world.FrameCount() + 1);
            world.Frame(kDt);
        }
        // Lets go of the pointer so that no drag is held during the wait, then gives the panel and
        // its stars 3 s.
        world.Get<Input>().Feed({InputEvent::Kind::PointerUp, {270, 600}, {}});
        Frames(3 * 60);
        ASSERT_TRUE(Shown(panel));
    }
    // A star counts as lit only when its colour equals the lit colour exactly; one still between
    // two colours does not count.
    int LitStars() const {
        const WinStars* stars = world.FindComponent<WinStars>();
        int lit = 0;
        for (const Ref<Text>& star : stars->stars) lit += star->color == stars->litColor ? 1 : 0;
        return lit;
    }

    static constexpr float kDt = 1.0f / 60;
    World world;
    // Both pointers refer to components owned by the world and are valid only while those exist.
    PauseMenu* menu = nullptr;
    PeopleControlManager* crowd = nullptr;
};

TEST_F(MenusTest, PauseStopsTimeAndNeitherItsButtonNorItsPanelsPressesStartPlayOrSteer) {
    Open();
    ASSERT_NE(crowd, nullptr);
    EXPECT_FALSE(world.Get<AppControl>().EscapeQuits()) << "the game scene takes Escape for its menu";

    // Before play: pausing and resuming by the buttons starts no play.
    Tap("PauseButton");
    ASSERT_TRUE(menu->Paused());
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_FALSE(Shown("PauseButton"));
    EXPECT_EQ(world.TimeScale(), 0.0f);
    Tap("PausePanel/Box/Resume");
    EXPECT_FALSE(menu->Paused());
    EXPECT_EQ(world.TimeScale(), 1.0f);
    EXPECT_FALSE(crowd->IsGame()) << "the press that resumed is no play";

    // Playing and steering, then paused by Escape in the middle of nothing.
    Tap("DragArea");
    ASSERT_TRUE(crowd->IsGame());
    Frames(10);
    Escape();
    ASSERT_TRUE(menu->Paused());
    // Time and position are taken once the pause is in force, so the later comparisons can ask for
    // exact equality: a stopped clock adds nothing, not even a rounding error.
    const double time = world.GameTime();
    const Vec3 at = crowd->Members()[0]->rb->GetObject().Position();
    // A drag across the paused panel's backdrop and along its buttons steers nothing.
    const Vec2 from{40, 900};
    Feed(InputEvent::Kind::PointerDown, from);
    world.Frame(kDt);
    // The pointer travels 460 pixels, far enough to steer clearly if the paused game still
    // listened. The steering is read before the release, which could itself set it back to zero.
    Feed(InputEvent::Kind::PointerMove, {500, 900});
    world.Frame(kDt);
    EXPECT_EQ(crowd->Hor(), 0.0f);
    Feed(InputEvent::Kind::PointerUp, {500, 900});
    Frames(30);
    EXPECT_EQ(world.GameTime(), time) << "time stands still";
    EXPECT_EQ(crowd->Members()[0]->rb->GetObject().Position(), at) << "and so does the chain";
    Escape();
    EXPECT_FALSE(menu->Paused());
    Frames(2);
    EXPECT_GT(world.GameTime(), time);

    Tap("PauseButton");
    EXPECT_FALSE(world.Get<AppControl>().QuitRequested());
    Tap("PausePanel/Box/Quit");
    EXPECT_TRUE(world.Get<AppControl>().QuitRequested()) << "quitting is the pause panel's";
}

TEST_F(MenusTest, SettingsAreKeptAndTheSteeringGainScalesTheDragInput) {
    Open();
    Tap("PauseButton");
    Tap("PausePanel/Box/Sound");
    // The fallback is 1, so a result of 0 proves that the key was really written; a missing key
    // would read as on.
    EXPECT_EQ(Prefs::GetInt(PlayerSettings::kSoundKey, 1), 0);
    EXPECT_EQ(Element("PausePanel/Box/Sound/Label").GetComponent<Text>()->text, "Sound: off");
    EXPECT_TRUE(Audio::MusicOn()) << "the music has a switch of its own";
    Tap("PausePanel/Box/Music");
    EXPECT_EQ(Prefs::GetInt(PlayerSettings::kMusicKey, 1), 0);
    EXPECT_FALSE(Audio::MusicOn());
    EXPECT_EQ(Element("PausePanel/Box/Music/Label").GetComponent<Text>()->text, "Music: off");
    // The slider's right end: the highest gain.
    const Rect slider = Element("PausePanel/Box/Steering/Slider").GetComponent<RectTransform>()->ScreenRect();
    // One pixel inside the right edge, so that the press still lands on the slider: with x 100 and
    // width 200 it is at 299.
    const Vec2 right{slider.x + slider.width - 1, slider.y + slider.height / 2};
    Feed(InputEvent::Kind::PointerDown, right);
    world.Frame(kDt);
    Feed(InputEvent::Kind::PointerUp, right);
    world.Frame(kDt);
    EXPECT_EQ(Prefs::GetInt(PlayerSettings::kSteeringKey), PlayerSettings::kMaxSteering);
    EXPECT_EQ(Element("PausePanel/Box/Steering/Label").GetComponent<Text>()->text, "Steering: 200 %");
    Tap("PausePanel/Box/Resume");

    // A drag of 20 pixels now steers as the tuned sensitivity doubled.
    Tap("DragArea");
    const float tuned = world.FindComponent<TouchInput>()->sensitivity;
    Feed(InputEvent::Kind::PointerDown, {270, 700});
    world.Frame(kDt);
    Feed(InputEvent::Kind::PointerMove, {290, 700});
    world.Frame(kDt);
    // The drag covers 290 - 270 = 20 pixels and the setting of 200 % doubles the tuned
    // sensitivity, so the input must equal the steering formula at twice that value.
    EXPECT_FLOAT_EQ(crowd->Hor(), TouchInput::Steering(2 * tuned, 20));
    Feed(InputEvent::Kind::PointerUp, {290, 700});
    world.Frame(kDt);

    // The settings stay for the next run of the scene.
    world.Clear();
    // Opening again replaces the menu and crowd pointers, which the cleared world left dangling.
    Open();
    EXPECT_EQ(PlayerSettings::SteeringPercent(), 200);
    EXPECT_FALSE(PlayerSettings::SoundOn());
    EXPECT_FALSE(Audio::MusicOn()) << "the stored choice is applied when the scene opens";
    // The music switch is held in static audio state, so both settings are turned on again for the
    // tests that follow in the same process.
    PlayerSettings::SetSoundOn(true);
    PlayerSettings::SetMusicOn(true);
}

TEST_F(MenusTest, TheLevelSelectLocksLevelsNotReachedAndShowsAReachedOneThroughTheLoader) {
    // Stored before Open because the loader reads them in the first frame. The furthest level
    // reached has index 2, so indices 0 to 2 are open and 3 is the first one locked.
    Prefs::SetInts({{"CurrentLevelCount", 2}, {"LastLevelIndex", 2}});
    Open();
    LevelManagement* loader = LevelManagement::Default();
    ASSERT_NE(loader, nullptr);
    Tap("StartPanel/LevelsButton");
    ASSERT_TRUE(Shown("LevelSelect"));
    EXPECT_TRUE(menu->Paused()) << "the select stops time as the pause panel does";
    const auto& cells = world.FindComponent<LevelSelect>()->Cells();
    ASSERT_EQ(cells.size(), loader->Levels.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cells[k]->GetComponent<Button>()->interactable, k <= 2);
        EXPECT_EQ(cells[k]->Find("Lock")->ActiveSelf(), k > 2);
    }
    // Needs a catalogue of at least four levels. The tap goes to the first locked cell, right at
    // the border of what has been reached.
    Tap(*cells[3]);
    EXPECT_TRUE(Shown("LevelSelect")) << "a locked level does nothing";
    EXPECT_EQ(loader->CurrentLevelIndex, 2);

    Tap(*cells[0]);
    EXPECT_FALSE(Shown("LevelSelect"));
    EXPECT_FALSE(menu->Paused());
    EXPECT_EQ(loader->CurrentLevelIndex, 0);
    EXPECT_EQ(Element("LevelNumber/Label").GetComponent<Text>()->text, "Level 1");
    // The chosen level brought a controller of its own, so the pointer to the former one has to be
    // replaced before it is asked about play.
    Refresh();
    EXPECT_FALSE(crowd->IsGame()) << "the tap that chose the level is no play";

    // From the pause panel Back returns to it.
    Tap("PauseButton");
    Tap("PausePanel/Box/Levels");
    ASSERT_TRUE(Shown("LevelSelect"));
    // Back leads to where the select was opened from, here the pause panel, so time must still
    // stand.
    Tap("LevelSelect/Back");
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_TRUE(menu->Paused());
}

TEST_F(MenusTest, TheWinPanelFillsInTheStarsAndKeepsTheBestByLevelName) {
    Open({"Sandbox", "Ledges"});
    // The audio counts plays across the whole process, so the test compares the growth of the
    // count and not its value.
    const int chimes = Audio::Played("star");
    WinTheSandbox();
    ASSERT_FALSE(HasFatalFailure());
    const int earned = LevelStars::Current(world);
    ASSERT_GE(earned, 1);
    EXPECT_EQ(world.FindComponent<WinStars>()->Earned(), earned);
    EXPECT_EQ(LitStars(), earned);
    EXPECT_EQ(Audio::Played("star"), chimes + earned) << "one chime per star";
    EXPECT_EQ(Prefs::GetInt("BestStars.Sandbox"), earned);
    EXPECT_EQ(Prefs::GetInt("BestChain.Sandbox"), crowd->Score());
    // Sandbox has index 0 and no level has been counted as won yet, so this win is at the front of
    // the progress and offers the next level.
    EXPECT_TRUE(Shown("WinPanel/Button")) << "the furthest level won: on to the next";
    EXPECT_FALSE(Shown("WinPanel/Again"));
    Escape();
    EXPECT_FALSE(menu->Paused()) << "no pause panel over the win panel";
    EXPECT_FALSE(Shown("PausePanel"));
    Tap("WinPanel/Button");
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 1);
}

TEST_F(MenusTest, AnEarlierLevelWonAgainOffersToPlayItAgainOrChooseAndCountsNothing) {
    // One level is already counted as won and index 0 is played again, so the win lies behind the
    // progress. That is what swaps the next button for the two others.
    Prefs::SetInts({{"CurrentLevelCount", 1}, {"LastLevelIndex", 0}});
    Open({"Sandbox", "Ledges"});
    WinTheSandbox();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Shown("WinPanel/Button"));
    EXPECT_TRUE(Shown("WinPanel/Again"));
    EXPECT_TRUE(Shown("WinPanel/Choose"));
    Tap("WinPanel/Choose");
    EXPECT_TRUE(Shown("LevelSelect"));
    Tap("LevelSelect/Back");
    EXPECT_TRUE(Shown("WinPanel")) << "back from the select, the win panel is still there";
    Tap("WinPanel/Again");
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 1) << "winning an earlier level again counts nothing";
    EXPECT_EQ(world.Find("Levels")->Child(0).Name(), "Sandbox");
}

// Stands in for the executable's proofs: records the requests and answers each poll from a list
// (Working once the list is empty).
struct StandInSource : EndlessSource {
    // Kept apart from the source and shared with the test, because the installed source is owned
    // elsewhere while the test still queues answers and reads requests.
    struct Log {
        std::vector<std::pair<std::uint64_t, int>> requests;
        std::deque<State> answers;
        int cancels = 0;
    };
    explicit StandInSource(std::shared_ptr<Log> shared) : log(std::move(shared)) {}
    void Request(std::uint64_t seed, int difficulty) override { log->requests.emplace_back(seed, difficulty); }
    void Cancel() override { ++log->cancels; }
    // Each call uses up one answer, so a test decides how many polls a state lasts. The path is
    // written only for Ready; the other states leave the caller's string as it was.
    State Poll(std::string& level) override {
        if (log->answers.empty())
            return State::Working;
        const State state = log->answers.front();
        log->answers.pop_front();
        if (state == State::Ready)
            level = "levels/Sandbox.json";
        return state;
    }
    std::shared_ptr<Log> log;
};

// Adds a scripted level source to the menus fixture: the run asks it for levels, and the test
// decides through the shared log when one is ready, skipped or still being made.
class EndlessTest : public MenusTest {
protected:
    // The log is declared further down but is already built here, since members are initialised
    // before the constructor's body runs.
    EndlessTest() { EndlessSource::Install(std::make_unique<StandInSource>(log)); }
    // Runs before the base destructor clears the world, so the source is withdrawn while the log
    // still exists.
    ~EndlessTest() override { EndlessSource::Install(nullptr); }
    std::shared_ptr<StandInSource::Log> log = std::make_shared<StandInSource::Log>();
};

TEST_F(EndlessTest, ARunShowsProvenLevelsOneAfterAnotherAndNeverTouchesTheCatalogue) {
    Open({"Ledges", "Sandbox"});
    // Taken after the scene has opened, so that whatever opening stores is part of the comparison
    // at the end.
    const auto catalogueKeys = Prefs::Entries();
    Tap("StartPanel/EndlessButton");
    const EndlessRun* run = EndlessRun::Playing();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(Shown("PreparingPanel")) << "nothing is ready yet";
    EXPECT_EQ(world.Find("Levels")->ChildCount(), 0u) << "the catalogue's level is put away";
    ASSERT_EQ(log->requests.size(), 1u);
    EXPECT_EQ(log->requests[0].second, 1) << "the first level is of difficulty 1";

    log->answers.push_back(EndlessSource::State::Ready);
    Frames(2);
    Refresh();
    EXPECT_FALSE(Shown("PreparingPanel"));
    EXPECT_TRUE(Shown("StartPanel"));
    ASSERT_EQ(world.Find("Endless")->ChildCount(), 1u);
    EXPECT_EQ(world.Find("Endless")->Child(0).Name(), "Sandbox");
    EXPECT_EQ(Element("LevelNumber/Label").GetComponent<Text>()->text, "Depth 1");
    EXPECT_EQ(Element("LevelNumber/Seed").GetComponent<Text>()->text,
              "seed " + std::to_string(log->requests[0].first));
    ASSERT_EQ(log->requests.size(), 2u) << "the next level is made while this one plays";
    // The second request follows from the first: the seed goes up by one and so does the
    // difficulty, from 1 to 2. It is made before the first level is won.
    EXPECT_EQ(log->requests[1], std::make_pair(log->requests[0].first + 1, 2));

    // No answer is queued during this win, so the source keeps reporting Working and the next
    // level is sure to be unready when the player moves on.
    WinTheSandbox("EndlessPanel");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Shown("WinPanel")) << "a run has panels of its own";
    EXPECT_EQ(Element("EndlessPanel/Title").GetComponent<Text>()->text, "Level complete!");
    EXPECT_TRUE(Shown("EndlessPanel/Next"));
    EXPECT_FALSE(Shown("EndlessPanel/Again"));
    EXPECT_EQ(EndlessRun::BestDepth(), 1);
    auto keys = Prefs::Entries();
    // The best depth is the one key a run may add. With it removed, the entries must match those
    // from before the run.
    keys.erase(EndlessRun::kBestDepthKey);
    EXPECT_EQ(keys, catalogueKeys) << "no key of the catalogue is written";

    Tap("EndlessPanel/Next");
    Frames(1);
    EXPECT_TRUE(Shown("PreparingPanel")) << "the next level is not proven yet";
    EXPECT_EQ(Element("LevelNumber/Label").GetComponent<Text>()->text, "Depth 2");
    log->answers.push_back(EndlessSource::State::Ready);
    Frames(2);
    EXPECT_FALSE(Shown("PreparingPanel"));
    ASSERT_EQ(log->requests.size(), 3u);
    EXPECT_EQ(log->requests[2].second, 3) << "the difficulty rises with the depth";
}

TEST_F(EndlessTest, FiveSkipsInARowStepTheDifficultyDown) {
    Open({"Ledges"});
    Tap("StartPanel/EndlessButton");
    log->answers.push_back(EndlessSource::State::Ready);
    Frames(2);
    // The first Ready has already led to a second request, at difficulty 2. Four skips repeat that
    // difficulty and the fifth lowers it to 1, which makes seven requests and a last seed six
    // above the first.
    for (int k = 0; k < EndlessRun::kSkipsBeforeStepDown; ++k) {
        log->answers.push_back(EndlessSource::State::Skipped);
        Frames(1);
    }
    std::vector<int> difficulties;
    for (const auto& request : log->requests) difficulties.push_back(request.second);
    EXPECT_EQ(difficulties, (std::vector<int>{1, 2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(log->requests.back().first, log->requests.front().first + 6) << "each skip goes on to the next seed";
    EXPECT_EQ(EndlessRun::Playing()->StepDowns(), 1);
}

TEST_F(EndlessTest, ALevelChosenFromTheSelectEndsTheRunAndTheCatalogueShowsAsBefore) {
    Open({"Ledges", "Sandbox"});
    Tap("StartPanel/EndlessButton");
    log->answers.push_back(EndlessSource::State::Ready);
    Frames(2);
    ASSERT_NE(EndlessRun::Playing(), nullptr);
    // The run is playing here, so the select is opened and the level chosen by direct calls
    // instead of taps.
    menu->OpenLevels();
    Frames(1);
    LevelSelect* select = world.FindComponent<LevelSelect>();
    ASSERT_NE(select, nullptr);
    select->Choose(0);
    Frames(2);
    EXPECT_EQ(EndlessRun::Playing(), nullptr);
    EXPECT_EQ(world.Find("Endless")->ChildCount(), 0u);
    EXPECT_GE(log->cancels, 1) << "the level being made is dropped";
    ASSERT_EQ(world.Find("Levels")->ChildCount(), 1u);
    EXPECT_EQ(world.Find("Levels")->Child(0).Name(), "Ledges");
    const CanvasScr* canvas = world.Find("Canvas")->GetComponent<CanvasScr>();
    // A run points the canvas at its own win panel; if that were not undone, the next catalogue
    // win would open the panel of the run.
    EXPECT_EQ(canvas->winPanel.Get(), &Element("WinPanel")) << "the catalogue's own panels are back";
}

}  // namespace
}  // namespace cf::test
