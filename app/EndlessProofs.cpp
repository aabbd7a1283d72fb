/*
 * Makes endless levels in a background process, one at a time, so that the caller need not wait.
 * Request drops any earlier job, then starts this executable again to generate and prove a level;
 * the caller asks Poll for the outcome, which is given once. The child's process id and the failed
 * flag are the state that Request, Cancel and Poll share.
 */
#include "app/EndlessProofs.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/LevelProof.h"
#include "platform/core/Log.h"

namespace cf {
namespace {

constexpr int kNice = 10;  // the proof's priority below the window's

}  // namespace

EndlessProofs::EndlessProofs(std::string assets, std::string prefsFile)
    : assets_(std::move(assets)), prefsFile_(std::move(prefsFile)) {}

// The child is stopped before the folder goes, so that it cannot write there during the removal.
// Only a scratch folder is deleted; one beside the preferences stays.
EndlessProofs::~EndlessProofs() {
    Cancel();
    std::error_code ignored;
    if (scratch_)
        std::filesystem::remove_all(folder_, ignored);
}

// Chooses the folder once and keeps it. After a failure folder_ is still empty, so the next
// Request tries again.
bool EndlessProofs::MakeFolder() {
    if (!folder_.empty())
        return true;
    std::error_code error;
    if (!prefsFile_.empty()) {
        const std::filesystem::path folder = std::filesystem::path(prefsFile_).parent_path() / "endless";
        std::filesystem::create_directories(folder, error);
        if (!error) {
            folder_ = folder.string();
            return true;
        }
        Log::Error("Endless: cannot make the folder ", folder.string(), ": ", error.message());
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path(error) / "chainfall-endless-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern itself, which then holds the real name.
    if (error || !mkdtemp(pattern.data())) {
        Log::Error("Endless: cannot make a scratch folder for the levels");
        return false;
    }
    folder_ = pattern;
    scratch_ = true;
    return true;
}

void EndlessProofs::Request(std::uint64_t seed, int difficulty) {
    Cancel();
    failed_ = !MakeFolder();
    if (failed_)
        return;
    // Seed 7 at difficulty 3 gives Seed7-3.json.
    const std::string stem = folder_ + "/Seed" + std::to_string(seed) + "-" + std::to_string(difficulty);
    level_ = stem + ".json";
    const std::string log = folder_ + "/endless.log";
    std::vector<std::string> args = {"chainfall",
                                     "--assets",
                                     assets_,
                                     "--generate",
                                     std::to_string(seed),
                                     "--difficulty",
                                     std::to_string(difficulty),
                                     "--out",
                                     level_,
                                     "--prove"};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // a group of its own: stopping it stops the bot's tries too
        setpriority(PRIO_PROCESS, 0, kNice);
        // O_CLOEXEC closes this descriptor at execv, while the copies made by dup2 stay open.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    if (pid < 0) {
        Log::Error("Endless: cannot start the process that makes the next level");
        failed_ = true;
        return;
    }
    // Set on both sides of the fork, so the group exists before Cancel can signal it, whichever
    // process runs first.
    setpgid(pid, pid);
    child_ = pid;
}

void EndlessProofs::Cancel() {
    failed_ = false;
    // Without a child there must be no kill: a child_ of 0 would signal this program's own group.
    if (child_ <= 0)
        return;
    kill(-child_, SIGKILL);
    // Waiting collects the killed child, which would otherwise remain as a zombie.
    waitpid(child_, nullptr, 0);
    child_ = -1;
}

EndlessSource::State EndlessProofs::Poll(std::string& level) {
    // Request could not start the job; this is reported once, and the next Poll returns Idle.
    if (failed_) {
        failed_ = false;
        return State::Failed;
    }
    if (child_ <= 0)
        return State::Idle;
    int status = 0;
    const pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == 0)
        return State::Working;
    child_ = -1;
    kill(-done, SIGKILL);  // any try of the bot still playing
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        level = level_;
        return State::Ready;
    }
    // The level was made but not won: an expected outcome, so nothing is logged.
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == LevelProof::kExitNotProven)
        return State::Skipped;
    Log::Error("Endless: making the level ", level_, " failed (see ", folder_, "/endless.log)");
    return State::Failed;
}

}  // namespace cf
