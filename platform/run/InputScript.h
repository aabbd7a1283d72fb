#pragma once
// Scripted input for headless runs: a JSON list of raw input events, each at a time or a frame.
//
//   [{"time": 0.5, "press": [270, 480]},     pointer down (the "Fire1" button) at screen pixels x, y
//    {"time": 0.6, "drag": [300, 480]},      pointer moves (a drag while pressed)
//    {"time": 1.0, "release": [300, 480]},   pointer up
//    {"frame": 10, "key_down": "space"},     key names as in input.h
//    {"frame": 12, "key_up": "space"}]
//
// Each entry has exactly one of "time" (seconds of run time: frames times the fixed frame time, so
// that a paused game still receives its input) or "frame" (1 is the first frame), and exactly one
// event; "move" is a synonym of "drag". An event at a time goes to the first frame that ends at or
// after that time. Events of one frame are fed in file order. Pointer positions are screen pixels,
// origin top left, y down (540 x 960 in headless runs).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/RegistryFwd.h"
#include "platform/data/Assets.h"

namespace cf {

class JsonFile;

class InputScript {
public:
    struct Entry {
        std::uint64_t frame = 1;
        InputEvent event;
    };

    // Reads a script from a file system path; `frameTime` turns times into frames.
    static Loaded<InputScript> Load(const std::string& path, float frameTime);
    // A script of entries already read (a replay's); stably sorted by frame.
    static InputScript FromEntries(std::vector<Entry> entries);

    // One entry of a script: reads `json` (an object in the syntax above) at the file's current
    // JSON path, failing through `file`; and writes an entry as one line of JSON in its "frame"
    // form, the frame first ({"frame":12,"press":[270.0,480.0]}). A hand-written
    // script may name only the keys of input.h (a misspelt key fails); a recording holds whatever
    // key names the window delivered.
    enum class KeyNames { Known, Any };
    static Entry ReadEntry(const Json& json, JsonFile& file, float frameTime,
                           KeyNames keys = KeyNames::Known);
    static std::string EntryLine(const Entry& entry);

    // Feeds every event due by frame `frame` and not fed yet to `input`, before that frame runs.
    void Feed(Input& input, std::uint64_t frame);
    // Every event, in the order they are fed.
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace cf
