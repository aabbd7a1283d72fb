/*
 * Runs the game binary through the shell and collects its output and exit status. Both runners
 * build the same command line and read the pipe to its end before closing it. One keeps standard
 * error apart by way of a temporary file, the other merges both streams and reports lines while
 * the process is running.
 */
#include "support/ChainfallRun.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/TempFolder.h"

namespace cf::test {
namespace {

// Nothing is special to the shell inside single quotes except the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command line that runs the binary, standard error not yet redirected.
std::string Command(const std::vector<std::string>& args, const std::string& assets,
                    const std::string& environment) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on `" " + std::string`.
    std::string command = environment;
    // These words are quoted but the environment in front is not, so the shell can read NAME=value
    // there as an assignment.
    for (const std::string& word : {std::string(CHAINFALL_BINARY), std::string("--assets"), assets})
        command.append(" ").append(Quoted(word));
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    return command;
}

int ExitStatus(int waited) {
    // A process that did not exit normally, or a failed pclose, gives -1.
    return WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
}

}  // namespace

std::string RunResult::Line(const std::string& key) const {
    // Searching for a newline and the key matches line starts alone; the first line has no newline
    // before it and is tested separately. In "a 1\nb 2\n" the key "b" is found at 3, moved on to
    // 4, and gives "b 2".
    std::size_t at = out.find("\n" + key);
    if (out.rfind(key, 0) == 0)
        at = 0;
    else if (at == std::string::npos)
        return "";
    else
        ++at;
    // Without a closing newline the length becomes huge and substr stops at the end of the text.
    return out.substr(at, out.find('\n', at) - at);
}

RunResult RunChainfall(const std::vector<std::string>& args, const std::string& assets,
                       const std::string& environment) {
    TempFolder folder;
    RunResult run;
    const std::string command =
        Command(args, assets, environment).append(" 2>").append(Quoted(folder / "stderr"));
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    run.status = ExitStatus(pclose(pipe));
    // Read after pclose has waited for the process, when the file is complete.
    std::string err = ReadText(folder.Path() / "stderr");
    // A final newline adds no empty entry, but blank lines in between are kept.
    for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
        end = err.find('\n', start);
        if (end == std::string::npos)
            end = err.size();
        run.errLines.push_back(err.substr(start, end - start));
    }
    return run;
}

RunResult RunChainfallWatching(const std::vector<std::string>& args, const std::string& assets,
                               const std::string& environment,
                               const std::function<void(const std::string&)>& onLine) {
    RunResult run;
    FILE* pipe = popen(Command(args, assets, environment).append(" 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::string line;
    // An int, so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        run.out += static_cast<char>(c);
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // Called before more is read, so the caller can react while the process is still running.
        onLine(line);
        line.clear();
    }
    run.status = ExitStatus(pclose(pipe));
    return run;
}

}  // namespace cf::test
