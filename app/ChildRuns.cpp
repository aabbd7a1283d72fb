/*
 * Runs work in forked child processes and brings the results back through pipes. RunBytes forks
 * one child per index, each with its own pipe, and keeps the live ones in a list; its reap step
 * waits for a child to end, reads its bytes and hands them to take. RunSelf instead starts this
 * same executable again and collects the text it prints.
 */
#include "app/ChildRuns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace cf {
namespace {

struct Child {
    pid_t pid;
    int pipe;
    std::size_t index;
};

// Reads exactly `size` bytes; false on a short read.
bool ReadAll(int fd, unsigned char* out, std::size_t size) {
    while (size > 0) {
        ssize_t got = read(fd, out, size);
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* in, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, in, size);
        if (put <= 0)
            return false;
        in += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

std::size_t ChildRuns::DefaultJobs() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and
    // turns 16 into 4.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

std::string ChildRuns::RunSelf(const std::vector<std::string>& args, int& status) {
    int fds[2];
    status = -1;
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    // The parent has to drop its copy of the write end, or the read loop below would never see end
    // of file.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; pid > 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int raw = 0;
    // A child killed by a signal fails WIFEXITED, so status keeps the -1 set at the top.
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        status = WEXITSTATUS(raw);
    return output;
}

void ChildRuns::RunBytes(std::size_t count, std::size_t size,
                         const std::function<void(std::size_t, void*)>& run,
                         const std::function<void(std::size_t, const void*)>& take, std::size_t jobs) {
    std::vector<Child> running;
    std::vector<unsigned char> buffer(size);
    auto reap = [&] {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == pid; });
        if (it == running.end())
            return;
        // Both a full-size read and exit status 0 are required; otherwise take is not called for
        // this index.
        if (ReadAll(it->pipe, buffer.data(), size) && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            take(it->index, buffer.data());
        close(it->pipe);
        running.erase(it);
    };
    // Each child inherits a copy of stdout's buffer, so text left in it could be printed twice.
    std::fflush(stdout);
    for (std::size_t i = 0; i < count; ++i) {
        while (running.size() >= std::max<std::size_t>(jobs, 1)) reap();
        int fds[2];
        if (pipe(fds) != 0)
            break;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            run(i, buffer.data());
            // _exit skips the exit handlers copied from the parent.
            _exit(WriteAll(fds[1], buffer.data(), size) ? 0 : 1);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty()) reap();
}

}  // namespace cf
