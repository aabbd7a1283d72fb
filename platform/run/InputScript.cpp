/*
 * Turns a JSON list of input events into entries ordered by frame and plays them into an Input.
 * Load passes each element to a ScriptReader, which checks its keys and converts a time to a frame
 * number; FromEntries then sorts the lot. Any error ends the load as a LoadFailure, which Load
 * turns into a message with an empty script, so there are no partly loaded scripts. Feed moves a
 * cursor forward through the entries and is meant to be called with rising frame numbers.
 * EntryLine goes the other way and writes one entry as JSON.
 */
#include "platform/run/InputScript.h"

#include <algorithm>
#include <cmath>

#include "platform/data/JsonFile.h"

namespace cf {
namespace {

// Accepts one lower-case letter or digit, a named key, or f1 to f12. Capitals are refused.
bool IsKeyName(std::string_view key) {
    if (key.size() == 1)
        return (key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9');
    for (std::string_view named :
         {"space", "escape", "return", "left", "right", "up", "down", "tab", "backspace"})
        if (key == named)
            return true;
    // A lone "f" was accepted above as a letter, so at least one character follows the f from here
    // on.
    if (key.size() < 2 || key[0] != 'f')
        return false;
    int number = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9')
            return false;
        // Builds the number digit by digit: "f12" gives 1, then 1 * 10 + 2 = 12.
        number = number * 10 + (c - '0');
    }
    // The first test refuses leading zeros, so "f01" is not another spelling of "f1".
    return key[1] != '0' && number >= 1 && number <= 12;
}

struct EventKind {
    const char* key;
    InputEvent::Kind kind;
    // True when the event's JSON value is a position, false when it is a key name.
    bool pointer;
};
// Used for both reading and writing. "drag" and "move" mean the same event; "drag" stands first
// and is therefore the name EntryLine writes.
constexpr EventKind kEventKinds[] = {
    {"press", InputEvent::Kind::PointerDown, true}, {"drag", InputEvent::Kind::PointerMove, true},
    {"move", InputEvent::Kind::PointerMove, true},  {"release", InputEvent::Kind::PointerUp, true},
    {"key_down", InputEvent::Kind::KeyDown, false}, {"key_up", InputEvent::Kind::KeyUp, false},
};

class ScriptReader {
public:
    ScriptReader(JsonFile& file, float frameTime, InputScript::KeyNames keys)
        : file_(file), frameTime_(frameTime), keys_(keys) {}

    InputScript::Entry ReadEntry(const Json& json) {
        file_.ExpectObject(json);
        file_.CheckKeys(json, {"time", "frame", "press", "drag", "move", "release", "key_down", "key_up"},
                        "an input event");
        InputScript::Entry entry;
        entry.frame = ReadFrame(json);
        const EventKind* found = nullptr;
        // Goes through the whole table even after a match, so that a second event in the same
        // entry is reported instead of ignored.
        for (const EventKind& kind : kEventKinds) {
            if (!json.contains(kind.key))
                continue;
            if (found)
                Fail(std::string("an entry holds one event; it has both ") + found->key + " and " + kind.key);
            found = &kind;
        }
        if (!found)
            Fail("an entry needs an event: press, drag, move, release, key_down or key_up");
        // `found` is set here, because Fail does not return.
        entry.event.kind = found->kind;
        if (found->pointer) {
            file_.Read(json, found->key, entry.event.position);
        } else {
            file_.Read(json, found->key, entry.event.key);
            file_.Push(found->key);
            // KeyNames::Any takes every name except an empty one; otherwise the name must pass
            // IsKeyName.
            bool known =
                keys_ == InputScript::KeyNames::Any ? !entry.event.key.empty() : IsKeyName(entry.event.key);
            if (!known)
                file_.Fail("unknown key '" + entry.event.key + "'");
            file_.Pop();
        }
        return entry;
    }

private:
    std::uint64_t ReadFrame(const Json& json) {
        bool hasTime = json.contains("time"), hasFrame = json.contains("frame");
        // Equal flags mean that both keys are present or neither is; each case is an error.
        if (hasTime == hasFrame)
            Fail("an entry needs exactly one of \"time\" or \"frame\"");
        if (hasFrame) {
            // Read as a signed int, so that a negative number reaches the range check below and is
            // not wrapped into a huge frame.
            int frame = 0;
            file_.Read(json, "frame", frame);
            file_.Push("frame");
            if (frame < 1)
                file_.Fail("expected a frame number of 1 or more");
            file_.Pop();
            return static_cast<std::uint64_t>(frame);
        }
        double time = 0;
        file_.ReadInRange(json, "time", time, kTime);
        // Frame k ends at k * frameTime; the tolerance keeps 0.5 s at 1/60 s in frame 30.
        double frame = std::ceil(time / frameTime_ - 1e-6);
        // Time 0 would give frame 0, but frames count from 1, so it is raised to 1. At 1/60 s a
        // frame, 0.51 s is 30.6 frames and lands in frame 31. The upper limit on the time keeps
        // the quotient within the integer's range at ordinary frame times.
        return static_cast<std::uint64_t>(std::max(1.0, frame));
    }

    // Seconds of run time an event may be at: up to a year of play, so that its frame is a number.
    static constexpr Range kTime{0, 3.2e7};

    [[noreturn]] void Fail(const std::string& message) { file_.Fail(message); }

    // Held by reference: the file must outlive the reader, which ReadEntry creates for a single
    // entry.
    JsonFile& file_;
    float frameTime_;
    InputScript::KeyNames keys_;
};

}  // namespace

Loaded<InputScript> InputScript::Load(const std::string& path, float frameTime) {
    JsonFile file(path);
    try {
        Json json = file.Parse();
        if (!json.is_array())
            file.Fail(std::string("expected a list of input events, got ") + json.type_name());
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < json.size(); ++i) {
            // The element's index, from 0, is pushed while the entry is read and popped once it
            // has been accepted.
            file.Push(std::to_string(i));
            entries.push_back(ReadEntry(json[i], file, frameTime));
            file.Pop();
        }
        return {FromEntries(std::move(entries)), {}};
    } catch (const LoadFailure& failure) {
        return {{}, failure.message};
    }
}

InputScript InputScript::FromEntries(std::vector<Entry> entries) {
    // The sort must be stable: events of one frame keep their order in the list, so a press
    // written before a release in frame 30 is also fed before it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    InputScript script;
    script.entries_ = std::move(entries);
    return script;
}

InputScript::Entry InputScript::ReadEntry(const Json& json, JsonFile& file, float frameTime, KeyNames keys) {
    return ScriptReader(file, frameTime, keys).ReadEntry(json);
}

std::string InputScript::EntryLine(const Entry& entry) {
    const InputEvent& e = entry.event;
    const EventKind* kind = nullptr;
    // The test on `kind` keeps the first matching row. The loop relies on the event's kind having
    // a row in the table.
    for (const EventKind& k : kEventKinds)
        if (k.kind == e.kind && !kind)
            kind = &k;
    // The ordered type keeps insertion order, so a line starts with the frame:
    // {"frame":30,"key_down":"space"}.
    nlohmann::ordered_json json = {{"frame", entry.frame}};
    if (kind->pointer)
        json[kind->key] = {e.position.x, e.position.y};
    else
        json[kind->key] = e.key;
    return json.dump();
}

void InputScript::Feed(Input& input, std::uint64_t frame) {
    // Compares with <= so that entries of frames that were skipped are still fed, late but in
    // order, and cannot block those behind them. The cursor never moves back, so each entry is fed
    // once and repeating a frame adds nothing.
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_)
        input.Feed(entries_[next_].event);
}

}  // namespace cf
