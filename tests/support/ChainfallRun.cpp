#include "support/ChainfallRun.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/TempFolder.h"

namespace cf::test {
namespace {

std::string Quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string RunResult::Line(const std::string& key) const {
    std::size_t at = out.find("\n" + key);
    if (out.rfind(key, 0) == 0)
        at = 0;
    else if (at == std::string::npos)
        return "";
    else
        ++at;
    return out.substr(at, out.find('\n', at) - at);
}

RunResult RunChainfall(const std::vector<std::string>& args, const std::string& assets,
                       const std::string& environment) {
    TempFolder folder;
    std::string command = environment;
    command += " ";
    command += Quoted(CHAINFALL_BINARY);
    command += " --assets ";
    command += Quoted(assets);
    for (const std::string& arg : args) {
        command += " ";
        command += Quoted(arg);
    }
    command += " 2>";
    command += Quoted(folder / "stderr");
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string err = ReadText(folder.Path() / "stderr");
    for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
        end = err.find('\n', start);
        if (end == std::string::npos)
            end = err.size();
        run.errLines.push_back(err.substr(start, end - start));
    }
    return run;
}

}  // namespace cf::test
