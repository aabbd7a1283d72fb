// Replay files: what the recorder writes is what the reader plays back, and bad files are refused
// with the file, the line and the field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/run/Replay.h"
#include "platform/run/ReplayRecorder.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// The recording test calls this a second time to compare the preferences, so it must return the
// same values on each call.
ReplayHeader SomeHeader() {
    ReplayHeader header;
    header.scene = "scenes/Bodies.json";
    // This is 2^64 - 59, which would also lose its last digits if the reader took it through a
    // double.
    header.seed = 18446744073709551557ull;  // beyond the range of a signed 64-bit number
    header.frameTime = 1 / 60.0f;
    header.screen = {540, 960};
    header.prefs = {{"LastLevelIndex", 2}, {"CurrentLevelCount", -7}};
    return header;
}

TEST(ReplayTest, RecordedEventsFrameTimesAndScreenSizesReadBackExactly) {
    test::TempFolder folder;
    const std::string path = folder / "run.replay";
    World world;
    Input& input = world.Get<Input>();
    std::string error;
    // On failure Start returns null and puts the reason in the error string, so the assertion
    // prints it.
    std::unique_ptr<ReplayRecorder> recorder = ReplayRecorder::Start(path, SomeHeader(), world, error);
    ASSERT_TRUE(recorder) << error;

    // Frame 2: a press and a drag at positions that need every bit of a float; frame 3 runs long
    // with a key the input scripts do not know; frame 4 on a resized screen.
    struct Frame {
        float dt;
        std::vector<InputEvent> events;
        Vec2 screen;
    } frames[] = {
        {1 / 60.0f, {}, {540, 960}},
        {1 / 60.0f,
         {{InputEvent::Kind::PointerDown, {270.1f, 480.3f}, {}},
          {InputEvent::Kind::PointerMove, {1e-7f, 959.99f}, {}}},
         {540, 960}},
        {0.0371f, {{InputEvent::Kind::KeyDown, {}, "left shift"}}, {540, 960}},
        {1 / 60.0f, {{InputEvent::Kind::PointerUp, {3, 4}, {}}}, {600, 1066}},
    };
    for (const Frame& f : frames) {
        // The order matters: the screen size and events are in place before BeginFrame, and the
        // world runs last, so that all of them are recorded under the frame about to run.
        input.SetScreenSize(f.screen);
        for (const InputEvent& e : f.events) input.Feed(e);
        recorder->BeginFrame(f.dt);
        world.Frame(f.dt);
    }
    // Finish returns an empty string on success. It has to come before the load below, which
    // expects the recording to have its end.
    ASSERT_EQ(recorder->Finish(), "");

    Loaded<Replay> replay = Replay::Load(path);
    ASSERT_TRUE(replay) << replay.error;
    const ReplayHeader& header = replay.value.Header();
    EXPECT_EQ(header.scene, "scenes/Bodies.json");
    EXPECT_EQ(header.seed, 18446744073709551557ull);
    // Frame times and positions are compared for exact equality, not within a tolerance: a
    // playback that differs in the last bit can drift away from the recorded run.
    EXPECT_EQ(header.frameTime, 1 / 60.0f);
    EXPECT_EQ(header.prefs, SomeHeader().prefs);
    // Frame 1 had no events but still counts, so there are four frames and not three.
    EXPECT_EQ(replay.value.Frames(), 4u);
    ASSERT_TRUE(replay.value.End());

    // Flattens the table into pairs of frame number and event. Index 0 is frame 1, so the four
    // events belong to frames 2, 2, 3 and 4.
    std::vector<std::pair<std::uint64_t, InputEvent>> expected;
    for (std::uint64_t i = 0; i < std::size(frames); ++i)
        for (const InputEvent& e : frames[i].events) expected.emplace_back(i + 1, e);
    const auto& entries = replay.value.Events().Entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].frame, expected[i].first);
        EXPECT_EQ(entries[i].event.kind, expected[i].second.kind);
        EXPECT_EQ(entries[i].event.position.x, expected[i].second.position.x);
        EXPECT_EQ(entries[i].event.position.y, expected[i].second.position.y);
        EXPECT_EQ(entries[i].event.key, expected[i].second.key);
    }
    // Frame 3 must give back its own 0.0371 s, while the others match the header's frame time.
    for (std::uint64_t i = 0; i < std::size(frames); ++i)
        EXPECT_EQ(replay.value.FrameTime(i + 1), frames[i].dt);

    // Playing back sets the recorded screen size before each frame.
    World other;
    // A fresh world, so that the screen size and held keys can come only from the replay.
    Input& played = other.Get<Input>();
    for (std::uint64_t frame = 1; frame <= 4; ++frame) {
        // BeforeFrame is called for each frame in turn, ahead of the world's own step; frame 4 is
        // where the size changes from 540 x 960 to 600 x 1066.
        replay.value.BeforeFrame(played, frame);
        EXPECT_EQ(played.ScreenSize().x, frames[frame - 1].screen.x) << frame;
        EXPECT_EQ(played.ScreenSize().y, frames[frame - 1].screen.y) << frame;
        other.Frame(replay.value.FrameTime(frame));
    }
    // The key went down in frame 3 and was not released, so it must still be held after frame 4.
    EXPECT_TRUE(played.GetKey("left shift"));
}

TEST(ReplayTest, RecordingThatStoppedEarlyPlaysUpToItsLastFrame) {
    test::TempFolder folder;
    const std::string header = R"({"replay": 1, "scene": "s.json", "seed": 1, "frameTime": 0.02})";
    // The last line was cut off in the middle of a write.
    test::WriteText(folder / "run.replay",
                    header + "\n{\"frame\": 5, \"press\": [1, 2]}\n{\"frame\": 9, \"dr");
    // The broken last line has no line break after it, which marks an unfinished write: it is
    // dropped and the load still succeeds.
    Loaded<Replay> replay = Replay::Load(folder / "run.replay");
    ASSERT_TRUE(replay) << replay.error;
    EXPECT_FALSE(replay.value.End());
    // Without an end line the length comes from the last whole line, which names frame 5; the
    // cut-off frame 9 does not count.
    EXPECT_EQ(replay.value.Frames(), 5u);
    // No line mentions frame 3, so it takes the frame time from the header.
    EXPECT_EQ(replay.value.FrameTime(3), 0.02f);
}

TEST(ReplayTest, BadFilesAreRefusedWithTheFileLineAndField) {
    // A valid header, so that the cases built on it fail at a later line.
    const std::string header = R"({"replay": 1, "scene": "s.json", "seed": 1, "frameTime": 0.02})";
    // Declares ten frames, which makes an event in frame 11 an error, reported at the end line
    // where the conflict shows.
    const std::string end = R"({"end": 10, "stateHash": "0123456789abcdef", "bodyHash": "0123456789abcdef"})";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "run.replay: /: an empty file: expected a replay header line"},
        {"[1, 2]\n", "run.replay: /line 1: expected an object, got array"},
        {R"({"frame": 1, "press": [1, 2]})", "run.replay: /line 1: the first line is not a replay header"},
        {R"({"replay": 2, "scene": "s.json", "seed": 1, "frameTime": 0.02})",
         "run.replay: /line 1/replay: a replay of version 2; this build reads version 1"},
        {R"({"replay": 1, "scene": "s.json", "frameTime": 0.02})",
         "run.replay: /line 1: missing field 'seed'"},
        {R"({"replay": 1, "scene": "s.json", "seed": -1, "frameTime": 0.02})",
         "run.replay: /line 1/seed: expected a whole number of 0 or more"},
        {R"({"replay": 1, "scene": "s.json", "seed": 1, "frameTime": 0})",
         "run.replay: /line 1/frameTime: expected seconds in (0, 1]"},
        {R"({"replay": 1, "scene": "s.json", "seed": 1, "frameTime": 0.02, "prefs": {"a": 1.5}})",
         "run.replay: /line 1/prefs/a: expected"},
        {R"({"replay": 1, "scene": "s.json", "seed": 1, "frameTime": 0.02, "level": 3})",
         "run.replay: /line 1/level: unknown field 'level'"},
        {header + "\n\n" + R"({"frame": 3, "press": [1]})",
         "run.replay: /line 3/press: expected a list of 2 numbers"},
        {header + "\n" + R"({"frame": 0, "dt": 0.1})",
         "run.replay: /line 2/frame: expected a frame number of 1 or more"},
        {header + "\n" + R"({"frame": 2, "dt": -0.1})",
         "run.replay: /line 2/dt: expected a frame time of 0 or more"},
        {header + "\n" + R"({"frame": 2, "screen": [0, 5]})",
         "run.replay: /line 2/screen: expected a screen size"},
        {header + "\n" + R"({"press": [1, 2]})",
         "run.replay: /line 2: expected an input event, frame time or screen"},
        {header + "\n" + R"({"frame": 2, "press": [1, 2], "release": [1, 2]})",
         "run.replay: /line 2: an entry holds one event"},
        {header + "\n{\"frame\": 2,\n", "run.replay: /line 2: malformed JSON"},
        {header + "\n" + R"({"frame": 11, "press": [1, 2]})" + "\n" + end,
         "run.replay: /line 3/end: the recording names frame 11, after its end"},
        {header + "\n" + end + "\n" + R"({"frame": 2, "press": [1, 2]})",
         "run.replay: /line 3: a line after the end line"},
        {header + "\n" + R"({"end": 10, "stateHash": "12", "bodyHash": "0123456789abcdef"})",
         "run.replay: /line 2/stateHash: expected 16 hex digits, got '12'"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::WriteText(folder / "run.replay", c.text);
        Loaded<Replay> replay = Replay::Load(folder / "run.replay");
        // A file accepted by mistake stops the test here, since there would be no error text to
        // compare; the trace shows which text it was.
        ASSERT_FALSE(replay);
        EXPECT_THAT(replay.error, HasSubstr(c.error));
        // The message must stay on one line even when the text it complains about holds line
        // breaks.
        EXPECT_EQ(replay.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(ReplayTest, UnwritableFileIsReportedAtStart) {
    World world;
    std::string error;
    // The folder does not exist, so opening the file fails whatever the user's rights. The failure
    // must come from Start, before any frame is run, and not first from Finish.
    EXPECT_FALSE(ReplayRecorder::Start("/nonexistent-folder/run.replay", SomeHeader(), world, error));
    EXPECT_THAT(error, HasSubstr("cannot write the replay /nonexistent-folder/run.replay: No such file"));
}

}  // namespace
}  // namespace cf
