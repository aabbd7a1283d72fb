/*
 * Turns log arguments into text and hands each finished line to the attached sinks. Attaching,
 * detaching and level changes all end in RefreshMask, whose result is what the inline calls test
 * before a line is built, so a change that skips it leaves wanted lines unbuilt or builds lines
 * for nobody. Deliver walks a snapshot of the list under one lock and filters again by sink. The
 * console sink translates colour tags for terminals, the file sink closes its file on a failed
 * write, and the capture sink guards its lines with its own lock.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "platform/core/NeverDestroyed.h"
#include "platform/core/Printable.h"

namespace cf {

namespace {

struct SinkEntry {
    std::uint64_t id;
    std::shared_ptr<LogSink> sink;
};
using SinkList = std::vector<SinkEntry>;

// The attached sinks. The list is replaced, never changed in place, so that a line being delivered
// keeps the list it started with even when a sink attaches or detaches sinks from its Write.
struct Registry {
    // Recursive because the same thread locks it again: AddSink and Remove call RefreshMask while
    // holding it, and a sink's Write may log or change sinks during Deliver.
    std::recursive_mutex mutex;
    std::shared_ptr<const SinkList> sinks = std::make_shared<SinkList>();
    // Starts at 1, since a handle treats 0 as holding nothing.
    std::uint64_t nextId = 1;
};

// Never destroyed, so that handles held by statics may detach during exit.
Registry& TheRegistry() {
    static NeverDestroyed<Registry> registry;
    return *registry;
}

template <class T>
void AppendChars(std::string& line, T value) {
    // Large enough for the shortest form of a double (at most 24 characters) and for a 64-bit
    // integer (at most 20), so the conversion's error code is not checked.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, result.ptr);
}

}  // namespace

void LogSink::SetLevels(LogLevels levels) {
    levels_.store(levels, std::memory_order_relaxed);
    // Must follow the store, because the mask is recomputed from Levels().
    Log::RefreshMask();
}

Log::SinkHandle& Log::SinkHandle::operator=(SinkHandle&& other) noexcept {
    // Moving a handle onto itself must not reach Reset, which would detach the sink it holds.
    if (this != &other) {
        Reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void Log::SinkHandle::Reset() {
    if (id_ != 0) {
        Log::Remove(id_);
        id_ = 0;
    }
}

Log::SinkHandle Log::AddSink(std::shared_ptr<LogSink> sink) {
    if (!sink) {
        return SinkHandle();
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto sinks = std::make_shared<SinkList>(*registry.sinks);
    std::uint64_t id = registry.nextId++;
    sinks->push_back({id, std::move(sink)});
    registry.sinks = std::move(sinks);
    RefreshMask();
    return SinkHandle(id);
}

void Log::Remove(std::uint64_t id) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto sinks = std::make_shared<SinkList>(*registry.sinks);
    // Matching by id rather than by sink takes off one attachment and leaves a second one of the
    // same sink in place.
    std::erase_if(*sinks, [id](const SinkEntry& entry) { return entry.id == id; });
    registry.sinks = std::move(sinks);
    RefreshMask();
}

void Log::RefreshMask() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    LogLevels mask = 0;
    for (const SinkEntry& entry : *registry.sinks) {
        // A sink for Info (1) and one for Warning and Error (6) give 7; with no sinks the mask
        // stays 0 and no line is built.
        mask |= entry.sink->Levels();
    }
    mask_.store(mask, std::memory_order_relaxed);
}

void Log::Deliver(LogLevel level, std::string_view line) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // The extra reference keeps the list and its sinks alive through the loop, even if a Write
    // detaches its own sink.
    std::shared_ptr<const SinkList> sinks = registry.sinks;
    for (const SinkEntry& entry : *sinks) {
        if (entry.sink->Wants(level)) {
            entry.sink->Write(level, line);
        }
    }
}

void Log::AppendFloat(std::string& line, float value) {
    AppendChars(line, value);
}
void Log::AppendDouble(std::string& line, double value) {
    AppendChars(line, value);
}
void Log::AppendSigned(std::string& line, long long value) {
    AppendChars(line, value);
}
void Log::AppendUnsigned(std::string& line, unsigned long long value) {
    AppendChars(line, value);
}

void Log::AppendStreamed(std::string& line, const void* value, StreamFunction stream) {
    std::ostringstream out;
    stream(out, value);
    // Going through a string first lets control characters from a stream operator be written out
    // like those of other text.
    AppendText(line, out.str());
}

void Log::AppendText(std::string& line, std::string_view text) {
    AppendPrintable(line, text);
}

// ---- ConsoleSink

namespace {

constexpr std::string_view kReset = "\x1b[0m";

struct NamedColour {
    std::string_view name;
    std::string_view escape;
};

constexpr NamedColour kColours[] = {
    {"black", "\x1b[30m"},        {"red", "\x1b[31m"},          {"green", "\x1b[32m"},
    {"yellow", "\x1b[33m"},       {"blue", "\x1b[34m"},         {"magenta", "\x1b[35m"},
    {"fuchsia", "\x1b[35m"},      {"cyan", "\x1b[36m"},         {"aqua", "\x1b[36m"},
    {"white", "\x1b[37m"},        {"grey", "\x1b[90m"},         {"gray", "\x1b[90m"},
    {"orange", "\x1b[38;5;208m"}, {"purple", "\x1b[38;5;129m"}, {"brown", "\x1b[38;5;130m"},
    {"lime", "\x1b[92m"},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because tolower is undefined for negative char values, which
               // bytes above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "#RRGGBB" or "#RRGGBBAA" (alpha ignored) as a 24-bit terminal colour; empty when malformed.
std::string HexEscape(std::string_view name) {
    // The lengths include the '#'. For "#FF8000" the pairs at 1, 3 and 5 give 255, 128 and 0.
    if (name.size() != 7 && name.size() != 9) {
        return {};
    }
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        int high = HexDigit(name[1 + 2 * i]);
        int low = HexDigit(name[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return {};
        }
        channels[i] = high * 16 + low;
    }
    return "\x1b[38;2;" + std::to_string(channels[0]) + ";" + std::to_string(channels[1]) + ";" +
           std::to_string(channels[2]) + "m";
}

// The escape sequence for a colour name; an unknown name keeps the current colour.
std::string ColourEscape(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    if (name.starts_with('#')) {
        return HexEscape(name);
    }
    for (const NamedColour& colour : kColours) {
        if (EqualsIgnoringCase(colour.name, name)) {
            return std::string(colour.escape);
        }
    }
    return {};
}

// The line as shown on a terminal: colour tags become escape sequences. Tags nest; a closing tag
// restores the colour around it; a closing tag with no open tag is left as written.
std::string ToTerminal(std::string_view line) {
    constexpr std::string_view kOpen = "<color=";
    constexpr std::string_view kClose = "</color>";
    std::string shown;
    std::vector<std::string> open;
    size_t i = 0;
    while (i < line.size()) {
        std::string_view rest = line.substr(i);
        size_t end = rest.find('>');
        if (rest.starts_with(kOpen) && end != std::string_view::npos) {
            std::string escape = ColourEscape(rest.substr(kOpen.size(), end - kOpen.size()));
            if (escape.empty()) {
                // An unknown colour still goes on the stack, as a repeat of the current one, so
                // its closing tag does not end the colour around it.
                escape = open.empty() ? std::string(kReset) : open.back();
            }
            shown += escape;
            open.push_back(std::move(escape));
            i += end + 1;
        } else if (rest.starts_with(kClose) && !open.empty()) {
            open.pop_back();
            // In red text with a blue word inside, the blue word's closing tag emits a reset and
            // then red again.
            shown += kReset;
            if (!open.empty()) {
                shown += open.back();
            }
            i += kClose.size();
        } else {
            shown += line[i++];
        }
    }
    // Unclosed tags must not colour the lines that follow on the terminal.
    if (!open.empty()) {
        shown += kReset;
    }
    return shown;
}

std::string_view TerminalPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "\x1b[33mwarning:\x1b[0m ";
        case LogLevel::Error:
            return "\x1b[1;31merror:\x1b[0m ";
        case LogLevel::Info:
            break;
    }
    return {};
}

bool IsTerminal(std::FILE* stream) {
    return stream != nullptr && isatty(fileno(stream)) == 1;
}

void WriteLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

// Whether a stream is a terminal is decided once, here; a null stream is accepted and counts as no
// terminal.
ConsoleSink::ConsoleSink(LogLevels levels, std::FILE* out, std::FILE* err)
    : LogSink(levels),
      out_(out),
      err_(err),
      outIsTerminal_(IsTerminal(out)),
      errIsTerminal_(IsTerminal(err)) {}

void ConsoleSink::Write(LogLevel level, std::string_view line) {
    std::FILE* stream = StreamFor(level);
    if (stream == nullptr) {
        return;
    }
    bool terminal = level == LogLevel::Info ? outIsTerminal_ : errIsTerminal_;
    if (terminal) {
        WriteLine(stream, std::string(TerminalPrefix(level)) + ToTerminal(line));
    } else {
        WriteLine(stream, line);
    }
}

// ---- FileSink

FileSink::FileSink(const std::string& path, LogLevels levels)
    : LogSink(levels), path_(path), file_(std::fopen(path.c_str(), "ae")) {
    if (file_ == nullptr) {
        Log::Error("Cannot open log file ", path_, ": ", std::strerror(errno));
    }
}

FileSink::~FileSink() = default;

void FileSink::Write(LogLevel /*level*/, std::string_view line) {
    if (file_ == nullptr) {
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fputc('\n', file_.get());
    // Flushing brings out write errors still hidden by the buffer; ferror adds those the two calls
    // above already met.
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) {
        // Saved first, because closing the file may change errno.
        int error = errno;
        // The file goes before the error is logged: that line comes back to this sink on the same
        // thread if it wants errors, and the null file makes the inner call return instead of
        // failing again.
        file_.reset();
        Log::Error("Cannot write log file ", path_, ": ", std::strerror(error), "; later lines are dropped");
    }
}

// ---- CaptureSink

void CaptureSink::Write(LogLevel level, std::string_view line) {
    // The log's lock does not cover readers such as Lines and Count, which may run on another
    // thread during a delivery.
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(line)});
}

std::vector<LogLine> CaptureSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool CaptureSink::Contains(std::string_view text) const {
    // Takes no lock itself: Count does, and this mutex is not recursive.
    return Count(text) > 0;
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

bool CaptureSink::ContainsPart(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

int CaptureSink::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace cf
