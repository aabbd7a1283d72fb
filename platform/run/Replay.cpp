/*
 * Turns a recording into a Replay, then plays it back frame by frame. Load runs a reader over the
 * text: the first line that is not blank must be the header, and later lines become input events,
 * frame times, screen sizes or the end line. The reader also tracks the highest frame named, which
 * serves as the run's length when no end line was written. For playback, BeforeFrame must be
 * called for the frames in rising order, since a screen size is applied only on the frame where it
 * changes.
 */
#include "platform/run/Replay.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/data/JsonFile.h"

namespace cf {

// Holds the state of one parse. Read moves its results out at the end, so a reader is good for one
// file and one call.
class ReplayReader {
public:
    explicit ReplayReader(JsonFile& file) : file_(file) {}

    Replay Read() {
        std::string text = file_.ReadText();
        bool first = true;
        // Blank lines count too, so an error names the line an editor shows.
        std::size_t number = 0;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            bool torn = end == std::string::npos;  // the last line, cut off by a run that died
            std::string line = text.substr(start, torn ? std::string::npos : end - start);
            start = torn ? text.size() : end + 1;
            ++number;
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            // Only an unparsable last line without a newline is dropped, and only between header
            // and end line. A cut-off header still fails, and a last line that is complete JSON
            // but lacks its newline is kept.
            if (torn && !first && !replay_.end_ && !Json::accept(line))
                break;  // a half-written last line of a recording that stopped early
            // The pushed name gives errors their place. A failure leaves by exception, so the
            // matching Pop is needed only on success.
            file_.Push("line " + std::to_string(number));
            Json json = file_.ParseText(line);
            file_.ExpectObject(json);
            if (first)
                ReadHeader(json);
            else
                ReadLine(json);
            first = false;
            file_.Pop();
        }
        if (first)
            file_.Fail("an empty file: expected a replay header line");
        replay_.events_ = InputScript::FromEntries(std::move(entries_));
        // Without an end line, a recording whose highest named frame is 20 counts as 20 frames,
        // even if quiet frames followed.
        if (!replay_.end_)
            replay_.frames_ = lastFrame_;
        return std::move(replay_);
    }

private:
    void ReadHeader(const Json& json) {
        if (!json.contains("replay"))
            file_.Fail("the first line is not a replay header (no \"replay\" version)");
        file_.CheckKeys(json, {"replay", "scene", "build", "seed", "frameTime", "screen", "prefs"},
                        "a replay header");
        int version = 0;
        file_.Read(json, "replay", version);
        if (version != ReplayHeader::kVersion) {
            file_.Push("replay");
            file_.Fail("a replay of version " + std::to_string(version) + "; this build reads version " +
                       std::to_string(ReplayHeader::kVersion));
        }
        ReplayHeader& header = replay_.header_;
        // Scene, seed and frame time are required because ReplayHeader has defaults that would
        // otherwise silently replace a missing value. Build, screen and prefs may be absent and
        // keep theirs.
        Require(json, "scene");
        file_.Read(json, "scene", header.scene);
        file_.Read(json, "build", header.build);
        header.seed = ReadSeed(json);
        Require(json, "frameTime");
        file_.Read(json, "frameTime", header.frameTime);
        if (!(header.frameTime > 0 && header.frameTime <= 1))
            FailAt("frameTime", "expected seconds in (0, 1]");
        if (file_.Read(json, "screen", header.screen))
            CheckScreen(header.screen, "screen");
        if (json.contains("prefs"))
            ReadPrefs(json["prefs"]);
    }

    // Picks the kind of line by the key it holds, testing "end", "dt" and "screen" before falling
    // back to an input event. The check for an earlier end line comes first, so a second end line
    // is refused as well.
    void ReadLine(const Json& json) {
        if (replay_.end_)
            file_.Fail("a line after the end line");
        if (json.contains("replay"))
            file_.Fail("a second replay header: a replay holds one, on its first line");
        if (json.contains("end")) {
            ReadEnd(json);
            return;
        }
        if (json.contains("dt")) {
            file_.CheckKeys(json, {"frame", "dt"}, "a frame time line");
            float dt = 0;
            file_.Read(json, "dt", dt);
            // Zero is allowed here, unlike in the header.
            if (!(dt >= 0 && std::isfinite(dt)))
                FailAt("dt", "expected a frame time of 0 or more seconds");
            // If two lines name the same frame, the later one wins; ReadFrame also counts the
            // frame towards lastFrame_.
            replay_.frameTimes_[ReadFrame(json)] = dt;
            return;
        }
        if (json.contains("screen")) {
            file_.CheckKeys(json, {"frame", "screen"}, "a screen line");
            Vec2 screen;
            file_.Read(json, "screen", screen);
            CheckScreen(screen, "screen");
            replay_.screens_[ReadFrame(json)] = screen;
            return;
        }
        // InputScript also accepts entries placed by "time"; a replay does not, so such a line
        // stops here.
        if (!json.contains("frame"))
            file_.Fail("expected an input event, frame time or screen line with its \"frame\"");
        InputScript::Entry entry =
            InputScript::ReadEntry(json, file_, replay_.header_.frameTime, InputScript::KeyNames::Any);
        Note(entry.frame);
        entries_.push_back(std::move(entry));
    }

    // The frame count may exceed the last frame named, as the final frames can pass without a
    // line, but not fall below it: with frame 20 named, "end": 19 fails and 20 passes.
    void ReadEnd(const Json& json) {
        file_.CheckKeys(json, {"end", "stateHash", "bodyHash"}, "the end line");
        int frames = 0;
        file_.Read(json, "end", frames);
        if (frames < 0)
            FailAt("end", "expected the number of frames run");
        if (static_cast<std::uint64_t>(frames) < lastFrame_)
            FailAt("end", "the recording names frame " + std::to_string(lastFrame_) + ", after its end");
        ReplayEnd end;
        end.stateHash = ReadHash(json, "stateHash");
        end.bodyHash = ReadHash(json, "bodyHash");
        replay_.end_ = end;
        replay_.frames_ = static_cast<std::uint64_t>(frames);
    }

    // Reads the frame of a "dt" or "screen" line and notes it. Frames start at 1, so 0 fails.
    std::uint64_t ReadFrame(const Json& json) {
        Require(json, "frame");
        int frame = 0;
        file_.Read(json, "frame", frame);
        if (frame < 1)
            FailAt("frame", "expected a frame number of 1 or more");
        Note(static_cast<std::uint64_t>(frame));
        return static_cast<std::uint64_t>(frame);
    }

    std::uint64_t ReadSeed(const Json& json) {
        Require(json, "seed");
        const Json& seed = json["seed"];
        // The JSON type is checked before conversion, so the full unsigned 64-bit range is kept
        // while -1 and 7.0 are both refused.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
            FailAt("seed", std::string("expected a whole number of 0 or more, got ") + seed.type_name());
        return seed.get<std::uint64_t>();
    }

    std::uint64_t ReadHash(const Json& json, const char* key) {
        Require(json, key);
        std::string text;
        file_.Read(json, key, text);
        std::uint64_t hash = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hash, 16);
        // All three tests are needed: from_chars stops quietly at the first character that is not
        // a hex digit, and a short text such as "ff" parses completely but has the wrong length.
        if (error != std::errc() || end != text.data() + text.size() || text.size() != 16)
            FailAt(key, "expected 16 hex digits, got '" + text + "'");
        return hash;
    }

    void ReadPrefs(const Json& prefs) {
        file_.Push("prefs");
        file_.ExpectObject(prefs);
        for (const auto& [key, value] : prefs.items()) {
            // Indexing the map creates the entry, and Read then fills it in place.
            file_.Read(prefs, key.c_str(), replay_.header_.prefs[key]);
        }
        file_.Pop();
    }

    void CheckScreen(Vec2 screen, const char* key) {
        // Written as a negated range so that NaN fails too. Each side must be at least 1 and below
        // 100000.
        if (!(screen.x >= 1 && screen.y >= 1 && screen.x < 1e5f && screen.y < 1e5f))
            FailAt(key, "expected a screen size in pixels");
    }

    void Require(const Json& json, const char* key) {
        if (!json.contains(key))
            file_.Fail(std::string("missing field '") + key + "'");
    }

    // Adds the key to the path before failing, so the message points at the field. It never pops,
    // as Fail does not return.
    [[noreturn]] void FailAt(const char* key, const std::string& message) {
        file_.Push(key);
        file_.Fail(message);
    }

    void Note(std::uint64_t frame) { lastFrame_ = std::max(lastFrame_, frame); }

    JsonFile& file_;
    Replay replay_;
    std::vector<InputScript::Entry> entries_;
    std::uint64_t lastFrame_ = 0;
};

// A LoadFailure thrown at any depth of the reader ends up here as an empty Replay with its
// message; a success carries an empty message.
Loaded<Replay> Replay::Load(const std::string& path) {
    JsonFile file(path);
    try {
        return {ReplayReader(file).Read(), {}};
    } catch (const LoadFailure& failure) {
        return {{}, failure.message};
    }
}

// The size is set before the events are fed, so they arrive with that frame's screen in place. A
// "screen" line for frame 1 overrides the header's size. Events are fed once each, so playing
// again from the start needs a fresh Replay.
void Replay::BeforeFrame(Input& input, std::uint64_t frame) {
    if (frame == 1)
        input.SetScreenSize(header_.screen);
    if (auto it = screens_.find(frame); it != screens_.end())
        input.SetScreenSize(it->second);
    events_.Feed(input, frame);
}

// The fallback is always the header's time, not the previous frame's: a "dt" line affects its own
// frame alone.
float Replay::FrameTime(std::uint64_t frame) const {
    auto it = frameTimes_.find(frame);
    return it != frameTimes_.end() ? it->second : header_.frameTime;
}

}  // namespace cf
