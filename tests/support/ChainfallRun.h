#pragma once
// The chainfall executable run as a child process, its standard output and error captured.

#include <functional>
#include <string>
#include <vector>

namespace cf::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::vector<std::string> errLines;

    // The line of the output that starts with `key`, or "" when there is none.
    std::string Line(const std::string& key) const;
};

// Runs the binary with `assets` as its asset root; `environment` goes before the command.
RunResult RunChainfall(const std::vector<std::string>& args, const std::string& assets,
                       const std::string& environment = "");

// The same, with standard error merged into the output, and `onLine` called with each line of it as
// the binary prints it, so that a test can act on what the running game says.
RunResult RunChainfallWatching(const std::vector<std::string>& args, const std::string& assets,
                               const std::string& environment,
                               const std::function<void(const std::string&)>& onLine);

}  // namespace cf::test
