/*
 * Checks how a JSON list of input events is loaded, sorted into frames and fed to the input
 * system. The fixture writes each script to a temporary folder and loads it with a frame time,
 * which turns times in seconds into frame numbers. A frame's events are fed before the world runs
 * that frame, and the input state is read afterwards. Scripts that cannot be loaded must give an
 * error that names the file and, where there is one, the field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/World.h"
#include "platform/run/InputScript.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

class InputScriptTest : public ::testing::Test {
protected:
    Loaded<InputScript> LoadText(const std::string& text, float frameTime = 1 / 60.0f) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file.
        std::ofstream(folder / "input.json") << text;
        return InputScript::Load(folder / "input.json", frameTime);
    }
    test::TempFolder folder;
};

TEST_F(InputScriptTest, TimesAndFramesBecomeFramesInOrder) {
    // At 60 frames a second, 0.6 s becomes frame 36 and 1.0 s frame 60. Time 0 becomes frame 1,
    // because frames count from 1.
    Loaded<InputScript> script = LoadText(R"([
        {"time": 0.5, "press": [270, 480]},
        {"time": 0.6, "drag": [300, 480]},
        {"frame": 10, "key_down": "space"},
        {"time": 0, "move": [10, 20]},
        {"frame": 30, "key_up": "space"},
        {"time": 1.0, "release": [300, 480]}
    ])");
    ASSERT_TRUE(script) << script.error;
    std::vector<std::uint64_t> frames;
    for (const auto& e : script.value.Entries()) frames.push_back(e.frame);
    // 0.5 s ends frame 30 exactly; events of one frame keep their order in the file.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 10, 30, 30, 36, 60}));
    // Entries 2 and 3 share frame 30: the press, given as 0.5 s, stays ahead of the key release,
    // given as a frame, because it comes first in the file.
    EXPECT_EQ(script.value.Entries()[2].event.kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(script.value.Entries()[3].event.key, "space");
}

TEST_F(InputScriptTest, EventsReachTheInputSystemInTheirFrame) {
    // With frames of 0.05 s, the times 0.1, 0.2 and 0.3 s fall in frames 2, 4 and 6. The key is
    // listed last but joins the press in frame 2.
    Loaded<InputScript> script = LoadText(R"([
        {"time": 0.1, "press": [270, 480]},
        {"time": 0.2, "drag": [300, 400]},
        {"time": 0.3, "release": [300, 400]},
        {"frame": 2, "key_down": "f12"}
    ])",
                                          0.05f);
    ASSERT_TRUE(script) << script.error;
    World world;
    Input& input = world.Get<Input>();
    std::vector<std::string> seen;
    // Frame 7 lies past the last event and shows that the button's release is reported for one
    // frame only.
    for (std::uint64_t frame = 1; frame <= 7; ++frame) {
        // Feeding comes before the frame runs, so that the queries below see the events in the
        // frame the script names.
        script.value.Feed(input, frame);
        world.Frame(0.05f);
        std::string line = std::to_string(frame) + ":";
        if (input.GetButtonDown("Fire1"))
            line += " down";
        if (input.GetButtonUp("Fire1"))
            line += " up";
        if (input.GetKeyDown("f12"))
            line += " f12";
        // The drag from x 270 to 300 gives a move of 30; the release at the same place as the drag
        // adds none.
        for (const PointerEvent& e : input.DragEvents())
            if (e.phase == PointerEvent::Phase::Move)
                line += " move " + std::to_string(static_cast<int>(e.delta.x));
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:", "2: down f12", "3:", "4: move 30", "5:", "6: up", "7:"}));
    EXPECT_EQ(input.PointerPosition(), (Vec2{300, 400}));
}

TEST_F(InputScriptTest, BadScriptsNameTheFileAndTheField) {
    // Errors are matched as substrings, so some rows hold just the start of the message. The two
    // huge times fail differently: 1e300 fits a double and breaks the range limit, while 1e400
    // does not fit a double at all.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"time": 1})", "input.json: /: expected a list of input events, got object"},
        {R"([{"press": [1, 2]}])", "input.json: /0: an entry needs exactly one of \"time\" or \"frame\""},
        {R"([{"time": 1, "frame": 2, "press": [1, 2]}])", "input.json: /0: an entry needs exactly one of"},
        {R"([{"time": 1}])", "input.json: /0: an entry needs an event"},
        {R"([{"time": 1, "press": [1, 2], "release": [1, 2]}])", "input.json: /0: an entry holds one event"},
        {R"([{"time": 1, "press": [1]}])", "input.json: /0/press: expected a list of 2 numbers"},
        {R"([{"time": "soon", "press": [1, 2]}])", "input.json: /0/time: expected a number, got string"},
        {R"([{"time": -1, "press": [1, 2]}])", "input.json: /0/time: -1 is out of range (0 to 32000000)"},
        {R"([{"time": 1e300, "press": [1, 2]}])",
         "input.json: /0/time: 1e+300 is out of range (0 to 32000000)"},
        {R"([{"time": 1e400, "press": [1, 2]}])",
         "input.json: /0/time: 1e400 is beyond the range of a number"},
        {R"([{"time": 1, "press": [1, 2], "press": [3, 4]}])",
         "input.json: /0/press: the key 'press' appears twice"},
        {R"([{"frame": 0, "press": [1, 2]}])", "input.json: /0/frame: expected a frame number of 1 or more"},
        {R"([{"frame": 1.5, "press": [1, 2]}])", "input.json: /0/frame: expected an integer"},
        {R"([{"time": 1, "key_down": "spacebar"}])", "input.json: /0/key_down: unknown key 'spacebar'"},
        {R"([{"time": 1, "key_up": "f13"}])", "input.json: /0/key_up: unknown key 'f13'"},
        {R"([{"time": 1, "tap": [1, 2]}])", "input.json: /0/tap: unknown field 'tap'"},
        {R"([{"time": 1, "press": [1, 2]}, 3])", "input.json: /1: expected an object, got number"},
        {R"([{"time": 1, "press": [1, 2]})", "input.json: malformed JSON at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        Loaded<InputScript> script = LoadText(c.text);
        EXPECT_FALSE(script) << c.text;
        EXPECT_THAT(script.error, HasSubstr(c.error)) << c.text;
    }
    EXPECT_THAT(InputScript::Load(folder / "missing.json", 0.02f).error,
                HasSubstr("missing.json: No such file or directory"));
}

}  // namespace
}  // namespace cf
