// The level loader: the catalogue order, the random draws after the last entry, the stored position,
// the panels reset on every selection and the clearing of the holder and the loose debris; the level
// number, the locked levels of the select, a completed count that only new levels raise, and the
// best results kept by level name.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/crowd/CanvasScr.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/Debris.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/data/PublisherSdk.h"
#include "platform/render/Renderer.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

// Each test sets the stored numbers, builds a loader with Loader() and then reads the holder's
// child, the preferences and the captured log. The preferences, the random generator and the asset
// store are shared by the whole process, so the constructor and destructor set them up and clean
// them for each test.
class LevelManagementTest : public ::testing::Test {
protected:
    LevelManagementTest() {
        Prefs::Open("");
        // With a fixed seed the random draws are the same on every run, so checks on what was
        // drawn cannot fail by chance.
        Random::Seed(3);
        Object& canvasObject = world.CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<CanvasScr>();
        canvas->winPanel = &world.CreateObject("WinPanel", &canvasObject);
        canvas->loosePanel = &world.CreateObject("LoosePanel", &canvasObject);
        canvas->startPanel = &world.CreateObject("StartPanel", &canvasObject);
    }
    // The order matters: the world goes first, with the loader and the level copies, then the
    // templates they came from, and the preferences close last, so a value stored during the
    // teardown still finds them open.
    ~LevelManagementTest() override {
        world.Clear();
        for (Object* t : templates_) Assets::Store().DestroyImmediate(*t);
        Prefs::Close();
    }

    // A loader over `count` level templates named "Level0", "Level1", ...; it starts at the next frame.
    LevelManagement& Loader(int count, bool editorMode = false) {
        Object& holder = world.CreateObject("Levels");
        LevelManagement& loader = holder.AddComponentWith<LevelManagement>([&](LevelManagement& l) {
            l.editorMode = editorMode;
            for (int i = 0; i < count; ++i) l.Levels.push_back({MakeTemplate(i), nullptr});
        });
        // This frame runs the loader's start, so in play mode the first level is already in the
        // holder when the loader is returned. Stored numbers that the start should see must be set
        // before the call.
        world.Frame(kDt);
        return loader;
    }
    Template MakeTemplate(int i) {
        // The template lives in the asset store and not in the test's world, so clearing the world
        // leaves it alone. A test that builds several loaders makes new templates with the same
        // names each time; all are remembered for the destructor.
        Object& root = Assets::Store().CreateObject("Level" + std::to_string(i));
        templates_.push_back(&root);
        return {&root, "levels/Level" + std::to_string(i) + ".json"};
    }
    // The name of the level the holder shows; "" when it is empty, "?" when it holds more than one.
    static std::string Shown(const LevelManagement& loader) {
        const Object& holder = loader.GetObject();
        return holder.ChildCount() == 0 ? "" : holder.ChildCount() > 1 ? "?" : holder.Child(0).Name();
    }

    // Plays level after level of a catalogue of kLevels in a child process, through a real
    // preference file, `move` doing one level's work, and kills the child at a random moment of
    // each of `rounds` runs; `check` reads what the store kept.
    static constexpr int kLevels = 2000;
    // The child is killed with SIGKILL, so no destructor or exit handler can tidy the file: what
    // the parent reads is what the saves made during play had put there. The parent itself never
    // builds a loader, so each child is forked from the same state.
    void KillWhilePlaying(int rounds, unsigned seed, const std::function<void(LevelManagement&)>& move,
                          const std::function<void(const nlohmann::json&)>& check) {
        TempFolder folder;
        const std::string path = folder / "prefs.json";
        std::mt19937 delays(seed);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            // Without this the next child would go on from the last one's progress instead of from
            // a fresh install.
            std::filesystem::remove(path);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ready[0]);
                Prefs::Open(path);
                LevelManagement& loader = Loader(kLevels);
                // The byte is sent once the loader has started, so the random delay covers level
                // changes and not the set-up of 2000 templates.
                char byte = 1;
                (void)!write(ready[1], &byte, 1);
                while (loader.CurrentLevelIndex < kLevels - 1) move(loader);
                // A child that reaches the last level waits here for the kill. It must not return,
                // or a second copy of the test runner would carry on from this point.
                for (;;) pause();
            }
            // With the parent's write end closed, a child that dies early makes the read return 0
            // and the assertion fail; otherwise the read would wait for ever.
            close(ready[1]);
            char byte;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            close(ready[0]);
            // The kill falls between 0 and 30 ms after the child starts to play, at a moment drawn
            // from the seeded generator.
            usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(delays));
            kill(child, SIGKILL);
            int status = 0;
            // Waiting collects the child and makes sure it has ended before its file is read.
            ASSERT_EQ(waitpid(child, &status, 0), child);

            // With exceptions off, a text that does not parse gives a discarded value, which is
            // not an object, so a half-written file fails the next assertion and is printed.
            const nlohmann::json stored = nlohmann::json::parse(ReadText(path), nullptr, false);
            ASSERT_TRUE(stored.is_object()) << ReadText(path);
            check(stored);
        }
    }

    static constexpr float kDt = 1.0f / 60;
    World world;
    CanvasScr* canvas = nullptr;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle sink = Log::AddSink(log);

private:
    std::vector<Object*> templates_;
};

TEST_F(LevelManagementTest, CreationSetsTheSdkUpAndBecomesTheDefault) {
    // The set-up count is shared by the process and other tests add to it, so the difference is
    // checked.
    const int before = PublisherSdk::SetupCount();
    LevelManagement& loader = Loader(1);
    EXPECT_EQ(PublisherSdk::SetupCount(), before + 1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "MIVO CORE SETUP!"));
    EXPECT_EQ(LevelManagement::Default(), &loader);
    world.DestroyImmediate(loader.GetObject());
    EXPECT_EQ(LevelManagement::Default(), nullptr);
}

TEST_F(LevelManagementTest, AFreshInstallPlaysTheCatalogueInOrderThenDrawsAnotherEntryEachTime) {
    LevelManagement& loader = Loader(5);
    EXPECT_EQ(Shown(loader), "Level0");
    // This number is already 1 with nothing completed, while the stored key of the same name
    // counts completed levels and becomes 1 after the first NextLevel.
    EXPECT_EQ(LevelManagement::CurrentLevelCount(), 1);
    for (int i = 1; i <= 4; ++i) {
        loader.NextLevel();
        EXPECT_EQ(Shown(loader), "Level" + std::to_string(i));
        EXPECT_EQ(loader.CurrentLevelIndex, i);
        EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), i);
    }
    std::vector<int> seen(5);
    // The loader stands on the last of five entries with four completed, so the first step here
    // makes the count 5, the size of the catalogue, and each entry from then on is drawn. A draw
    // must never give the entry already shown.
    for (int draw = 0; draw < 40; ++draw) {
        const int before = loader.CurrentLevelIndex;
        loader.NextLevel();
        SCOPED_TRACE("draw " + std::to_string(draw));
        EXPECT_NE(loader.CurrentLevelIndex, before);
        EXPECT_EQ(Shown(loader), "Level" + std::to_string(loader.CurrentLevelIndex));
        ++seen[static_cast<std::size_t>(loader.CurrentLevelIndex)];
    }
    for (int count : seen) EXPECT_GT(count, 0) << "every entry comes up among the draws";
    // Random levels count as completed too: 4 in order and 40 draws make 44.
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 44);
}

// In play mode the step goes by the completed count and not by the entry shown: with 2 completed,
// PrevLevel from entry 2 gives entry 2 again, not 1. In editor mode it moves by one from the entry
// shown; the last wraps to the first, but the first does not wrap back.
TEST_F(LevelManagementTest, CorrectionFollowsTheCounterInPlayModeAndWrapsInEditorMode) {
    struct Case {
        const char* name;
        bool editorMode;
        int count, completed, current;
        void (LevelManagement::*step)();
        int shown;
    };
    const Case cases[] = {
        {"one entry, completed: next shows it again", false, 1, 3, 0, &LevelManagement::NextLevel, 0},
        {"counter 2 on entry 2: previous shows entry 2", false, 5, 2, 2, &LevelManagement::PrevLevel, 2},
        {"editor: next from the last wraps to the first", true, 3, 0, 2, &LevelManagement::NextLevel, 0},
        {"editor: previous from the first gives the first", true, 3, 0, 0, &LevelManagement::PrevLevel, 0},
        {"editor: previous from the second gives the first", true, 3, 0, 1, &LevelManagement::PrevLevel, 0},
        {"editor: next from the first gives the second", true, 3, 0, 0, &LevelManagement::NextLevel, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Prefs::SetInt("CurrentLevelCount", c.completed);
        LevelManagement& loader = Loader(c.count, c.editorMode);
        // The start picks an entry of its own in play mode and none in editor mode, so the case's
        // entry is selected here by hand.
        loader.SelectLevel(c.current, false);
        (loader.*c.step)();
        EXPECT_EQ(loader.CurrentLevelIndex, c.shown);
        EXPECT_EQ(Shown(loader), "Level" + std::to_string(c.shown));
        // Only NextLevel in play mode raises the count, as in the first case, from 3 to 4;
        // PrevLevel and both editor steps leave it.
        const int counted = c.editorMode || c.step == &LevelManagement::PrevLevel ? 0 : 1;
        EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), c.completed + counted);
        // The loader is removed before the next case so that one loader at most exists at a time.
        world.DestroyImmediate(loader.GetObject());
    }
}

// Loader() has already run the frame in which play mode shows its first level, so an empty holder
// means that nothing was selected, not that it is too early to look.
TEST_F(LevelManagementTest, EditorModeSelectsNothingAtStart) {
    LevelManagement& loader = Loader(3, true);
    EXPECT_EQ(Shown(loader), "");
}

TEST_F(LevelManagementTest, TheShownPositionIsStoredWhenItChangesAndTheNextRunStartsThere) {
    Prefs::SetInt("CurrentLevelCount", 7);  // past the catalogue: entries are drawn at random
    LevelManagement& loader = Loader(4);
    loader.NextLevel();
    const int drawn = loader.CurrentLevelIndex;
    EXPECT_EQ(Prefs::GetInt("LastLevelIndex"), drawn) << "stored at once, not only at exit";

    // This takes the canvas too, so a new one is made for the second loader, and the fixture's
    // canvas pointer must not be used after this line.
    world.Clear();  // the game closes
    world.CreateObject("Canvas").AddComponent<CanvasScr>();
    LevelManagement& again = Loader(4);
    // With the count beyond the four entries, it no longer names an entry, so the start can find
    // this one only through the stored position.
    EXPECT_EQ(again.CurrentLevelIndex, drawn);
    EXPECT_EQ(Shown(again), "Level" + std::to_string(drawn));
}

TEST_F(LevelManagementTest, EverySelectionResetsThePanelsEvenWhenItFails) {
    LevelManagement& loader = Loader(2);
    // An entry without a template makes its selection fail after the step has been taken.
    loader.Levels[1].LevelTemplate = {};
    // Each panel is put in the state opposite to the one a selection leaves, so an unchanged panel
    // would show.
    canvas->winPanel->SetActive(true);
    canvas->loosePanel->SetActive(true);
    canvas->startPanel->SetActive(false);
    loader.NextLevel();

    EXPECT_TRUE(log->Contains(LogLevel::Info, "<color=red>There is no prefab attached!</color>"));
    EXPECT_EQ(Shown(loader), "Level0") << "the old level stays";
    EXPECT_EQ(loader.CurrentLevelIndex, 0);
    EXPECT_FALSE(canvas->winPanel->ActiveSelf());
    EXPECT_FALSE(canvas->loosePanel->ActiveSelf());
    EXPECT_TRUE(canvas->startPanel->ActiveSelf());
}

TEST_F(LevelManagementTest, AStoredPositionOutsideTheCatalogueCreatesNoLevel) {
    // The valid positions of three entries are 0 to 2.
    Prefs::SetInt("LastLevelIndex", 9);
    LevelManagement& loader = Loader(3);
    EXPECT_EQ(Shown(loader), "");
    EXPECT_TRUE(log->ContainsPart("no level at index 9"));
    // The failed start did not take over the stored 9, so the restart has position 0 to work with.
    loader.RestartLevel();
    EXPECT_EQ(Shown(loader), "Level0") << "the position it kept is a real entry";
}

TEST_F(LevelManagementTest, ASelectionEmptiesTheHolderAtOnceAndTheLooseDebrisByTheNextFrame) {
    LevelManagement& loader = Loader(2);
    Object& holder = loader.GetObject();
    // With the level copy these make three children in the holder, none of which may outlast the
    // selection.
    world.CreateObject("Extra", &holder);
    world.CreateObject("Extra", &holder);
    Object& debris = world.CreateObject("RayFireMan");
    Object& fragments = world.CreateObject("Pool_Fragments", &debris);
    world.CreateObject("Shard", &fragments);
    world.CreateObject("Pool_Particles", &debris);
    world.CreateObject("Shard", &debris);
    world.CreateObject("Dust", &debris);
    // The limb starts inside the old level, moves to the root and is registered as debris. The
    // holder no longer contains it, so emptying the holder alone would leave it behind.
    Object& limb = world.CreateObject("Limb", &holder.Child(0));
    limb.SetParent(nullptr);
    Debris::Keep(limb);
    Ref<Object> torn = &limb;

    loader.RestartLevel();
    // The holder is counted before another frame runs: its old children must go at once, or they
    // would stand beside the new copy.
    ASSERT_EQ(holder.ChildCount(), 1u) << "the three old children went before the copy came";
    EXPECT_EQ(holder.Child(0).Name(), "Level0") << "the copy carries the template's name exactly";
    EXPECT_EQ(debris.ChildCount(), 4u) << "debris goes at the end of the frame";
    world.Frame(kDt);
    // The two pools stay, and so does the shard inside one of them; the shard and the dust lying
    // directly under the parent go.
    ASSERT_EQ(debris.ChildCount(), 2u);
    EXPECT_EQ(debris.Child(0).Name(), "Pool_Fragments");
    EXPECT_EQ(debris.Child(0).ChildCount(), 1u);
    EXPECT_EQ(debris.Child(1).Name(), "Pool_Particles");
    EXPECT_FALSE(torn) << "a limb torn off the old level went with it";
    // The one counted piece is the limb passed to Debris::Keep.
    EXPECT_EQ(world.Get<Debris>().Made(), 1u) << "the gathered children were not broken off";
}

TEST_F(LevelManagementTest, AnEntrysSkyBecomesTheScenesSkyAndAnEmptyOneLeavesIt) {
    LevelManagement& loader = Loader(2);
    auto sky = std::make_shared<Material>();
    loader.Levels[1].SkyboxMaterial = sky;
    loader.NextLevel();
    EXPECT_EQ(world.Get<Renderer>().Sky(), sky);
    loader.PrevLevel();  // counter 1: entry 1 again
    // The same entry is selected again, now without a sky of its own, so the sky set before must
    // stay and not be cleared.
    loader.Levels[1].SkyboxMaterial = nullptr;
    loader.RestartLevel();
    EXPECT_EQ(world.Get<Renderer>().Sky(), sky);
}

// A child process plays level after level through a real preference file and is killed at random
// moments. The stored count and position must always belong together: on the first run through the
// catalogue the position shown is the count. A count written by one save and the position by another
// leaves a count one ahead, and the next win would skip a level.
TEST_F(LevelManagementTest, AKillNeverLeavesTheCountAndThePositionOutOfStep) {
    KillWhilePlaying(
        40, 24, [](LevelManagement& loader) { loader.NextLevel(); },
        [](const nlohmann::json& stored) {
            // The two defaults differ so that a file with neither key fails, -1 against -2,
            // instead of passing as equal.
            EXPECT_EQ(stored.value("CurrentLevelCount", -1), stored.value("LastLevelIndex", -2)) << stored.dump();
        });
}

TEST_F(LevelManagementTest, TheLevelNumberIsThePositionShownOrAfterTheCatalogueTheCompletedCount) {
    struct Case {
        const char* name;
        int completed;
        int chosen;  // -1: the level the loader starts on
        int number;
    };
    // The number is the position plus one, so entry 2 is level 3, until the count reaches the
    // three entries; then 5 completed give 6. Choosing a level brings back its position even then:
    // entry 1 is level 2.
    const Case cases[] = {
        {"a fresh install", 0, -1, 1},
        {"two completed, on the furthest", 2, -1, 3},
        {"two completed, the first chosen again", 2, 0, 1},
        {"the catalogue run through: the completed count", 5, -1, 6},
        {"the catalogue run through, a level chosen: its position", 5, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        // The position is held at 2, the last entry, so that a count of 5 does not store one
        // outside the catalogue.
        Prefs::SetInts({{"CurrentLevelCount", c.completed}, {"LastLevelIndex", std::min(c.completed, 2)}});
        LevelManagement& loader = Loader(3);
        if (c.chosen >= 0)
            loader.ChooseLevel(c.chosen);
        EXPECT_EQ(loader.LevelNumber(), c.number);
        world.DestroyImmediate(loader.GetObject());
    }
}

TEST_F(LevelManagementTest, LevelsAfterTheFurthestReachedAreLockedUntilTheCatalogueIsRunThrough) {
    LevelManagement& loader = Loader(4);
    loader.NextLevel();  // one completed: the second level is the furthest
    EXPECT_FALSE(loader.IsLocked(0));
    EXPECT_FALSE(loader.IsLocked(1));
    EXPECT_TRUE(loader.IsLocked(2));
    EXPECT_TRUE(loader.IsLocked(3));
    // The index starts at 0 but the message counts from 1, so index 3 is reported as level 4. The
    // level shown before stays in place.
    loader.ChooseLevel(3);
    EXPECT_EQ(Shown(loader), "Level1") << "a locked level is not shown";
    EXPECT_TRUE(log->ContainsPart("level 4 is not reached yet"));
    // A count equal to the number of entries means the catalogue is run through. The running
    // loader must see the new value without a restart.
    Prefs::SetInt("CurrentLevelCount", 4);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(loader.IsLocked(k)) << k;
}

TEST_F(LevelManagementTest, OnlyReachingANewLevelRaisesTheCompletedCount) {
    LevelManagement& loader = Loader(5);
    loader.NextLevel();
    loader.NextLevel();
    ASSERT_EQ(Prefs::GetInt("CurrentLevelCount"), 2);
    // Entry 0 is behind the count of 2, so it is open but not the furthest.
    loader.ChooseLevel(0);
    EXPECT_EQ(Shown(loader), "Level0");
    EXPECT_FALSE(loader.ShowsFurthest());
    loader.RestartLevel();
    EXPECT_FALSE(loader.ShowsFurthest()) << "playing the chosen level again keeps it chosen";
    // From the chosen entry 0, next goes to entry 2, where the count stands, and not to entry 1.
    loader.NextLevel();
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 2) << "an earlier level won again counts nothing";
    EXPECT_EQ(Shown(loader), "Level2") << "and next goes on to the furthest";
    EXPECT_TRUE(loader.ShowsFurthest());
    loader.ChooseLevel(2);
    EXPECT_TRUE(loader.ShowsFurthest()) << "the furthest chosen from the select is still the furthest";
    // Entry 2 matches the count of 2, so this win is a new one: the count becomes 3 and entry 3
    // follows.
    loader.NextLevel();
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount"), 3);
    EXPECT_EQ(Shown(loader), "Level3");
}

TEST_F(LevelManagementTest, AWinKeepsTheBestStarsAndChainByLevelName) {
    LevelManagement& loader = Loader(3);
    // A win is recorded for the level shown at that moment, so it must come before NextLevel moves
    // on.
    loader.RecordWin(2, 7);
    loader.RecordWin(1, 9);  // fewer stars, a longer chain: each best is kept on its own
    EXPECT_EQ(LevelManagement::BestStars("Level0"), 2);
    EXPECT_EQ(LevelManagement::BestChain("Level0"), 9);
    loader.NextLevel();
    loader.RecordWin(3, 4);
    // The keys join a fixed prefix and the level's name, so the results stay with a level whatever
    // its place in the catalogue.
    EXPECT_EQ(Prefs::GetInt("BestStars.Level1"), 3);
    EXPECT_EQ(Prefs::GetInt("BestChain.Level1"), 4);
    EXPECT_EQ(LevelManagement::BestStars("Level0"), 2) << "by name: the first level's best stays";
    loader.RecordWin(0, 0);  // a win that earned nothing leaves the best
    EXPECT_EQ(LevelManagement::BestStars("Level1"), 3);
}

// The best results go to the store in one save with the progress: a kill at any moment leaves a
// level's best stars and best chain both or neither, and never a best for a level not yet reached.
TEST_F(LevelManagementTest, AKillNeverKeepsHalfOfAWinsBestResults) {
    // The stars run 1, 2, 3, 1 and so on with the index, and the chain is the index plus one.
    // Neither is ever 0, so each win has something to store and a missing key means a win that was
    // not saved.
    const auto winAndMoveOn = [](LevelManagement& loader) {
        loader.RecordWin(1 + loader.CurrentLevelIndex % 3, loader.CurrentLevelIndex + 1);
        loader.NextLevel();
    };
    KillWhilePlaying(30, 5, winAndMoveOn, [](const nlohmann::json& stored) {
        const int shown = stored.value("LastLevelIndex", 0);
        // Levels before the one shown must have both results and the one after it neither. For the
        // level shown itself just the pairing is checked, because the kill may fall before or
        // after its win is stored.
        for (int k = 0; k <= shown + 1; ++k) {
            const std::string name = "Level" + std::to_string(k);
            const bool stars = stored.contains("BestStars." + name);
            EXPECT_EQ(stars, stored.contains("BestChain." + name)) << name << " in " << stored.dump();
            if (k < shown) {
                EXPECT_TRUE(stars) << name << " was won before " << shown;
            }
            if (k > shown) {
                EXPECT_FALSE(stars) << name << " is not reached";
            }
        }
    });
}

}  // namespace
}  // namespace cf::test
