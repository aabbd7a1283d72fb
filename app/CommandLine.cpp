/*
 * Turns the argument list into a CommandLine and rejects bad values and combinations. Parse works
 * in two stages: a loop reads the arguments in order with the help of ParseNumber and ParseSize,
 * then a row of checks looks at which options were given together. Both stages share one error
 * string and the first message written to it stays, so a caller has to look at it before using the
 * options. FindFilesIn and PhysicsThreads work on the parsed result: one rewrites file names in
 * place against the asset root, the other picks a thread count.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/core/Component.h"

namespace cf {
namespace {

// Accepts the text only if the whole of it is a number: from_chars stops at the first character it
// cannot use, so "12abc" ends early and fails the end test. A leading space, "+" or "-" fails too,
// and so does 18446744073709551616, one past the largest 64-bit value. After a failure out may
// still hold the digits read so far (12 here), so the return value has to be tested first.
bool ParseNumber(std::string_view text, std::uint64_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "WIDTHxHEIGHT", each a whole number of pixels in [100, 4096].
bool ParseSize(std::string_view text, int& width, int& height) {
    // Splits at the first lower-case x: "540x960" gives 540 and 960, while "540x960x2" leaves
    // "960x2" for the height, which ParseNumber refuses.
    std::size_t x = text.find('x');
    std::uint64_t w = 0, h = 0;
    if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) ||
        !ParseNumber(text.substr(x + 1), h))
        return false;
    // The range is tested on the 64-bit values, before the casts; 4294967836 would otherwise wrap
    // to 540 in a 32-bit int. The outputs are written only after every test has passed, so a
    // refused text leaves them as they were.
    if (w < 100 || w > 4096 || h < 100 || h > 4096)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The overload for fractions, chosen by the type of out. It takes "0.5" and "1e-2" but not "1/60",
// which stops at the slash. from_chars also reads "-1", "inf" and "nan" as numbers, so each caller
// has to check the range itself.
bool ParseNumber(std::string_view text, double& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// `file` itself when it is there or absolute, else the file it names in the asset root, if any.
std::string FoundIn(const std::filesystem::path& root, const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path(file);
    std::error_code error;
    // An empty name means that the option was not given and has to stay empty. The error_code
    // overloads report a failed lookup as false instead of throwing.
    if (file.empty() || path.is_absolute() || fs::exists(path, error))
        return file;
    // Two readings of a relative name are tried in turn. For "assets/levels/Sandbox.json" the
    // first looks for root/assets/levels/Sandbox.json, the second drops the leading folder and
    // looks for root/levels/Sandbox.json. For "levels/Sandbox.json" the first already fits; the
    // second would be "../levels/Sandbox.json" and is passed over because it begins with "..". The
    // empty test has to come before begin() is dereferenced, and lexically_relative can return an
    // empty path.
    for (const fs::path& inRoot : {path.lexically_normal(), path.lexically_relative("assets")})
        if (!inRoot.empty() && *inRoot.begin() != ".." && fs::is_regular_file(root / inRoot, error))
            return (root / inRoot).string();
    return file;
}

}  // namespace

// Works through pointers to the members so that each is replaced in place. It needs the final
// asset root, so it belongs after Parse. Output files such as record and out are not looked up,
// nor is prefs.
void CommandLine::FindFilesIn(const std::string& assetRoot) {
    for (std::string* file : {&scene, &build, &input, &replay}) *file = FoundIn(assetRoot, *file);
}

// Returns one string literal, which the caller must not free. The defaults and limits in the text
// are typed by hand: a change to a member's default, to a range in Parse or to kMaxPhysicsThreads
// has to be repeated here.
const char* CommandLine::Usage() {
    return "usage: chainfall [--headless] [--scene FILE] [--build FILE] [--frames N | --seconds S]\n"
           "                 [--input FILE] [--seed N] [--prefs FILE] [--dt SECONDS] [--assets DIR]\n"
           "                 [--size WxH] [--screenshot OUT.png] [--record FILE] [--random-play SEED]\n"
           "                 [--threads N] [--frame-times FILE]\n"
           "       chainfall --headless --replay FILE [--record FILE] [--assets DIR]\n"
           "       chainfall --check FILE... [--assets DIR]\n"
           "       chainfall --bot --scene LEVEL [--seed N] [--budget SECONDS] --record OUT\n"
           "       chainfall --bot --scene LEVEL [--seed N] --tries N --record OUT\n"
           "       chainfall --level-report [--budget SECONDS] [--generated N] [--assets DIR]\n"
           "       chainfall --generate SEED [--difficulty D] --out FILE [--prove [--tries N]]\n"
           "       chainfall --make-shards glass|crumble NAME W H D [--pieces N] [--seed N] [--force]\n"
           "                 [--assets DIR]\n"
           "\n"
           "Plays a scene in a window, or with --headless without one: a fixed frame time, scripted\n"
           "input, then a summary of the run (frames, game time, objects, a hash of every object's\n"
           "position and rotation, and lines that the game adds).\n"
           "\n"
           "  --headless        run without a window (10 seconds of game time unless told otherwise)\n"
           "  --scene FILE      a scene file, an asset path or a scene name of the build list\n"
           "                    (default: the first scene of the build list); this, --build,\n"
           "                    --input and --replay files not found from the current folder are\n"
           "                    looked up in the asset root\n"
           "  --build FILE      the build list: the scenes that loading by index or name chooses\n"
           "                    from, in build order (default: build.json of the asset root)\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop after S seconds of frames\n"
           "  --input FILE      feed the timed input events of a JSON file\n"
           "  --random-play SEED\n"
           "                    feed a random play instead: a press, then 60 s of steering drawn\n"
           "                    uniformly from [-1, 1] every half second, the same for the same SEED\n"
           "  --seed N          seed of the random source (headless default 0)\n"
           "  --prefs FILE      the preference file (headless default: kept in memory only)\n"
           "  --dt SECONDS      the fixed frame time of a headless run (default 1/60)\n"
           "  --assets DIR      the asset root (default $CHAINFALL_ASSETS, else assets/ beside chainfall,\n"
           "                    else ../share/chainfall/assets from its folder, as installed)\n"
           "  --screenshot OUT  run off screen with the fixed frame time (1 frame unless told\n"
           "                    otherwise), then write the last frame as a PNG of the window's size\n"
           "  --size WxH        the window's size in pixels, also the screen of a headless run\n"
           "                    (default 540x960; 540x1170 is a 19.5:9 phone)\n"
           "  --record FILE     write the run's scene, seed, frame time and every input event\n"
           "                    with its frame to FILE (windowed or headless)\n"
           "  --replay FILE     play a recording back headless (its scene, seed, frame times and\n"
           "                    input), print the summary and check it against the recorded end\n"
           "  --log-frames      put the frame number before every log line\n"
           "  --threads N       threads that step the physics, 1 to 64; the result is the same\n"
           "                    on any number (default: half the cores, at most 8; the bot,\n"
           "                    the level report and their plays use one each)\n"
           "  --frame-times FILE\n"
           "                    write the wall-clock milliseconds of every frame of a windowed run\n"
           "                    to FILE, one a line\n"
           "  --mute            play in the window without sound (runs without a window never\n"
           "                    open a sound device)\n"
           "  --audio-out FILE  write the mixed sound of the run (windowed or headless) to FILE, a\n"
           "                    16-bit stereo WAV; the file gets its name when the run ends\n"
           "  --check FILE...   read levels, scenes, templates, assets, inputs and replays without\n"
           "                    playing them; print every problem (file, JSON path, reason) and\n"
           "                    exit 1 if there is any\n"
           "  --bot             search headless for a drag that wins the level of --scene (a level\n"
           "                    file or a scene), print the progress and write the best win to the\n"
           "                    --record file\n"
           "  --budget SECONDS  the bot's search time in real seconds (default 120)\n"
           "  --tries N         the bot's budget in tries instead (a search from a fixed --seed with\n"
           "                    a budget in tries finds the same win on any machine)\n"
           "  --level-report    play every level of the game scene's catalogue headless (no input,\n"
           "                    one press, 20 random plays, the bot with --budget) and print one row\n"
           "                    each: stars, random-play wins, stalls, deaths, hazards introduced\n"
           "  --generate SEED   write a level made from SEED to the --out file: the same seed and\n"
           "                    difficulty give the same bytes\n"
           "  --difficulty D    the generated level's difficulty, 1 (default) to 10\n"
           "  --prove           then let the bot win it (seed 1, --tries, default 96): the level's\n"
           "                    star sizes come from the win, which is kept beside it as FILE's name\n"
           "                    with .replay; exit 5 when it is not won (the files are removed)\n"
           "  --generated N     with --level-report: generate and prove seeds 1 to N at every\n"
           "                    difficulty and print a row per difficulty instead\n"
           "  --make-shards     write a prop that breaks into real pieces to templates/NAME.json,\n"
           "                    its pieces' meshes to meshes/NAME/: a glass pane of W x H x D (H\n"
           "                    thick) that shatters into Voronoi shards, or a block that crumbles\n"
           "                    into plane-cut chunks; the same seed writes the same files. A file\n"
           "                    there already is replaced only if --make-shards wrote it\n"
           "  --pieces N        how many pieces --make-shards makes (2 to 64, default 10)\n"
           "  --force           let --make-shards replace files that it did not write\n"
           "  --help            show this text\n"
           "\n"
           "Exit status: 0 when the run played (and a replay ended as recorded), 1 for a file that\n"
           "cannot be read, used or written, also preferences that could not be saved (the error\n"
           "names it), 2 for bad options, 3 when a replay ends\n"
           "in another state than recorded, 4 when a replay has no end line to check against (the\n"
           "recording was cut short), 5 when --prove found no proof of the generated level.\n";
}

int CommandLine::PhysicsThreads() const {
    // generate is an optional, so this tests whether --generate was given, not its value: seed 0
    // counts as well.
    if (bot || levelReport || generate)
        return 1;
    // Returned without the cap of kMaxPhysicsThreads, which applies only to the automatic choice;
    // Parse has limited it to 1 to 64.
    if (threads)
        return *threads;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // 4 cores give 2 threads and 32 give 8. The lower bound matters for a single core, where 1 / 2
    // is 0, and when hardware_concurrency cannot tell and returns 0.
    return std::clamp(cores / 2, 1, kMaxPhysicsThreads);
}

// Reads each option in one pass, then checks the combinations. A repeated option that takes a
// single value keeps the last one, while --check adds to its list.
CommandLine CommandLine::Parse(int argc, char** argv, std::string& error) {
    CommandLine options;
    error.clear();
    std::string_view setByReplay;  // an option that a replay's own settings replace
    // Starts behind the program's name and stops at the first error, so the message is about the
    // earliest bad argument.
    for (int i = 1; i < argc && error.empty(); ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own ++i then steps past it.
        // Whatever follows is taken, even if it looks like an option: "--seed --mute" reads
        // "--mute" as the seed, which then fails as a number. At the end of the list it sets error
        // and returns an empty text.
        auto value = [&]() -> std::string_view {
            if (i + 1 < argc)
                return argv[++i];
            error = std::string(arg) + " needs a value";
            return {};
        };
        auto fail = [&](std::string_view text, const char* expected) {
            error = std::string(arg) + ": expected " + expected + ", got '" + std::string(text) + "'";
        };
        // Remembers the last option given that a recording settles for itself. The clash with
        // --replay can only be judged after the loop, since --replay may come later on the line.
        if (arg == "--scene" || arg == "--build" || arg == "--input" || arg == "--seed" || arg == "--prefs" ||
            arg == "--dt" || arg == "--size" || arg == "--frames" || arg == "--seconds" ||
            arg == "--random-play")
            setByReplay = arg;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--log-frames") {
            options.logFrames = true;
        } else if (arg == "--mute") {
            options.mute = true;
        } else if (arg == "--check") {
            // rfind with position 0 is a "starts with" test. In "--check a.json b.json --assets
            // DIR" it takes the two files and leaves --assets for the next turn of the loop.
            while (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0)
                options.check.push_back(argv[++i]);
            if (options.check.empty())
                error = "--check needs at least one file";
        } else if (arg == "--make-shards") {
            // Takes five values: the kind, the name and three sizes. They are kept as text and not
            // checked here. When one is missing, value() sets error, which ends this loop as well.
            for (int k = 0; k < 5 && error.empty(); ++k) options.makeShards.emplace_back(value());
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--pieces") {
            std::string_view text = value();
            std::uint64_t n = 0;
            // error is tested first so that a missing value keeps its "needs a value" message
            // instead of being reported as a bad number. The options below that parse a value
            // follow the same pattern. They store n even after a failure, which is why the result
            // must not be used once error is set.
            if (error.empty() && (!ParseNumber(text, n) || n > 1000))
                fail(text, "a whole number of pieces");
            options.pieces = static_cast<int>(n);
        } else if (arg == "--bot") {
            options.bot = true;
            // Implied here so that later code needs to test only headless. Nothing sets it back to
            // false, so the order of the options does not matter.
            options.headless = true;
        } else if (arg == "--level-report") {
            options.levelReport = true;
            options.headless = true;
        } else if (arg == "--random-play") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && !ParseNumber(text, n))
                fail(text, "a whole number");
            // Stored in an optional, which keeps "--random-play 0" apart from no random play at
            // all.
            options.randomPlay = n;
        } else if (arg == "--generate") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && !ParseNumber(text, n))
                fail(text, "a whole number");
            options.generate = n;
            options.headless = true;
        } else if (arg == "--difficulty") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && (!ParseNumber(text, n) || n < 1 || n > 10))
                fail(text, "a difficulty from 1 to 10");
            options.difficulty = static_cast<int>(n);
        } else if (arg == "--generated") {
            std::string_view text = value();
            std::uint64_t n = 0;
            // The lower limit of 1 is needed because generated is a plain int in which 0 means
            // that the option was not given. The upper limit keeps the cast to int exact.
            if (error.empty() && (!ParseNumber(text, n) || n < 1 || n > 1000))
                fail(text, "a whole number of seeds from 1 to 1000");
            options.generated = static_cast<int>(n);
        } else if (arg == "--frame-times") {
            options.frameTimes = value();
        } else if (arg == "--out") {
            options.out = value();
        } else if (arg == "--prove") {
            options.prove = true;
        } else if (arg == "--tries") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && (!ParseNumber(text, n) || n < 1 || n > 100000))
                fail(text, "a whole number of tries from 1 to 100000");
            options.tries = static_cast<int>(n);
        } else if (arg == "--budget") {
            std::string_view text = value();
            // Parses straight into the member, replacing the default of 120. The test is written
            // as !(budget > 0) because a comparison with NaN is false, so "nan" is refused along
            // with 0 and negative numbers; the upper limit refuses "inf".
            if (error.empty() &&
                (!ParseNumber(text, options.budget) || !(options.budget > 0) || options.budget > 1e6))
                fail(text, "a positive number of seconds");
        } else if (arg == "--scene") {
            options.scene = value();
        } else if (arg == "--build") {
            options.build = value();
        } else if (arg == "--input") {
            options.input = value();
        } else if (arg == "--prefs") {
            options.prefs = value();
        } else if (arg == "--assets") {
            options.assets = value();
        } else if (arg == "--screenshot") {
            options.screenshot = value();
            options.headless = true;  // the same fixed-step run, drawn off screen
        } else if (arg == "--audio-out") {
            options.audioOut = value();
        } else if (arg == "--record") {
            options.record = value();
        } else if (arg == "--replay") {
            options.replay = value();
            options.headless = true;
        } else if (arg == "--frames") {
            std::string_view text = value();
            std::uint64_t n = 0;
            // Zero is refused, so a run limited by frames has at least one.
            if (error.empty() && (!ParseNumber(text, n) || n == 0))
                fail(text, "a whole number of 1 or more");
            options.frames = n;
        } else if (arg == "--seconds") {
            std::string_view text = value();
            double s = 0;
            // NaN and infinity are refused in the same way as for --budget.
            if (error.empty() && (!ParseNumber(text, s) || !(s > 0) || s > 1e7))
                fail(text, "a positive number");
            options.seconds = s;
        } else if (arg == "--seed") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && !ParseNumber(text, n))
                fail(text, "a whole number");
            options.seed = n;
        } else if (arg == "--size") {
            std::string_view text = value();
            // A refused size leaves the width and height at their defaults, since ParseSize writes
            // them only on success.
            if (error.empty() && !ParseSize(text, options.width, options.height))
                fail(text, "WIDTHxHEIGHT in pixels, each from 100 to 4096");
        } else if (arg == "--threads") {
            std::string_view text = value();
            std::uint64_t n = 0;
            if (error.empty() && (!ParseNumber(text, n) || n < 1 || n > 64))
                fail(text, "a whole number of threads from 1 to 64");
            options.threads = static_cast<int>(n);
        } else if (arg == "--dt") {
            std::string_view text = value();
            double dt = 0;
            if (error.empty() && (!ParseNumber(text, dt) || !(dt > 0) || dt > 1))
                fail(text, "seconds in (0, 1]");
            options.frameTime = static_cast<float>(dt);
        } else {
            // Arguments without dashes end up here too: a file name is accepted only as the value
            // of an option.
            error = "unknown option '" + std::string(arg) + "' (see --help)";
        }
    }
    // From here on the combinations are checked, after the loop so that the options may come in
    // any order. Each check is skipped once error is set, so an earlier one takes precedence over
    // those below it.
    if (error.empty() && options.frames && options.seconds)
        error = "give --frames or --seconds, not both";
    // Names only the last clashing option: "--replay r --seed 1 --dt 0.1" complains about --dt.
    if (error.empty() && !options.replay.empty() && !setByReplay.empty())
        error = std::string(setByReplay) +
                " cannot go with --replay: a replay plays its recorded scene, seed, " +
                "frame times, preferences and input";
    if (error.empty() && options.bot && (options.record.empty() || options.scene.empty()))
        error = "--bot needs --scene (the level to win) and --record (the replay to write)";
    if (error.empty() && options.generate && options.out.empty())
        error = "--generate needs --out (the level file to write)";
    // The reverse of the check above: these two have a meaning only for a generated level. When
    // both were given without --generate, the message names --prove.
    if (error.empty() && !options.generate && (options.prove || !options.out.empty()))
        error = std::string(options.prove ? "--prove" : "--out") + " goes with --generate";
    if (error.empty() && options.generated && !options.levelReport)
        error = "--generated goes with --level-report";
    // tries is an optional whose value is at least 1, so this asks only whether it was given.
    // --prove counts because it runs the bot as well.
    if (error.empty() && options.tries && !options.bot && !options.prove)
        error = "--tries goes with --bot or --prove";
    if (error.empty() && options.force && options.makeShards.empty())
        error = "--force goes with --make-shards";
    // Both are sources of input for the same run, so only one can be used.
    if (error.empty() && options.randomPlay && !options.input.empty())
        error = "give --input or --random-play, not both";
    // PhysicsThreads would return 1 in these modes whatever --threads says, so the clash is
    // reported rather than the option being ignored. The message names --bot first, then
    // --generate, then --level-report.
    if (error.empty() && (options.bot || options.levelReport || options.generate) && options.threads)
        error = std::string(options.bot ? "--bot" : options.generate ? "--generate" : "--level-report") +
                " cannot go with --threads: its plays run one thread each, a process per core";
    if (error.empty() && options.bot && !options.replay.empty())
        error = "--bot cannot go with --replay";
    // Compares the names as typed. The test for an empty record is needed because both are empty
    // in an ordinary run and would count as equal.
    if (error.empty() && !options.record.empty() && options.record == options.replay)
        error = "--record and --replay name the same file";
    // Returned after an error too, then perhaps only partly filled.
    return options;
}

}  // namespace cf
