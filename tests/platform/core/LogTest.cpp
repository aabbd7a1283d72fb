/*
 * Checks both ends of the log: how arguments become one line of text, and which sinks get that
 * line and when. The LogTest fixture attaches a CaptureSink, the tests write through Log::Info,
 * Warning and Error, and then compare the captured lines. The console and file sinks are checked
 * by reading back what reached a temporary file or a pseudo-terminal, and by writing to /dev/full.
 * The log is reached through static functions and so is shared by the tests; a sink stays attached
 * only as long as its SinkHandle, which keeps one test's sinks out of the next.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

// Counts how often it is formatted, to show when the log does formatting work.
struct Counted {
    // Not owned. The stream operator takes a const Counted, so the count has to live outside the
    // object, in the test.
    int* calls;
    friend std::ostream& operator<<(std::ostream& out, const Counted& counted) {
        ++*counted.calls;
        return out << "counted";
    }
};

// Streams an escape sequence.
struct Escaping {
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the b would become part of the escape.
    friend std::ostream& operator<<(std::ostream& out, const Escaping&) { return out << "a\x1b" "b"; }
};

class LogTest : public ::testing::Test {
protected:
    // The fixture keeps its own reference, so the captured lines can still be read after the sink
    // is detached.
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    // Must be declared after capture: members are initialised in order, and the reverse order of
    // destruction detaches the sink before the fixture lets go of it.
    Log::SinkHandle attached = Log::AddSink(capture);
};

TEST_F(LogTest, ArgumentsAreConcatenatedInTheGameFormats) {
    struct Case {
        // The call is stored rather than made here, so that the loop can clear the capture just
        // before it.
        std::function<void()> write;
        std::string expected;
    };
    const std::string text = "std::string";
    const char* nullText = nullptr;
    // Booleans appear as True and False, and 8-bit integers as numbers, so -5 followed by 7 reads
    // "-57". A float is written in its own short form, 0.1 and not the longer digits of its value
    // as a double. A null C string adds nothing.
    const Case cases[] = {
        {[] { Log::Info("Count of PCM is ", 3); }, "Count of PCM is 3"},
        {[] { Log::Info("Win is ", true); }, "Win is True"},
        {[] { Log::Info("Win is ", false); }, "Win is False"},
        {[] { Log::Info("dt is ", 0.5f); }, "dt is 0.5"},
        {[] { Log::Info("dt is ", 0.1f); }, "dt is 0.1"},
        {[] { Log::Info("Velocity = ", -12.25f); }, "Velocity = -12.25"},
        {[] { Log::Info(0.1); }, "0.1"},
        {[] { Log::Info(3.0f); }, "3"},
        {[] { Log::Info(-7, ' ', 0u, ' ', std::size_t{42}); }, "-7 0 42"},
        {[] { Log::Info(std::numeric_limits<std::int64_t>::min()); }, "-9223372036854775808"},
        {[] { Log::Info(std::numeric_limits<std::uint64_t>::max()); }, "18446744073709551615"},
        {[] { Log::Info(std::int8_t{-5}, std::uint8_t{7}); }, "-57"},
        {[&] { Log::Info(text, std::string_view("+view"), nullText, "+literal"); },
         "std::string+view+literal"},
        {[] { Log::Info("<color=red> Setted active level prefs to currentlevel = ", 0, " </color>"); },
         "<color=red> Setted active level prefs to currentlevel = 0 </color>"},
        {[] { Log::Info("Initialized Bar with Values", "\n MinValue = ", 0, "."); },
         "Initialized Bar with Values\n MinValue = 0."},
        {[] { Log::Info(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        capture->Clear();
        c.write();
        // Stops the test before Lines()[0] would index an empty vector. The count also shows that
        // Log::Info() without arguments still writes one empty line.
        ASSERT_EQ(capture->Lines().size(), 1u) << c.expected;
        EXPECT_EQ(capture->Lines()[0].text, c.expected);
    }
}

// Text from a file reaches the log written out: it cannot start a line of its own or reach a
// terminal as an escape sequence. The code's own literals and Verbatim text keep their line breaks.
TEST_F(LogTest, ControlCharactersOfStringArgumentsAreWrittenOut) {
    const std::string key = "speed\nchainfall: forged\x1b[2J";
    const std::string_view view = key;
    const std::string russian = "Уровень пройден";
    // The same text goes in as std::string, string_view and const char*, since each type could be
    // handled separately. A single char is written out too, so the last argument ends the line
    // with a backslash and an n.
    Log::Error("unknown field '", key, "' of ", view, " at ", key.c_str(), '\n');
    // The literal and the Verbatim text keep their line breaks, and the Cyrillic string passes
    // unchanged because only control characters are written out.
    Log::Info("Initialized ", russian, "\n MinValue = ", 0, Log::Verbatim{"\n Fill direction == Right"});
    // Text that comes from a stream operator is written out in the same way as a string argument.
    Log::Warning(Escaping{});
    const std::string shown = "speed\\nchainfall: forged\\x1b[2J";
    ASSERT_EQ(capture->Lines().size(), 3u);
    EXPECT_EQ(capture->Lines()[0].text,
              "unknown field '" + shown + "' of " + shown + " at " + shown + "\\n");
    EXPECT_EQ(capture->Lines()[1].text, "Initialized Уровень пройден\n MinValue = 0\n Fill direction == Right");
    EXPECT_EQ(capture->Lines()[2].text, "a\\x1bb");
}

TEST_F(LogTest, ArgumentsWithAStreamOperatorAreStreamed) {
    int calls = 0;
    // The one attached sink wants warnings, so the argument is formatted exactly once.
    Log::Warning("value=", Counted{&calls}, "!");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "value=counted!"));
}

TEST_F(LogTest, SinksReceiveOnlyTheLevelsTheyWant) {
    capture->SetLevels(LevelBit(LogLevel::Warning) | LevelBit(LogLevel::Error));
    Log::Info("info");
    Log::Warning("warning");
    Log::Error("error");
    // Comparing the whole vector also proves that the info line is absent and that the order is
    // kept.
    EXPECT_EQ(capture->Lines(),
              (std::vector<LogLine>{{LogLevel::Warning, "warning"}, {LogLevel::Error, "error"}}));

    capture->Clear();
    // The levels of an attached sink can change at any time; the next line already follows the new
    // mask, without attaching again.
    capture->SetLevels(LevelBit(LogLevel::Info));
    Log::Info("info");
    Log::Error("error");
    EXPECT_EQ(capture->Lines(), (std::vector<LogLine>{{LogLevel::Info, "info"}}));
}

TEST_F(LogTest, CaptureAnswersQueriesAboutWholeLines) {
    Log::Info("AddGuy");
    Log::Info("AddGuy");
    Log::Error("Threse is no pool with pooltag == cubes");
    EXPECT_EQ(capture->Count("AddGuy"), 2);
    EXPECT_TRUE(capture->Contains("AddGuy"));
    // Contains compares whole lines, so a mere beginning does not match; ContainsPart below is the
    // one that searches inside a line.
    EXPECT_FALSE(capture->Contains("Add"));
    EXPECT_TRUE(capture->ContainsPart("pooltag == cub"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Threse is no pool with pooltag == cubes"));
    // With a level given, both level and text must match: the same text was logged, but as an
    // error.
    EXPECT_FALSE(capture->Contains(LogLevel::Info, "Threse is no pool with pooltag == cubes"));
    capture->Clear();
    EXPECT_TRUE(capture->Lines().empty());
}

TEST_F(LogTest, NothingIsFormattedUnlessASinkWantsTheLevel) {
    int calls = 0;
    capture->SetLevels(LevelBit(LogLevel::Error));
    EXPECT_FALSE(Log::Wants(LogLevel::Info));
    Log::Info("Count of PCM is ", Counted{&calls});
    Log::Warning("Count of PCM is ", Counted{&calls});
    EXPECT_EQ(calls, 0);
    Log::Error("Count of PCM is ", Counted{&calls});
    EXPECT_EQ(calls, 1);

    // Once the last sink is detached, no level is wanted at all.
    attached.Reset();
    EXPECT_FALSE(Log::Wants(LogLevel::Error));
    Log::Error("Count of PCM is ", Counted{&calls});
    EXPECT_EQ(calls, 1);
    // The one line is the error written before the handle was reset; the later one reached no
    // sink.
    EXPECT_EQ(capture->Lines().size(), 1u);
}

TEST_F(LogTest, HandlesDetachWhenDestroyedAndSurviveMoves) {
    auto second = std::make_shared<CaptureSink>();
    {
        Log::SinkHandle inner = Log::AddSink(second);
        Log::SinkHandle moved = std::move(inner);
        // A moved-from handle is empty, so destroying it must not detach the sink that moved now
        // holds.
        EXPECT_FALSE(inner);
        Log::Info("both");
    }
    Log::Info("first only");
    EXPECT_EQ(second->Lines(), (std::vector<LogLine>{{LogLevel::Info, "both"}}));
    // The fixture's sink got "both" and "first only", while second was detached at the end of the
    // block.
    EXPECT_EQ(capture->Lines().size(), 2u);

    Log::SinkHandle assigned = Log::AddSink(second);
    // Assigning over a handle detaches the sink it held, so second stays at the single line it had
    // from the block.
    assigned = Log::SinkHandle();
    Log::Info("after reassignment");
    EXPECT_EQ(second->Lines().size(), 1u);
}

// A sink that writes a line of its own from Write, and detaches another sink meanwhile.
class EchoSink : public LogSink {
public:
    // Not owned. It must be set before the first info line arrives, because Write uses it without
    // a check.
    Log::SinkHandle* toDetach = nullptr;
    void Write(LogLevel level, std::string_view line) override {
        // Ends the recursion: the echo is a warning and comes back to this same sink, which
        // ignores it. An echo at info level would call Write again without end.
        if (level == LogLevel::Info) {
            toDetach->Reset();
            Log::Warning("echo of ", line);
        }
    }
};

TEST_F(LogTest, SinksMayLogAndDetachFromTheirWrite) {
    auto echo = std::make_shared<EchoSink>();
    echo->toDetach = &attached;
    auto later = std::make_shared<CaptureSink>();
    // Sinks are served in the order they were attached, here capture, echo, later; the expected
    // lines below depend on it.
    Log::SinkHandle echoAttached = Log::AddSink(echo);
    Log::SinkHandle laterAttached = Log::AddSink(later);
    Log::Info("hello");
    // The first capture was detached while "hello" was being delivered: it got "hello" (it came first)
    // but not the echo. The echo is delivered at once, so the later sink sees it before "hello".
    EXPECT_EQ(capture->Lines(), (std::vector<LogLine>{{LogLevel::Info, "hello"}}));
    EXPECT_EQ(later->Lines(),
              (std::vector<LogLine>{{LogLevel::Warning, "echo of hello"}, {LogLevel::Info, "hello"}}));
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                Log::Info("thread ", t, " line ", i);
            }
        });
    }
    // Attaches and detaches sinks while the writers are busy, so the set of sinks changes in the
    // middle of deliveries.
    for (int i = 0; i < 200; ++i) {
        Log::SinkHandle churn = Log::AddSink(std::make_shared<CaptureSink>());
    }
    for (std::thread& thread : threads) {
        // The lines may be counted only after every writer has finished.
        thread.join();
    }
    std::vector<LogLine> lines = capture->Lines();
    // 4 threads of 2000 lines make 8000: a lost or doubled line changes the count. The whole-line
    // match below fails if the last line of a thread was mixed with another.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(capture->Contains("thread " + std::to_string(t) + " line " + std::to_string(kLines - 1)));
    }
}

TEST(ConsoleSink, WritesMarkupExactlyWhenNotATerminal) {
    test::TempFolder folder;
    std::FILE* out = std::fopen((folder / "out").c_str(), "w");
    std::FILE* err = std::fopen((folder / "err").c_str(), "w");
    {
        // The sink writes to streams it was handed, so the handle ends with this block, before the
        // streams are closed.
        Log::SinkHandle attached = Log::AddSink(std::make_shared<ConsoleSink>(kAllLogLevels, out, err));
        Log::Info("<color=red>There is no prefab attached!</color>");
        Log::Warning("careful");
        Log::Error("<color=green> Win! </color>");
    }
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(test::ReadText(folder / "out"), "<color=red>There is no prefab attached!</color>\n");
    // Warnings and errors share the second stream, and outside a terminal they get no "warning:"
    // or "error:" in front.
    EXPECT_EQ(test::ReadText(folder / "err"), "careful\n<color=green> Win! </color>\n");
}

// A pseudo-terminal in raw mode: what is written to `terminal` is read back unchanged from the
// other side.
class PseudoTerminal {
public:
    PseudoTerminal() {
        int follower = -1;
        // On failure the constructor throws, so the destructor never runs on descriptors that were
        // not opened.
        if (openpty(&leader_, &follower, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        // Without raw mode the terminal would turn each line feed into a carriage return and a
        // line feed, and the text read back would differ from what was written.
        termios mode{};
        tcgetattr(follower, &mode);
        cfmakeraw(&mode);
        tcsetattr(follower, TCSANOW, &mode);
        // The stream takes over the follower descriptor; closing the stream in the destructor
        // closes it too.
        terminal = fdopen(follower, "w");
    }
    ~PseudoTerminal() {
        std::fclose(terminal);
        close(leader_);
    }
    // Collects up to size bytes, since one read may return fewer. A read with nothing pending
    // waits while the terminal is open, so ask for no more than was written.
    std::string ReadAvailable(size_t size) {
        std::string text(size, '\0');
        size_t done = 0;
        while (done < size) {
            ssize_t n = read(leader_, text.data() + done, size - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        text.resize(done);
        return text;
    }

    std::FILE* terminal = nullptr;

private:
    int leader_ = -1;
};

TEST(ConsoleSink, ShowsMarkupAsColourOnATerminal) {
    struct Case {
        LogLevel level;
        std::string line;
        std::string shown;
    };
    // A terminal does not remember outer colours, so closing the inner tag resets and then sends
    // green again for " d". #FF8000 becomes 255;128;0. An unclosed colour is reset at the end of
    // the line, an unknown one gives a plain reset, and tags other than colour stay as text.
    const Case cases[] = {
        {LogLevel::Info, "<color=red>There is no prefab attached!</color>",
         "\x1b[31mThere is no prefab attached!\x1b[0m"},
        {LogLevel::Info, "a <color=green>b <color=#FF8000>c</color> d</color> e",
         "a \x1b[32mb \x1b[38;2;255;128;0mc\x1b[0m\x1b[32m d\x1b[0m e"},
        {LogLevel::Info, "<color=YELLOW>never closed", "\x1b[33mnever closed\x1b[0m"},
        {LogLevel::Info, "<color=nosuchcolour>x</color>", "\x1b[0mx\x1b[0m"},
        {LogLevel::Info, "stray </color> and <b>bold</b>", "stray </color> and <b>bold</b>"},
        {LogLevel::Warning, "careful", "\x1b[33mwarning:\x1b[0m careful"},
        {LogLevel::Error, "<color=red>bad</color>", "\x1b[1;31merror:\x1b[0m \x1b[31mbad\x1b[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        PseudoTerminal pty;
        // Both streams are the same terminal, so lines of every level can be read from the one
        // leader side.
        ConsoleSink sink(kAllLogLevels, pty.terminal, pty.terminal);
        sink.Write(c.level, c.line);
        EXPECT_EQ(pty.ReadAvailable(c.shown.size() + 1), c.shown + "\n") << c.line;
    }
}

TEST(FileSink, AppendsLinesExactlyAsWritten) {
    test::TempFolder folder;
    std::string path = folder / "game.log";
    // Existing content must survive, which shows that the sink appends instead of truncating.
    test::WriteText(path, "earlier run\n");
    {
        auto file = std::make_shared<FileSink>(path);
        ASSERT_TRUE(file->IsOpen());
        // The handle and the shared pointer both end with the block, before the file is read back.
        Log::SinkHandle attached = Log::AddSink(file);
        Log::Info("<color=red>red</color>");
        Log::Error("Win is ", true);
    }
    EXPECT_EQ(test::ReadText(path), "earlier run\n<color=red>red</color>\nWin is True\n");
}

TEST_F(LogTest, FileSinkReportsAFileItCannotOpen) {
    test::TempFolder folder;
    std::string path = folder / "missing-folder/game.log";
    FileSink file(path);
    EXPECT_FALSE(file.IsOpen());
    // The sink reports through the log itself, so the fixture's capture receives the message. Only
    // its beginning is compared.
    EXPECT_TRUE(capture->ContainsPart("Cannot open log file " + path));
    // Writing to a sink that never opened must do no harm; the line is simply lost.
    file.Write(LogLevel::Info, "dropped");
}

TEST_F(LogTest, FileSinkReportsAFailedWriteOnceAndThenDropsLines) {
    // This Linux device opens normally but fails every write with "No space left on device".
    auto full = std::make_shared<FileSink>("/dev/full");
    ASSERT_TRUE(full->IsOpen());
    Log::SinkHandle fullAttached = Log::AddSink(full);
    Log::Info("first");
    Log::Info("second");
    EXPECT_FALSE(full->IsOpen());
    // Capture was attached first, so it has "first" before the failing sink logs its error from
    // within the same delivery. The error already stands before "second", so a line is pushed out
    // to the file at once and not kept in a buffer. "second" brings no further report.
    EXPECT_EQ(capture->Lines(), (std::vector<LogLine>{{LogLevel::Info, "first"},
                                                      {LogLevel::Error,
                                                       "Cannot write log file /dev/full: No space "
                                                       "left on device; later lines are dropped"},
                                                      {LogLevel::Info, "second"}}));
}

}  // namespace
}  // namespace cf
