#pragma once
// Where endless mode (EndlessRun.h) gets its levels: a level is made from a seed and a difficulty
// and proven winnable outside the game wing (the executable installs a source that runs the
// generator and the bot in a child process), so that the game only asks and looks again each frame.
//
//   EndlessSource::Install(std::make_unique<MySource>());
//   source->Request(seed, difficulty);
//   ... every frame: if (source->Poll(level) == EndlessSource::State::Ready) show `level`

#include <cstdint>
#include <memory>
#include <string>

namespace cf {

class EndlessSource {
public:
    enum class State {
        Idle,     // nothing asked for
        Working,  // the level asked for is being made and proven
        Ready,    // it is proven: Poll's `level` names its file
        Skipped,  // it was not won within its budget: ask for the next seed
        Failed,   // it could not be made at all (the reason is logged)
    };

    virtual ~EndlessSource() = default;
    // Starts making the level of `seed` at `difficulty`, dropping the request before.
    virtual void Request(std::uint64_t seed, int difficulty) = 0;
    // Drops the request, if any.
    virtual void Cancel() = 0;
    // How the request stands; Ready, Skipped and Failed are told once, then the source is Idle.
    virtual State Poll(std::string& level) = 0;

    // The source the game asks (none until one is installed); installing replaces the one before.
    static void Install(std::unique_ptr<EndlessSource> source);
    static EndlessSource* Installed();
};

}  // namespace cf
