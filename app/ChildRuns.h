#pragma once
// Runs jobs each in a child process of its own (fork), a few at once, and gathers their results:
// a headless run changes process-wide state (the crowd's statics, the random source, the
// preferences), so runs that must not see one another are played apart.
//
//   std::vector<Outcome> outcomes = ChildRuns::Run<Outcome>(candidates.size(),
//       [&](std::size_t i) { return Play(candidates[i]); });
//
// A result is plain data (it comes back through a pipe). A child that fails to start, dies or exits
// with a non-zero status leaves its result as constructed by default.

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace cf {

class ChildRuns {
public:
    // At most this many children run at once: the machine's threads, from 1 to 4.
    static std::size_t DefaultJobs();

    // Runs this executable afresh with `args` (args[0] is its name) and returns its standard output;
    // `status` is its exit status, -1 when it could not start or did not exit.
    static std::string RunSelf(const std::vector<std::string>& args, int& status);

    template <class Result>
    static std::vector<Result> Run(std::size_t count, const std::function<Result(std::size_t)>& run,
                                   std::size_t jobs = DefaultJobs()) {
        static_assert(std::is_trivially_copyable_v<Result>, "a child's result crosses a pipe");
        std::vector<Result> results(count);
        RunBytes(
            count, sizeof(Result),
            [&](std::size_t i, void* out) {
                Result result = run(i);
                std::memcpy(out, &result, sizeof result);
            },
            [&](std::size_t i, const void* in) { std::memcpy(&results[i], in, sizeof(Result)); }, jobs);
        return results;
    }

private:
    static void RunBytes(std::size_t count, std::size_t size,
                         const std::function<void(std::size_t, void*)>& run,
                         const std::function<void(std::size_t, const void*)>& take, std::size_t jobs);
};

}  // namespace cf
