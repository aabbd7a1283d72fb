#pragma once
// The engine log: information, warning and error lines, delivered to sinks.
//
// A line is the concatenation of the arguments of Log::Info, Log::Warning or Log::Error, kept exactly
// as written (markup such as "<color=red>" included):
//   - string literals as they are, line breaks included, and so is text wrapped in Log::Verbatim;
//   - other strings, string views and characters as they are, except that control characters and
//     bytes that are not valid UTF-8 are written out as Printable (Printable.h) gives them, so that a
//     name or key from a file can neither start a line of its own nor send a terminal an escape
//     sequence (a null `const char*` adds nothing);
//   - integers in decimal digits, with a minus sign for negatives;
//   - floating-point numbers in the shortest form that reads back as the same value ("0.5", "0.1",
//     "1e-05"); a float is shortened as a float, so 0.1f gives "0.1";
//   - booleans as "True" or "False";
//   - anything else through its stream operator `std::ostream& operator<<(std::ostream&, const T&)`,
//     written out as other strings are.
//
// A line is only built when some sink wants its level. Otherwise a call costs one relaxed atomic load
// and a branch, and no argument is formatted, so lines written every physics step stay cheap. The
// arguments themselves are still evaluated by the caller.
//
// The log is meant for the main thread. Calls from other threads are safe: sinks are added, removed
// and written to under one lock, so a sink sees one whole line at a time. A sink may write log lines
// from its own Write (they are delivered at once, on the same thread).

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/CFile.h"

namespace cf {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

// A set of levels, one bit per LogLevel.
using LogLevels = unsigned;
constexpr LogLevels LevelBit(LogLevel level) {
    return 1u << static_cast<unsigned>(level);
}
inline constexpr LogLevels kAllLogLevels =
    LevelBit(LogLevel::Info) | LevelBit(LogLevel::Warning) | LevelBit(LogLevel::Error);

// Receives the lines of the levels it wants. Sinks are shared with the log through Log::AddSink.
class LogSink {
public:
    explicit LogSink(LogLevels levels = kAllLogLevels) : levels_(levels) {}
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    virtual ~LogSink() = default;

    LogLevels Levels() const { return levels_.load(std::memory_order_relaxed); }
    bool Wants(LogLevel level) const { return (Levels() & LevelBit(level)) != 0; }
    // Changes the levels this sink receives, from the next line on; the log's filter follows.
    void SetLevels(LogLevels levels);

    // Called with one whole line, without a trailing newline, at a level this sink wants. Calls are
    // serialized by the log's lock.
    virtual void Write(LogLevel level, std::string_view line) = 0;

private:
    std::atomic<LogLevels> levels_;
};

class Log {
public:
    // Text that the code composed itself, line breaks included: written as it is.
    struct Verbatim {
        std::string_view text;
    };

    // Keeps a sink attached to the log; destroying or resetting the handle detaches it. Move-only.
    class SinkHandle {
    public:
        SinkHandle() = default;
        SinkHandle(SinkHandle&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        SinkHandle& operator=(SinkHandle&& other) noexcept;
        ~SinkHandle() { Reset(); }

        // Detaches the sink: it receives no line written after this returns.
        void Reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class Log;
        explicit SinkHandle(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    // Attaches a sink until the returned handle is reset or destroyed. A sink attached twice receives
    // each line twice. A null sink attaches nothing.
    [[nodiscard]] static SinkHandle AddSink(std::shared_ptr<LogSink> sink);

    template <class... Args>
    static void Info(const Args&... args) {
        if (Wants(LogLevel::Info)) {
            Emit(LogLevel::Info, args...);
        }
    }
    template <class... Args>
    static void Warning(const Args&... args) {
        if (Wants(LogLevel::Warning)) {
            Emit(LogLevel::Warning, args...);
        }
    }
    template <class... Args>
    static void Error(const Args&... args) {
        if (Wants(LogLevel::Error)) {
            Emit(LogLevel::Error, args...);
        }
    }

    // True when some attached sink wants lines of this level.
    static bool Wants(LogLevel level) {
        return (mask_.load(std::memory_order_relaxed) & LevelBit(level)) != 0;
    }

private:
    friend class LogSink;
    using StreamFunction = void (*)(std::ostream& out, const void* value);

    // The slow path, kept out of line so that call sites stay a load and a branch.
    template <class... Args>
    [[gnu::noinline]] static void Emit(LogLevel level, const Args&... args) {
        std::string line;
        (Append(line, args), ...);
        Deliver(level, line);
    }

    template <class T>
    static void Append(std::string& line, const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            line += value ? "True" : "False";
        } else if constexpr (std::is_same_v<T, Verbatim>) {
            line += value.text;
        } else if constexpr (std::is_same_v<T, char>) {
            AppendText(line, std::string_view(&value, 1));
        } else if constexpr (std::is_same_v<T, float>) {
            AppendFloat(line, value);
        } else if constexpr (std::is_floating_point_v<T>) {
            AppendDouble(line, static_cast<double>(value));
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            AppendSigned(line, value);
        } else if constexpr (std::is_integral_v<T>) {
            AppendUnsigned(line, value);
        } else if constexpr (std::is_array_v<T>) {
            line += std::string_view(value);
        } else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>) {
            if (value != nullptr) {
                AppendText(line, value);
            }
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            AppendText(line, std::string_view(value));
        } else {
            AppendStreamed(line, &value,
                           [](std::ostream& out, const void* v) { out << *static_cast<const T*>(v); });
        }
    }

    static void AppendFloat(std::string& line, float value);
    static void AppendDouble(std::string& line, double value);
    static void AppendSigned(std::string& line, long long value);
    static void AppendUnsigned(std::string& line, unsigned long long value);
    static void AppendStreamed(std::string& line, const void* value, StreamFunction stream);
    static void AppendText(std::string& line, std::string_view text);

    static void Deliver(LogLevel level, std::string_view line);
    static void Remove(std::uint64_t id);
    // Recomputes mask_ from the attached sinks; called whenever a sink is attached, detached or changes
    // its levels.
    static void RefreshMask();

    static inline std::atomic<LogLevels> mask_{0};
};

// Writes information lines to one stream and warnings and errors to another (stdout and stderr by
// default), flushing each line. On a terminal, colour markup (`<color=NAME>` ... `</color>`, NAME a
// colour name such as red, green, yellow, or #RRGGBB) is shown as terminal colour and warnings and
// errors get a "warning: " or "error: " prefix. Elsewhere (a pipe, a file) lines are written exactly
// as the game wrote them.
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(LogLevels levels = kAllLogLevels, std::FILE* out = stdout, std::FILE* err = stderr);

    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* StreamFor(LogLevel level) const { return level == LogLevel::Info ? out_ : err_; }

    std::FILE* out_;
    std::FILE* err_;
    bool outIsTerminal_;
    bool errIsTerminal_;
};

// Appends each line, exactly as written and followed by a newline, to a file, flushing each line.
// A file that cannot be opened, or a write that fails, is reported once as an error line (to the
// other sinks) and the sink then drops its lines.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path, LogLevels levels = kAllLogLevels);
    ~FileSink() override;

    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

private:
    std::string path_;
    CFile file_;
};

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// Keeps the lines it receives in memory, with their level, for tests to read.
class CaptureSink : public LogSink {
public:
    using LogSink::LogSink;

    void Write(LogLevel level, std::string_view line) override;

    // A copy of the lines received so far, oldest first.
    std::vector<LogLine> Lines() const;
    // True when some line is exactly `text` (at `level`, for the second form).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // True when some line contains `fragment`.
    bool ContainsPart(std::string_view fragment) const;
    // How many lines are exactly `text`.
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace cf
