// The chainfall executable run headless as a child process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kFixtures = CHAINFALL_TEST_DIR "/app/fixtures";

using test::RunResult;

// Runs the executable on the fixture assets, so relative scene, list and input paths in these
// tests name files under kFixtures unless a test gives its own --assets.
RunResult Chainfall(const std::vector<std::string>& args, const std::string& environment = "") {
    return test::RunChainfall(args, kFixtures, environment);
}

const std::string kInput = kFixtures + "/inputs/Drag.json";

// Compares the whole output of two processes, then changes one thing at a time to show that the
// hash depends on it. Without those two checks a constant hash would pass.
TEST(HeadlessRunTest, SameSeedAndInputGiveTheSameRun) {
    std::vector<std::string> args{
        "--headless", "--scene", "scenes/Walkers.json", "--frames", "120", "--seed", "7", "--input", kInput};
    RunResult first = Chainfall(args);
    RunResult second = Chainfall(args);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_THAT(first.Line("state hash: "), StartsWith("state hash: "));

    std::vector<std::string> otherSeed = args;
    // Index 6 is the value after --seed; adding or moving arguments above shifts it.
    otherSeed[6] = "8";
    EXPECT_NE(Chainfall(otherSeed).Line("state hash: "), first.Line("state hash: ")) << "the seed is used";
    // Leaves off the last two arguments, --input and its file, so that pair has to stay at the end
    // of the list.
    std::vector<std::string> noInput(args.begin(), args.end() - 2);
    EXPECT_NE(Chainfall(noInput).Line("state hash: "), first.Line("state hash: ")) << "the input is fed";
}

TEST(HeadlessRunTest, SummaryNamesTheSceneAndCountsFramesTimeAndObjects) {
    // One second in steps of 0.05 makes 20 frames. Scene and seed are left out on purpose, to
    // check their defaults: the first scene of the build list and seed 0.
    RunResult run = Chainfall({"--headless", "--seconds", "1", "--dt", "0.05"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.Line("scene: "), "scene: Walkers (scenes/Walkers.json)") << "the build list's first scene";
    EXPECT_EQ(run.Line("seed: "), "seed: 0");
    EXPECT_EQ(run.Line("frames: "), "frames: 20");
    EXPECT_EQ(run.Line("game time: "), "game time: 1.000 s");
    EXPECT_EQ(run.Line("objects: "), "objects: 4");
    EXPECT_THAT(run.Line("sandbox walkers: "), StartsWith("sandbox walkers: 2, mean position ("))
        << "a reporter's line";
}

// However the scene is given, the summary has to print the same name and asset path, even for an
// absolute file path inside the asset folder.
TEST(HeadlessRunTest, SceneIsFoundByNameByAssetPathOrByFile) {
    for (const std::string& scene :
         std::vector<std::string>{"Walkers", "scenes/Walkers.json", kFixtures + "/scenes/Walkers.json"}) {
        RunResult run = Chainfall({"--headless", "--frames", "2", "--scene", scene});
        EXPECT_EQ(run.status, 0) << scene;
        EXPECT_EQ(run.Line("scene: "), "scene: Walkers (scenes/Walkers.json)") << scene;
    }
}

TEST(HeadlessRunTest, BuildListIsChosenByAssetPathOrByFile) {
    for (const std::string& list :
         std::vector<std::string>{"lists/Bodies.json", kFixtures + "/lists/Bodies.json"}) {
        SCOPED_TRACE(list);
        RunResult first = Chainfall({"--headless", "--frames", "2", "--build", list});
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(first.Line("scene: "), "scene: Bodies (scenes/Bodies.json)") << "that list's first scene";
        // A bare name is looked up in the chosen build list, so lists/Bodies.json has to contain
        // Walkers too, after its first scene.
        RunResult named = Chainfall({"--headless", "--frames", "2", "--build", list, "--scene", "Walkers"});
        EXPECT_EQ(named.Line("scene: "), "scene: Walkers (scenes/Walkers.json)");
    }
    RunResult missing = Chainfall({"--headless", "--build", "lists/Missing.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.errLines.front(), HasSubstr("Missing.json"));
}

// Runs the test from a fresh folder of its own, then goes back.
class FromAnotherFolder {
public:
    // Both members are set before this body runs, so `back` already holds the old folder when the
    // current one changes. Child processes started by the test inherit the new folder.
    FromAnotherFolder() { std::filesystem::current_path(here.Path()); }
    // Runs before `here` is destroyed, so the process has left the temporary folder by the time
    // that folder's object goes.
    ~FromAnotherFolder() { std::filesystem::current_path(back); }
    test::TempFolder here;

private:
    // Initialised from the current folder at construction; moving this into the constructor's body
    // after the change would record the wrong one.
    std::filesystem::path back = std::filesystem::current_path();
};

// The order matters: the first lookups happen while the current folder is empty, so the file must
// come from the asset root, and a file of the same relative name is created there afterwards to
// see which one wins.
TEST(HeadlessRunTest, InputFilesNotFoundFromTheCurrentFolderAreLookedUpInTheAssetRoot) {
    FromAnotherFolder folder;
    // Ends with --input and no value; each use below appends the file to try.
    std::vector<std::string> args{"--headless", "--scene", "scenes/Walkers.json", "--frames", "120", "--input"};
    auto hashWith = [&](const std::string& input) {
        // Works on a copy, so `args` still ends with --input after each call.
        std::vector<std::string> run = args;
        run.push_back(input);
        RunResult result = Chainfall(run);
        EXPECT_EQ(result.status, 0) << input << "\n" << result.out;
        return result.Line("state hash: ");
    };
    const std::string dragged = hashWith(kInput);
    EXPECT_EQ(hashWith("inputs/Drag.json"), dragged) << "an asset path";
    EXPECT_EQ(hashWith("assets/inputs/Drag.json"), dragged) << "a path from a checkout's top";

    std::filesystem::create_directory(folder.here / "inputs");
    // An empty list is a valid input without events, so the run succeeds but ends in another
    // state. An equal hash would mean the asset root's file was read instead.
    test::WriteText(folder.here / "inputs/Drag.json", "[]");
    EXPECT_NE(hashWith("inputs/Drag.json"), dragged) << "the current folder's file goes first";

    // Completes the dangling --input of `args` with a file found in neither place; the error has
    // to name it as it was given.
    args.push_back("inputs/Missing.json");
    RunResult missing = Chainfall(args);
    EXPECT_EQ(missing.status, 1);
    ASSERT_FALSE(missing.errLines.empty());
    EXPECT_THAT(missing.errLines.front(), HasSubstr("inputs/Missing.json"));
}

// A file name of 305 bytes: more than a path component may have.
std::string LongName() {
    // 300 letters and the 5 bytes of the ending; Linux file systems commonly allow 255.
    std::string name(300, 'x');
    name.append(".json");
    return name;
}

// Two kinds of failure are told apart by status: 2 when the command line itself is wrong or its
// options exclude each other, 1 when the arguments are well formed but a file, folder or scene
// they name cannot be used.
TEST(HeadlessRunTest, BadArgumentsAndFilesGiveOneErrorLineAndAFailingStatus) {
    // `error` is a part of the expected line, so a row may give just its beginning. When a message
    // is reworded, each row that quotes it has to follow.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"--headless", "--scene", "scenes/Bad.json"},
         1,
         "scenes/Bad.json: /objects/0/components/0/speed: expected a number, got string"},
        {{"--headless", "--scene", "Bad"},
         1,
         "scenes/Bad.json: /objects/0/components/0/speed: expected a number"},
        {{"--headless", "--scene", "scenes/Missing.json"}, 1, "cannot open "},
        {{"--headless", "--scene", "Missing"}, 1, "no scene named 'Missing' in the build list"},
        {{"--headless", "--input", kFixtures + "/inputs/Bad.json"},
         1,
         "inputs/Bad.json: /1/press: expected a list of 2 numbers"},
        {{"--headless", "--input", kFixtures + "/inputs/Missing.json"},
         1,
         "inputs/Missing.json: No such file"},
        {{"--headless", "--frames", "0"}, 2, "--frames: expected a whole number of 1 or more, got '0'"},
        {{"--headless", "--frames", "2", "--seconds", "1"}, 2, "give --frames or --seconds, not both"},
        {{"--headless", "--dt", "-1"}, 2, "--dt: expected seconds in (0, 1], got '-1'"},
        {{"--headless", "--seed"}, 2, "--seed needs a value"},
        {{"--headless", "--nonsense"}, 2, "unknown option '--nonsense'"},
        {{"--headless", "--threads", "0"}, 2, "--threads: expected a whole number of threads from 1 to 64, got '0'"},
        {{"--bot", "--scene", "levels/Sandbox.json", "--record", "a.replay", "--threads", "2"},
         2,
         "--bot cannot go with --threads"},
        {{"--replay", "a.replay", "--seed", "3"}, 2, "--seed cannot go with --replay"},
        {{"--size", "540by960"},
         2,
         "--size: expected WIDTHxHEIGHT in pixels, each from 100 to 4096, got '540by960'"},
        {{"--size", "540x99"}, 2, "--size: expected WIDTHxHEIGHT"},
        {{"--replay", "a.replay", "--size", "540x1170"}, 2, "--size cannot go with --replay"},
        {{"--replay", "a.replay", "--record", "a.replay"}, 2, "--record and --replay name the same file"},
        {{"--replay", kFixtures + "/Missing.replay"}, 1, "Missing.replay: No such file"},
        {{"--headless", "--frames", "2", "--record", "/nonexistent-folder/a.replay"},
         1,
         "cannot write the replay /nonexistent-folder/a.replay"},
        {{"--headless", "--scene", LongName()}, 1, "File name too long"},
        {{"--headless", "--assets", "/nonexistent-assets"}, 1, "no asset folder at /nonexistent-assets"},
        {{"--headless", "--prefs", "/dev/zero"}, 1, "cannot use /dev/zero as the preferences file"},
    };
    // Standard output has to stay empty and there must be exactly one error line, so a failing run
    // may print neither a partial summary nor a second message. The trace names the row that
    // failed, since all rows share these lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RunResult run = Chainfall(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.errLines.size(), 1u);
        EXPECT_THAT(run.errLines[0], StartsWith("chainfall: "));
        EXPECT_THAT(run.errLines[0], HasSubstr(c.error));
    }
}

// A key from a file that holds a line break and an escape sequence is written out in the error line
// and in the checker's problem: it forges no "chainfall:" line and sends the terminal nothing.
TEST(HeadlessRunTest, AFileCannotForgeALineOrSendEscapes) {
    test::TempFolder folder;
    const std::string scene = folder / "Forged.json";
    // In the raw string the backslashes reach the file as they are, and the JSON parser turns them
    // into a real line break, the escape character and U+009B, a control that some terminals read
    // as the start of a sequence. The error has to print them as visible text again.
    test::WriteText(scene, R"({"objects": [{"nope\nchainfall: forged\u001b[2J\u009b": 1}]})");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--scene", scene},
                                                 std::vector<std::string>{"--check", scene}}) {
        SCOPED_TRACE(args.front());
        RunResult run = Chainfall(args);
        EXPECT_EQ(run.status, 1);
        // Joins both streams, because the run and the checker need not report on the same one. The
        // line breaks put back between error lines are what would let the search below find a
        // forged line.
        const std::string all = run.out + [&] {
            std::string err;
            for (const std::string& line : run.errLines) err += line + "\n";
            return err;
        }();
        EXPECT_THAT(all, HasSubstr("unknown field 'nope\\nchainfall: forged\\x1b[2J\\u009b'"));
        EXPECT_THAT(all, Not(HasSubstr("\nchainfall: forged")));
        EXPECT_EQ(all.find('\x1b'), std::string::npos);
        // The UTF-8 bytes of U+009B, which the search for the single escape byte above would miss.
        EXPECT_EQ(all.find("\xc2\x9b"), std::string::npos);
    }
}

const std::string kPush = kFixtures + "/inputs/Push.json";

// The recording run's summary and its replays agree on every line that describes the world.
void ExpectSameEnd(const RunResult& recorded, const RunResult& replayed) {
    // The key is printed with each mismatch, and EXPECT goes on after one, so a failure lists
    // everything that differs. A line that neither run prints counts as equal, which lets scenes
    // without bodies or walkers use this too.
    for (const char* key : {"scene: ", "seed: ", "frames: ", "game time: ", "objects: ", "state hash: ",
                            "bodies: ", "body hash: ", "sandbox walkers: "})
        EXPECT_EQ(replayed.Line(key), recorded.Line(key)) << key;
    EXPECT_EQ(replayed.Line("replay check: "), "replay check: same end state as recorded");
}

// Records `frames` frames of the bodies scene pushed by the input into `file`; returns the
// recording's text, empty when the run failed.
std::string RecordPushedBodies(const std::string& file, const std::string& frames) {
    RunResult run = Chainfall({"--headless", "--scene", "scenes/Bodies.json", "--frames", frames, "--input",
                               kPush, "--record", file});
    // A failed run gives an empty text instead of a failure here, so callers have to assert that
    // it is not empty before they edit it.
    return run.status == 0 ? test::ReadText(file) : "";
}

// Seed 5 and a step of 0.02 are given to the recording run alone; the replays get just the file,
// so they can match only if both were stored in it.
TEST(HeadlessRunTest, RecordedRunReplaysToTheSameBodiesInTwoProcesses) {
    test::TempFolder folder;
    const std::string file = folder / "run.replay";
    RunResult recorded = Chainfall({"--headless", "--scene", "scenes/Bodies.json", "--frames", "150",
                                    "--seed", "5", "--dt", "0.02", "--input", kPush, "--record", file});
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    EXPECT_EQ(recorded.Line("bodies: "), "bodies: 4");

    RunResult first = Chainfall({"--replay", file});
    RunResult second = Chainfall({"--replay", file});
    ASSERT_EQ(first.status, 0) << first.out;
    // Two separate processes have to print identical text, which would expose anything that varies
    // from one process to the next, such as an order that depends on addresses.
    EXPECT_EQ(second.out, first.out);
    ExpectSameEnd(recorded, first);

    // The input moved the bodies: the same run without it ends elsewhere.
    RunResult still = Chainfall(
        {"--headless", "--scene", "scenes/Bodies.json", "--frames", "150", "--seed", "5", "--dt", "0.02"});
    // Guards against an empty test: if the pushes did nothing, the replay would agree even with
    // its input lost.
    EXPECT_NE(still.Line("body hash: "), recorded.Line("body hash: "));
}

// Frame times of a windowed run vary with the machine, so no fixed result can be expected. The
// test instead asks that the recording holds those times and that headless replays reach the
// recorded end with them.
TEST(HeadlessRunTest, WindowedRunIsRecordedWithItsFrameTimesAndReplaysHeadless) {
    test::TempFolder folder;
    const std::string file = folder / "window.replay";
    // Off screen, the window runs the same loop as on a display: real frame times, events through
    // the Input system.
    RunResult windowed = Chainfall({"--scene", "scenes/Bodies.json", "--frames", "90", "--seed", "9",
                                    "--input", kPush, "--record", file},
                                   "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(windowed.status, 0) << windowed.out;
    std::string text = test::ReadText(file);
    EXPECT_THAT(text, HasSubstr("\"dt\":")) << "real frame times are kept";
    EXPECT_THAT(text, HasSubstr("\"press\":"));
    // The end line has to carry the frame count, 90 here. On failure the text from the last brace
    // on is shown, usually that line, instead of the whole recording.
    EXPECT_THAT(text, HasSubstr("{\"end\":90,")) << text.substr(text.rfind('{'));

    RunResult first = Chainfall({"--replay", file});
    RunResult second = Chainfall({"--replay", file});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.Line("frames: "), "frames: 90");
    EXPECT_EQ(first.Line("seed: "), "seed: 9");
    EXPECT_EQ(first.Line("replay check: "), "replay check: same end state as recorded");
    EXPECT_EQ(second.out, first.out);
}

// Changes the recorded end, not the run, so the replay plays normally and just its final
// comparison can fail. Status 3 is kept for that outcome, apart from the 1 of an unreadable file.
TEST(HeadlessRunTest, ReplayThatEndsElsewhereFailsItsCheck) {
    test::TempFolder folder;
    const std::string file = folder / "run.replay";
    std::string text = RecordPushedBodies(file, "60");
    ASSERT_FALSE(text.empty());
    // The searched text is 12 characters long, so this is the index of the first digit of the
    // hash.
    std::size_t hash = text.find("\"bodyHash\":\"") + 12;
    // Swaps in a digit that surely differs and is still valid: 0 becomes 1, anything else becomes
    // 0. The file stays well formed, and the mismatch is all that is wrong with it.
    text[hash] = text[hash] == '0' ? '1' : '0';
    test::WriteText(file, text);
    RunResult replayed = Chainfall({"--replay", file});
    EXPECT_EQ(replayed.status, 3);
    EXPECT_THAT(replayed.Line("replay check: "), HasSubstr("DIFFERENT from the recorded end"));
}

TEST(HeadlessRunTest, AFolderGivenAsThePreferencesFileIsRefusedAndKept) {
    test::TempFolder folder;
    // The nested folder makes "victim" non-empty, so its survival shows that nothing inside was
    // removed either.
    std::filesystem::create_directories(folder / "victim/keep");
    RunResult run = Chainfall({"--headless", "--frames", "5", "--prefs", folder / "victim"});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errLines.size(), 1u);
    EXPECT_THAT(run.errLines[0], HasSubstr("victim as the preferences file: it is a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "victim/keep"));
    // "victim" has to be the single entry, so no temporary file may be left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// An incomplete recording and a malformed one are different outcomes: the first is played as far
// as it goes and ends with status 4, the second is refused with status 1.
TEST(HeadlessRunTest, ACutReplayAndADoubledHeaderFailWithTheirOwnStatus) {
    test::TempFolder folder;
    const std::string file = folder / "run.replay";
    std::string text = RecordPushedBodies(file, "30");
    ASSERT_FALSE(text.empty());
    // The first line with its line break, so that it can be put in front of the text as a line of
    // its own.
    std::string header = text.substr(0, text.find('\n') + 1);
    // Drops everything from the end record on, as if the recording run had been stopped before
    // writing it.
    test::WriteText(file, text.substr(0, text.rfind("{\"end\"")));
    RunResult cut = Chainfall({"--replay", file});
    EXPECT_EQ(cut.status, 4);
    EXPECT_THAT(cut.Line("replay check: "), HasSubstr("none, the recording stopped early"));

    test::WriteText(file, header + text);
    RunResult doubled = Chainfall({"--replay", file});
    EXPECT_EQ(doubled.status, 1);
    ASSERT_EQ(doubled.errLines.size(), 1u);
    EXPECT_THAT(doubled.errLines[0], HasSubstr("run.replay: /line 2: a second replay header"));
}

TEST(HeadlessRunTest, WhatCannotBeDoneAsAskedIsSaidOnTheFirstErrorLine) {
    // `environment` goes in front of the command: it can set a variable, or use env -u to remove
    // ones inherited from the test's own process. /dev/full opens normally and fails on writing,
    // which reaches the error path after the picture has been made.
    struct Case {
        std::vector<std::string> args;
        const char* environment;
        int status;
        const char* error;
    } cases[] = {
        {{"--scene", "scenes/Bodies.json", "--screenshot", "/dev/full"},
         "SDL_VIDEODRIVER=offscreen",
         1,
         "cannot write image '/dev/full': No space left on device"},
        // With no display the run is played headless instead.
        {{"--scene", "scenes/Bodies.json", "--frames", "3"},
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         0,
         "no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RunResult run = Chainfall(c.args, c.environment);
        EXPECT_EQ(run.status, c.status);
        // Unlike the bad-argument cases, more error lines may follow here; the reason has to come
        // first.
        ASSERT_FALSE(run.errLines.empty());
        EXPECT_THAT(run.errLines[0], HasSubstr(c.error));
    }
}

// Ties the README to the game: a change to the level, its scripted input or the simulation that
// turns this win into anything else shows up here.
TEST(HeadlessRunTest, TheReadmesScriptedWinEndsWon) {
    // The README's command, on the game's own assets.
    RunResult run = Chainfall({"--assets", CHAINFALL_SOURCE_DIR "/assets", "--headless", "--log-frames",
                               "--scene", "levels/Sandbox.json", "--seconds", "15", "--input",
                               CHAINFALL_SOURCE_DIR "/assets/inputs/SandboxWin.json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Line("outcome: "), "outcome: won");
}

// Help counts as success and goes to standard output. The options are listed by hand, so a new one
// is checked only once it is added here.
TEST(HeadlessRunTest, HelpDescribesTheOptions) {
    RunResult run = Chainfall({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, StartsWith("usage: chainfall"));
    for (const char* option : {"--headless", "--scene", "--frames", "--seconds", "--input", "--seed",
                               "--prefs", "--dt", "--record", "--replay"})
        EXPECT_THAT(run.out, HasSubstr(option));
    EXPECT_THAT(run.out, HasSubstr("4 when a replay has no end line"));
}

// The recording uses a build list and a screen size that differ from the defaults, and the replay
// is given neither. Its scene line can match only if the list was taken from the file.
TEST(HeadlessRunTest, ReplayKeepsTheBuildListAndScreenOfItsRun) {
    test::TempFolder folder;
    const std::string file = folder / "build.replay";
    RunResult recorded = Chainfall({"--headless", "--frames", "5", "--build", "lists/Bodies.json", "--size",
                                    "540x1170", "--record", file});
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    EXPECT_THAT(test::ReadText(file), HasSubstr("\"build\":\"lists/Bodies.json\""));
    EXPECT_THAT(test::ReadText(file), HasSubstr("1170")) << "the screen of a --size run";
    RunResult replayed = Chainfall({"--replay", file});
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    ExpectSameEnd(recorded, replayed);
    // Even the same list as recorded is refused: status 2 marks a conflict between options,
    // whatever their values.
    RunResult mixed = Chainfall({"--replay", file, "--build", "lists/Bodies.json"});
    EXPECT_EQ(mixed.status, 2) << "a replay plays its own build list";
}

// The template showcase, played from the repository's assets with its own build list.
const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

// The lines of `out` that are among `wanted`, in order.
std::vector<std::string> LinesAmong(const std::string& out, const std::vector<std::string>& wanted) {
    // Keeps whole lines that match exactly, in the order printed, so a test can compare a sequence
    // of events while ignoring the other output. Repeated lines are kept as often as they occur;
    // an entry listed twice in `wanted` would double them.
    std::vector<std::string> found;
    for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
        end = out.find('\n', start);
        // A last line without a line break ends at the end of the text. For "a\nb" the lines are
        // [0, 1) and [2, 3), and then start = 4 ends the loop.
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(start, end - start);
        for (const std::string& w : wanted)
            if (line == w)
                found.push_back(line);
    }
    return found;
}

std::string Stored(int level) {
    // Has to match the game's log letter for letter, including its spelling and the spaces inside
    // the tags.
    return "<color=red> Setted active level prefs to currentlevel = " + std::to_string(level) + " </color>";
}

// The game scene stores the level shown as it starts and as it closes; a run whose store could
// take none of it fails, and says why, after playing.
TEST(HeadlessRunTest, ARunThatCouldNotSaveItsProgressFailsWithTheReason) {
    // A plain file in the place of a folder makes creating that folder fail for any user, where
    // removing write permission would not stop root.
    test::TempFolder folder;
    test::WriteText(folder / "blocker", "");  // a file where the preferences' folder should be
    const std::string blocked = folder / "blocker/prefs.json";
    RunResult failed = Chainfall({"--assets", kAssets, "--headless", "--frames", "3", "--prefs", blocked});
    EXPECT_EQ(failed.status, 1);
    ASSERT_FALSE(failed.errLines.empty());
    // The last error line, because saving fails after the run has been played. The whole text is
    // compared, so both the file and the cause have to be named.
    EXPECT_EQ(failed.errLines.back(),
              "chainfall: the progress of this run was not saved: Cannot save preferences to " + blocked +
                  ": creating the folder " + folder / "blocker" + " failed: Not a directory");
    EXPECT_EQ(failed.Line("frames: "), "frames: 3") << "the run played";

    RunResult saved =
        Chainfall({"--assets", kAssets, "--headless", "--frames", "3", "--prefs", folder / "prefs.json"});
    EXPECT_EQ(saved.status, 0);
    // Compared as parsed JSON, so spacing and key order do not matter, but a further key or
    // another value fails.
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(folder / "prefs.json")),
              (nlohmann::json{{"CurrentLevelCount", 0}, {"LastLevelIndex", 0}}));
}

TEST(HeadlessRunTest, TemplateTourGoesThroughEveryLevelWrapsAndRestarts) {
    test::TempFolder folder;
    RunResult run =
        Chainfall({"--assets", kAssets, "--build", "template/build.json", "--headless", "--seconds", "27",
                   "--prefs", folder / "prefs.json", "--input", kAssets + "/template/inputs/Tour.json"});
    ASSERT_EQ(run.status, 0) << run.out;
    // Every line that might appear out of turn is listed, all five stored levels included, so an
    // extra or misplaced event breaks the comparison with `expected` instead of being filtered
    // out.
    std::vector<std::string> wanted = {"OnLoadMainMenu trigerred",       "OnStartGame trigerred",
                                       "OnGetStimulationText triggered", "OnWinLevel trigerred",
                                       "OnLoseLevel trigerred",          "OnRestart trigerred"};
    for (int level = 0; level < 5; ++level) wanted.push_back(Stored(level));
    std::vector<std::string> expected = {"OnLoadMainMenu trigerred",       "OnStartGame trigerred",
                                         "OnGetStimulationText triggered", "OnGetStimulationText triggered",
                                         "OnGetStimulationText triggered", "OnWinLevel trigerred"};
    // The order of levels after wins: 1 to 4, then back to 0. Each change stores the level, loads
    // its menu and starts the game. The four non-zero levels are won in turn; level 0 is left for
    // the loss that follows.
    for (int level : {1, 2, 3, 4, 0}) {
        expected.push_back(Stored(level));
        expected.insert(expected.end(), {"OnLoadMainMenu trigerred", "OnStartGame trigerred"});
        if (level != 0)
            expected.push_back("OnWinLevel trigerred");  // once: the second guarded win raises nothing
    }
    // The restart after the loss loads and starts the game again without a stored-level line,
    // since the level stays the same. That makes 6 + 5 * 3 + 4 + 4 = 29 expected lines.
    expected.insert(expected.end(), {"OnLoseLevel trigerred", "OnRestart trigerred",
                                     "OnLoadMainMenu trigerred", "OnStartGame trigerred"});
    EXPECT_EQ(LinesAmong(run.out, wanted), expected);
    EXPECT_EQ(run.Line("scene: "), "scene: MainMenu (template/scenes/MainMenu.json)");
    EXPECT_THAT(test::ReadText(folder / "prefs.json"), HasSubstr("\"currentLevel\": 0"));
}

// Runs the same command twice on one preferences file, so all that can differ is what the first
// run stored. The scripted input moves on by one level each time: to 1, and then from 1 to 2.
TEST(HeadlessRunTest, TemplateStoredLevelCarriesOverToTheNextRun) {
    test::TempFolder folder;
    std::vector<std::string> args = {"--assets",
                                     kAssets,
                                     "--build",
                                     "template/build.json",
                                     "--headless",
                                     "--seconds",
                                     "5",
                                     "--prefs",
                                     folder / "prefs.json",
                                     "--input",
                                     kAssets + "/template/inputs/NextLevel.json"};
    RunResult first = Chainfall(args);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(LinesAmong(first.out, {Stored(1), Stored(2)}), std::vector<std::string>{Stored(1)});
    EXPECT_EQ(first.Line("scene: "), "scene: Level1 (template/scenes/Level1.json)");
    RunResult second = Chainfall(args);
    ASSERT_EQ(second.status, 0) << second.out;
    // Loading is reported twice, for the stored level and for the one after it. Stored(1) is in
    // the filter but not in the expected list, so storing level 1 again on the way in would fail.
    EXPECT_EQ(LinesAmong(second.out, {Stored(1), Stored(2), "OnLevelManagerLoaded trigerred"}),
              (std::vector<std::string>{"OnLevelManagerLoaded trigerred", Stored(2),
                                        "OnLevelManagerLoaded trigerred"}))
        << "the menu scene sends the run to the stored level without confirming its own";
    EXPECT_EQ(second.Line("scene: "), "scene: Level2 (template/scenes/Level2.json)");
}

}  // namespace
}  // namespace cf
