/*
 * Exercises the process-wide Prefs store from the outside: each test changes values through its
 * static calls, then checks the file on disk, the log lines and what a second Open reads back. The
 * fixture opens a store in a temporary folder before a test and closes it after, and Open may be
 * called again at any time to switch files. A change is written when it is made, so many tests
 * look at the file with no call to Save. Later tests cover what goes wrong: damaged or unsuitable
 * files, failed writes, links, file modes, and a process killed while saving.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/Prefs.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so the caller's string must outlive the object; the
    // callers here pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string because the pointer from getenv may go stale once setenv
            // changes the variable.
            old_ = old;
        }
        Set(value);
    }
    // Unsets the variable if it was absent at the start, instead of leaving it set but empty; the
    // two are separate cases for the default path test.
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }

private:
    void Set(const char* value) {
        if (value != nullptr) {
            // The last argument asks for an existing value to be overwritten; with 0 the call
            // would leave it as it was.
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Every test runs against its own folder; the default location points there too, so no test can
// reach the real user's data.
class PrefsTest : public ::testing::Test {
protected:
    // Runs after the members below are initialised, so the folder, the environment variable and
    // the log capture are in place when the store opens.
    PrefsTest() { Prefs::Open(path); }
    // Closes the store before the members go, while its folder and the environment variable still
    // stand. Members are then destroyed in reverse order, the folder last.
    ~PrefsTest() override { Prefs::Close(); }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives entries in no set order, so they are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay the first member: dataHome and path are built from it, and members are initialised
    // in the order they are declared.
    test::TempFolder folder;
    ScopedEnv dataHome{"XDG_DATA_HOME", folder.Path().c_str()};
    std::string path = folder / "prefs.json";
    // Collects log lines so that tests can demand an exact error, or none. It must be declared
    // before the handle, whose initialiser uses it.
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Log::SinkHandle attached = Log::AddSink(capture);
};

TEST_F(PrefsTest, ValuesSurviveReopening) {
    // Holds what a careless writer would break: quotes that JSON must escape, spaces, and a
    // two-byte UTF-8 character.
    const std::string oddKey = "with \"quotes\", spaces and \xc3\xbc";
    EXPECT_FALSE(Prefs::HasKey("LastLevelIndex"));
    // A missing key reads as 0, or as the second argument when one is given; neither read logs
    // anything, as the empty capture shows further down.
    EXPECT_EQ(Prefs::GetInt("LastLevelIndex"), 0);
    EXPECT_EQ(Prefs::GetInt("LastLevelIndex", 7), 7);

    Prefs::SetInt("LastLevelIndex", 3);
    Prefs::SetInt("CurrentLevelCount", -12);
    Prefs::SetInt("max", std::numeric_limits<std::int32_t>::max());
    Prefs::SetInt("min", std::numeric_limits<std::int32_t>::min());
    Prefs::SetInt(oddKey, 5);
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    EXPECT_TRUE(Prefs::Save());

    // Opening the same path again makes the values below come from the file and not from memory.
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("LastLevelIndex"), 3);
    EXPECT_EQ(Prefs::GetInt("CurrentLevelCount", 9), -12);
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Prefs::GetInt(oddKey), 5);
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_TRUE(capture->Lines().empty());

    // The file is plain JSON that a person can read and edit.
    nlohmann::json stored = nlohmann::json::parse(test::ReadText(path));
    EXPECT_EQ(stored["LastLevelIndex"], 3);
    // Six keys were set and "gone" was deleted, which leaves five.
    EXPECT_EQ(stored.size(), 5u);

    Prefs::DeleteAll();
    // Reopening with no Save in between shows that DeleteAll reached the file, which now holds an
    // empty object and still exists.
    Prefs::Open(path);
    EXPECT_FALSE(Prefs::HasKey("LastLevelIndex"));
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(path)), nlohmann::json::object());
}

TEST_F(PrefsTest, FirstUseOpensTheDefaultFileAndCreatesItsFolder) {
    // Drops the store that the fixture opened, so the SetInt below finds none open and has to open
    // the default file itself.
    Prefs::Close();
    Prefs::SetInt("currentLevel", 2);
    // The fixture points XDG_DATA_HOME at the temporary folder, so the default path falls inside
    // it.
    std::string expected = folder / "chainfall/prefs.json";
    EXPECT_EQ(Prefs::Path(), expected);
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(expected)), (nlohmann::json{{"currentLevel", 2}}));
    // Compares the whole mode: owner_all is 0700, so a single bit for group or others fails the
    // test.
    EXPECT_EQ(fs::status(folder / "chainfall").permissions(), fs::perms::owner_all)
        << "the user data folder is the user's alone";
}

TEST(PrefsDefaultPath, FollowsTheDataHomeThenTheHomeFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Empty, unset and relative values all fall back to
    // .local/share under HOME, so "relative/data" leaves no trace in the expected path.
    const Case cases[] = {
        {"/data", "/home/player", "/data/chainfall/prefs.json"},
        {"", "/home/player", "/home/player/.local/share/chainfall/prefs.json"},
        {nullptr, "/home/player", "/home/player/.local/share/chainfall/prefs.json"},
        {"relative/data", "/home/player", "/home/player/.local/share/chainfall/prefs.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        // Both variables are put back at the end of each pass, so no case sees the values of the
        // one before.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST_F(PrefsTest, EveryChangeReplacesTheFileAndLeavesNoTemporaryFile) {
    Prefs::SetInt("a", 1);
    struct stat before;
    // Notes the inode number, which stays the same when a file is rewritten in place and differs
    // when another file is renamed over it.
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    Prefs::SetInt("a", 2);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A new file took the old one's place, rather than the old one being rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"prefs.json"}));
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(path)), (nlohmann::json{{"a", 2}}));
}

TEST_F(PrefsTest, ADamagedFileIsReportedKeptAsideAndPlayStartsEmpty) {
    struct Case {
        std::string content;
        std::string fault;
    };
    // Each text breaks one rule: valid JSON, an object on top, 32-bit integer values, unique keys,
    // numbers a double can hold, limited nesting. 2147483648 and -2147483649 lie one step outside
    // the 32-bit range, 1e400 is far above the largest double of about 1.8e308, and 200 brackets
    // pass the limit of 100 levels.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"LastLevelIndex\": 3", "not valid JSON"},
        {"[1, 2]", "top level is array"},
        {"7", "top level is number"},
        {"{\"a\": 1.5}", "\"a\" is not a 32-bit integer: 1.5"},
        {"{\"a\": \"3\"}", "\"a\" is not a 32-bit integer: \"3\""},
        {"{\"a\": 2147483648}", "\"a\" is not a 32-bit integer: 2147483648"},
        {"{\"a\": -2147483649}", "\"a\" is not a 32-bit integer: -2147483649"},
        {"{\"ok\": 1, \"a\": null}", "\"a\" is not a 32-bit integer: null"},
        {"{\"a\": [[[1]]]}", "\"a\" is not a 32-bit integer: a list"},
        {"{\"a\": 1, \"a\": 2}", "the key 'a' appears twice"},
        {"{\"a\": 1e400}", "1e400 is beyond the range of a number"},
        {std::string(200, '[') + std::string(200, ']'), "nested deeper than 100 levels"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.content);
        // Drops the lines of the previous case, so the count below is this case's alone.
        capture->Clear();
        test::WriteText(path, c.content);
        Prefs::Open(path);

        std::vector<LogLine> lines = capture->Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(path + " is damaged"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.fault), std::string::npos) << lines[0].text;
        // One bad value discards the whole file: in the case {"ok": 1, "a": null} the sound key
        // "ok" is not taken over either.
        EXPECT_FALSE(Prefs::HasKey("ok"));
        EXPECT_FALSE(fs::exists(path));

        // The damaged content is kept under a name of its own, named in the error line.
        std::vector<std::string> entries = FolderEntries();
        // Each case leaves one kept file behind and prefs.json itself is gone at this point, so
        // case 0 sees 1 entry and case 2 sees 3. A kept file that overwrote an earlier one would
        // make the count too small.
        ASSERT_EQ(entries.size(), i + 1);
        bool kept = false;
        for (const std::string& name : entries) {
            // Both must hold for the same entry: the log line gives its full path, and it has the
            // damaged text byte for byte.
            kept |= lines[0].text.find(folder / name) != std::string::npos &&
                    test::ReadText(folder / name) == c.content;
        }
        EXPECT_TRUE(kept);

        // Play goes on with a fresh store that saves normally.
        Prefs::SetInt("fresh", 1);
        EXPECT_EQ(nlohmann::json::parse(test::ReadText(path)), (nlohmann::json{{"fresh", 1}}));
        // Removes the fresh file so that the next case again counts kept files only.
        fs::remove(path);
    }
}

TEST_F(PrefsTest, APathThatCannotBeTheFileIsRefusedAndNothingIsMoved) {
    // 1100000 bytes is above 1 MiB (1048576). With the braces at its ends the text is a valid
    // empty object, so size is the only ground for refusing it.
    std::string big(1100000, ' ');
    big[0] = '{';
    big.back() = '}';
    struct Case {
        const char* name;
        std::function<std::string()> make;  // makes the path, returns it
        const char* fault;
    } cases[] = {
        {"folder",
         [&] {
             fs::create_directories(folder / "victim/keep");
             return folder / "victim";
         },
         "it is a folder"},
        {"device", [] { return std::string("/dev/zero"); }, "it is not a regular file"},
        {"pipe",
         [&] {
             // Opening a pipe for reading normally blocks until a writer comes, and none ever does
             // here; a store that simply opened it would hang the test.
             mkfifo((folder / "pipe").c_str(), 0600);
             return folder / "pipe";
         },
         "it is not a regular file"},
        {"large",
         [&] {
             test::WriteText(folder / "big.json", big);
             return folder / "big.json";
         },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = c.make();
        // Taken after make() has run, so the list includes what the case itself created.
        std::vector<std::string> before = FolderEntries();
        EXPECT_EQ(Prefs::Open(target), "cannot use " + target + " as the preferences file: " + c.fault);
        Prefs::SetInt("a", 1);  // kept in memory only
        EXPECT_EQ(Prefs::GetInt("a"), 1);
        // No kept copy, temporary file or renamed entry may appear: unlike a damaged file, a
        // refused path is left where it is.
        EXPECT_EQ(FolderEntries(), before);
    }
    EXPECT_TRUE(fs::is_directory(folder / "victim/keep"));
    EXPECT_EQ(test::ReadText(folder / "big.json"), big);
}

TEST_F(PrefsTest, OpeningRemovesTheTemporaryFilesOfInterruptedSaves) {
    test::WriteText(path, R"({"a": 1})");
    // Only the first two names belong to prefs.json and are removed. The third belongs to another
    // file and must stay.
    for (const char* name : {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-XXXXXX", "other.json.tmp-a1B2c3"})
        test::WriteText(folder / name, "{");
    // Matches the name pattern but is a folder, so the clean-up must pass over it.
    fs::create_directory(folder / "prefs.json.tmp-folder");
    EXPECT_EQ(Prefs::Open(path), "");
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"other.json.tmp-a1B2c3", "prefs.json", "prefs.json.tmp-folder"}));
}

TEST_F(PrefsTest, AFailedWriteIsLoggedAndTheValueIsKept) {
    // A regular file where the folder should be: even root cannot create the file.
    std::string blocker = folder / "blocker";
    test::WriteText(blocker, "");
    // The folder part of this path is a regular file, so creating the folder fails with "Not a
    // directory" on the first change.
    std::string blockedPath = blocker + "/prefs.json";
    Prefs::Open(blockedPath);
    Prefs::SetInt("LevelsCount", 4);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Cannot save preferences to " + blockedPath +
                                                       ": creating the folder " + blocker +
                                                       " failed: Not a directory"));
    EXPECT_EQ(Prefs::GetInt("LevelsCount"), 4);
    // Save tries again and reports failure as long as the obstacle stands; the value in memory is
    // not lost by the attempt.
    EXPECT_FALSE(Prefs::Save());

    // Once the obstacle is gone, Save writes what was kept.
    fs::remove(blocker);
    // Has to create the folder as well as the file, because removing the blocker left nothing at
    // that path.
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(blockedPath)), (nlohmann::json{{"LevelsCount", 4}}));
}

TEST_F(PrefsTest, ASaveThroughALinkUpdatesTheFileItLeadsToAndKeepsTheLink) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points at
        bool targetExists;
    };
    const std::string real = folder / "real/prefs.json";
    // A relative link is resolved from the folder that holds it, so "real/prefs.json" and the
    // absolute path lead to the same file. The last case has a link whose target does not exist
    // until the first save.
    const Case cases[] = {
        {"relative", {{"prefs.json", "real/prefs.json"}}, true},
        {"absolute", {{"prefs.json", real}}, true},
        {"through another link", {{"prefs.json", "hop.json"}, {"hop.json", "real/prefs.json"}}, true},
        {"to a file not there yet", {{"prefs.json", "real/prefs.json"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the temporary folder itself along with the links of the previous case; the next
        // line creates it again together with "real".
        fs::remove_all(folder.Path());
        fs::create_directories(folder / "real");
        if (c.targetExists)
            test::WriteText(real, R"({"a": 1})");
        for (const auto& [link, to] : c.links) fs::create_symlink(to, folder / link);
        ASSERT_EQ(Prefs::Open(path), "");
        EXPECT_EQ(Prefs::GetInt("a"), c.targetExists ? 1 : 0);
        Prefs::SetInt("b", 2);
        EXPECT_TRUE(Prefs::Save());
        // A rename onto the link's own path would put a regular file in its place and leave the
        // real file out of date.
        EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
        nlohmann::json expected =
            c.targetExists ? nlohmann::json{{"a", 1}, {"b", 2}} : nlohmann::json{{"b", 2}};
        // With exceptions off, a missing or broken file gives a value that fails the comparison,
        // so the remaining checks still run.
        EXPECT_EQ(nlohmann::json::parse(test::ReadText(real), nullptr, false), expected);
        // Counts the entries of the target's folder, where only prefs.json may remain.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), {}), 1) << "no temporary file left";
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetInt("b"), 2);
    }
}

TEST_F(PrefsTest, ASaveKeepsTheFilesMode) {
    // Root may write a file without write bits; it stays without them.
    for (mode_t mode : {0644, 0600, 0640, 0604, 0444}) {
        SCOPED_TRACE(mode);
        test::WriteText(path, R"({"a": 1})");
        // Sets the mode explicitly because the umask may have cut down the one the file was
        // created with.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        if (access(path.c_str(), W_OK) != 0)
            continue;  // refused instead, as the next test shows
        ASSERT_EQ(Prefs::Open(path), "");
        Prefs::SetInt("a", 2);
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permission and special bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(nlohmann::json::parse(test::ReadText(path)), (nlohmann::json{{"a", 2}}));
    }
}

// A file that its user made read-only is refused, not replaced, even where the folder would let the
// rename through. Run as an unprivileged user in a child process, whom the mode's bits stop.
TEST_F(PrefsTest, AFileThisUserMayNotWriteIsReadButNeverReplaced) {
    test::WriteText(path, R"({"a": 1})");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Lets any user create and rename files in the folder, so the mode of the file is all that
    // stands in the child's way.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    // The checks run in a child because giving up root cannot be undone, and the parent needs its
    // rights for the remaining work.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first: after setuid the process would no longer have the right to
        // change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        // Failures leave the child as exit codes, since a gtest failure recorded there would never
        // reach the parent. _exit also skips the fixture's destructors, which would otherwise act
        // on the folder the parent still uses.
        const std::string refused = Prefs::Open(path);
        if (refused != "cannot use " + path + " as the preferences file: this user may not write it " +
                           "(Permission denied)")
            _exit(1);
        if (Prefs::GetInt("a") != 1)
            _exit(2);
        Prefs::SetInt("a", 2);
        // The change stays readable in memory although the file refuses it.
        _exit(Prefs::GetInt("a") == 2 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed has no exit code to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as expected, 2: values not read, 3: not kept";
    EXPECT_EQ(test::ReadText(path), R"({"a": 1})");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"prefs.json"}));
}

// Sets or clears the immutable flag; false where the file system or the user cannot.
bool SetImmutable(const std::string& file, bool immutable) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes one bit and keeps the file's other flags as they were read. If reading them failed,
    // done is false and the short circuit below skips the write.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

TEST_F(PrefsTest, AFileMadeImmutableDuringARunIsKeptAndTheFailedSaveIsReported) {
    Prefs::SetInt("a", 1);
    EXPECT_EQ(Prefs::SaveError(), "");
    if (!SetImmutable(path, true))
        GTEST_SKIP() << "no immutable files here";
    Prefs::SetInt("a", 2);
    // Copied before the flag is cleared, and checked only afterwards: an immutable file cannot be
    // deleted, so it must not stay that way when the fixture removes its folder.
    const std::string error = Prefs::SaveError();
    SetImmutable(path, false);
    EXPECT_EQ(error, "Cannot save preferences to " + path +
                         ": this user may not write it (Operation not permitted)");
    EXPECT_TRUE(capture->Contains(LogLevel::Error, error));
    EXPECT_EQ(nlohmann::json::parse(test::ReadText(path)), (nlohmann::json{{"a", 1}}));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"prefs.json"}));
    EXPECT_TRUE(Prefs::Save()) << "written once the file may change again";
    // A successful save clears the earlier error.
    EXPECT_EQ(Prefs::SaveError(), "");
}

// A child process sets many keys to 1, then all to 2, and so on, each change written as it happens;
// it is killed at random moments. After every kill the file must hold one of the contents the child
// wrote: keys [0, k) equal to some n and keys [k, end) equal to n - 1. A torn or partly written file
// fails to parse or breaks that shape.
TEST_F(PrefsTest, KillingAProcessWhileItSavesLeavesAWholeContent) {
    constexpr int kKeys = 200;
    constexpr int kRounds = 30;
    auto key = [](int i) { return "progress.of.level.number." + std::to_string(i); };
    nlohmann::json base = nlohmann::json::object();
    for (int i = 0; i < kKeys; ++i) {
        // Starting from 0 makes the rule hold in the first round of writes too: keys already set
        // are 1 and the rest 0, which is n - 1.
        base[key(i)] = 0;
    }
    // A fixed seed repeats the same delays on each run, though where in a save the kill lands
    // still varies.
    std::mt19937 delays(2024);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        test::WriteText(path, base.dump());
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Prefs::Open(path);
            for (int n = 1;; ++n) {
                for (int i = 0; i < kKeys; ++i) {
                    Prefs::SetInt(key(i), n);
                    // Signals once, after the first SetInt has returned, so the kill comes after
                    // at least one save and the first key is 1 or more.
                    if (n == 1 && i == 0) {
                        char byte = 1;
                        (void)!write(ready[1], &byte, 1);
                    }
                }
            }
        }
        // The parent must give up its write end; otherwise, if the child died early, the read
        // below would wait forever instead of returning 0.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(std::uniform_int_distribution<int>(0, 20000)(delays));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child loops without end, so anything other than death by signal means that it failed
        // by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        nlohmann::json stored = nlohmann::json::parse(test::ReadText(path), nullptr, false);
        ASSERT_TRUE(stored.is_object()) << test::ReadText(path);
        ASSERT_EQ(stored.size(), static_cast<size_t>(kKeys));
        int first = stored[key(0)].get<int>();
        ASSERT_GE(first, 1);
        bool behind = false;
        for (int i = 0; i < kKeys; ++i) {
            int value = stored[key(i)].get<int>();
            // Once one key is behind, all later ones must be. With first = 3, the values 3, 3, 2,
            // 2 pass, while 3, 2, 3 fails at the third key and 3, 1 at the second.
            behind |= value == first - 1;
            ASSERT_EQ(value, behind ? first - 1 : first) << key(i);
        }
    }
}

}  // namespace
}  // namespace cf
