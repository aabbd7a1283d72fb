/*
 * Checks how LayerDefault puts one level under a holder object. The fixture builds numbered
 * templates in a separate store world; a layer added to the main world picks one by its editor
 * number and shows it at once, before any frame has run. The tests then read the holder's
 * children, the sky, the captured log and two stored preferences. Prefs and
 * LayerDefault::Default() are reached without a world, so their state must be reset between cases
 * that share a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/hub/LayerDefault.h"
#include "kit/hub/LayerDefaultEditor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Prefs.h"
#include "platform/render/Renderer.h"

namespace cf {
namespace {

using Korvale::Source::LayerDefault;
using Korvale::Source::LayerDefaultEditor;

// A catalogue of level templates "L0".."Ln" in an asset store, each with its own sky.
class LayerDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Open(""); }
    void TearDown() override { Prefs::Close(); }

    // Each level gets a Material of its own, so comparing sky pointers tells one level from
    // another.
    std::vector<LayerDefault::Level> Catalogue(int count) {
        std::vector<LayerDefault::Level> levels;
        for (int i = 0; i < count; ++i) {
            LayerDefault::Level level;
            level.levelTemplate.root = &store.CreateObject(std::string("L").append(std::to_string(i)));
            level.skybox = std::make_shared<Material>();
            levels.push_back(level);
        }
        return levels;
    }
    // The fields are set in the callback, not after the call, because the layer has already used
    // them to show its level when AddComponentWith returns.
    LayerDefault& Make(int editorIndex, int count) {
        return world.CreateObject("Layer").AddComponentWith<LayerDefault>([&](LayerDefault& layer) {
            layer._EditorCurLevelIndex = editorIndex;
            layer.levels = Catalogue(count);
            layer.levelHolder = &holder;
        });
    }
    // The names of the holder's children.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < holder.ChildCount(); ++i) names.push_back(holder.Child(i).Name());
        return names;
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle logHandle = Log::AddSink(log);
    // Declared before world so that it is destroyed after it: the layers in world hold pointers to
    // template roots owned by this store.
    World store{true};
    World world;
    Object& holder = world.CreateObject("Holder");
};

TEST_F(LayerDefaultTest, TheEditorNumberChoosesTheLevel) {
    struct Case {
        int editorIndex, count;
        std::vector<std::string> shown;
        int index;
    };
    // The number is one-based, so 3 of 5 gives index 2 and shows L2. A number past the end falls
    // back to the first level, as 3 of 2 gives index 0. Zero gives index -1 and an empty catalogue
    // index 0, and neither names a level.
    for (Case c : {Case{3, 5, {"L2"}, 2}, Case{3, 2, {"L0"}, 0}, Case{1, 1, {"L0"}, 0}, Case{0, 5, {}, -1},
                   Case{1, 0, {}, 0}}) {
        SCOPED_TRACE("editor number " + std::to_string(c.editorIndex) + " of " + std::to_string(c.count));
        log->Clear();
        if (Object* old = world.Find("Layer"))
            world.DestroyImmediate(*old);
        while (holder.ChildCount() > 0) world.DestroyImmediate(holder.Child(0));
        LayerDefault& layer = Make(c.editorIndex, c.count);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(layer.CurLevelIndex(), c.index);
        if (c.shown.empty()) {
            EXPECT_EQ(layer.CurLevel(), nullptr);
            EXPECT_TRUE(log->ContainsPart("no level at index")) << "an index that names no level is reported";
        } else {
            EXPECT_EQ(world.Get<Renderer>().Sky(), layer.CurLevel()->skybox);
        }
        EXPECT_EQ(LayerDefault::Default(), &layer);
    }
}

TEST_F(LayerDefaultTest, LastLevelIndexFreezesAtTheLastEntry) {
    struct Case {
        std::optional<int> stored;
        int editorIndex;
        int after;
    };
    // With five levels the last index is 4. A stored 1 or 3 is replaced by the index now shown,
    // even by a lower one: 3 becomes 1 for editor number 2. A stored 4 or 7 has reached the last
    // index and stays.
    for (Case c : {Case{std::nullopt, 3, 2}, Case{1, 4, 3}, Case{3, 2, 1}, Case{4, 2, 4}, Case{7, 1, 7}}) {
        SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("absent")));
        Prefs::DeleteAll();
        if (c.stored)
            Prefs::SetInt("LastLevelIndex", *c.stored);
        Make(c.editorIndex, 5);
        EXPECT_EQ(Prefs::GetInt("LastLevelIndex", -100), c.after);
        EXPECT_EQ(Prefs::GetInt("LevelsCount", -100), 1);
        world.DestroyImmediate(*world.Find("Layer"));
    }
}

TEST_F(LayerDefaultTest, LevelsCountIsWrittenOnceAndNeverChanged) {
    LayerDefault& layer = Make(1, 3);
    EXPECT_EQ(Prefs::GetInt("LevelsCount", -1), 1);
    Prefs::SetInt("LevelsCount", 5);
    layer.Restart();
    EXPECT_EQ(Prefs::GetInt("LevelsCount", -1), 5);
}

TEST_F(LayerDefaultTest, TheHolderIsEmptiedBeforeTheNewCopy) {
    Object& a = world.CreateObject("A", &holder);
    Object& b = world.CreateObject("B", &holder);
    Ref<Object> refA = a, refB = b;
    LayerDefault& layer = Make(2, 3);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"L1"}));
    EXPECT_FALSE(refA) << "removed children are destroyed at once";
    EXPECT_FALSE(refB);
    // This call takes a zero-based index: 2 shows L2, while the editor number 2 above showed L1.
    layer.EnableSelectedLevel(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"L2"}));
}

TEST_F(LayerDefaultTest, SpeedWritesRaiseTheNotificationOnce) {
    LayerDefault& layer = Make(1, 1);
    int raised = 0;
    layer.OnAnimationGlobalSpeedChanged.Add([&] { ++raised; });
    layer.SetAnimSpeedGlobal(0.5f);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(layer.AnimSpeedGlobal(), 0.5f);
    layer.Restart();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(layer.AnimSpeedGlobal(), 1.0f) << "a restart resets the speed";
}

TEST_F(LayerDefaultTest, FramesDoNotRebuildTheLevelTheEditorShowsItOnRequest) {
    LayerDefault& layer = Make(1, 3);
    LayerDefaultEditor& editor = world.CreateObject("Editor").AddComponentWith<LayerDefaultEditor>(
        [&](LayerDefaultEditor& e) { e.scr = &layer; });
    // The Ref follows this one object, so a rebuild that made another copy named L0 would still be
    // noticed.
    Ref<Object> shown = holder.Child(0);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_TRUE(shown) << "the overlay pass of each frame leaves the level alone";
    EXPECT_EQ(log->Count("YELLOW"), 0);
    layer._EditorCurLevelIndex = 3;
    editor.ShowEditorLevel();
    EXPECT_EQ(log->Count("YELLOW"), 1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"L2"}));
}

}  // namespace
}  // namespace cf
