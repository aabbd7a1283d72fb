#pragma once
// The executable's source of endless levels (game/levels/EndlessSource.h): each request runs
// `chainfall --generate SEED --difficulty D --out FOLDER/SeedS-D.json --prove` as a child process of
// its own (app/LevelProof.h), at a lower priority than the window so that the game keeps its frame
// rate while the bot plays its tries, and looks at its exit status when polled. Its output goes to
// FOLDER/endless.log.
//
// FOLDER is "endless" beside the preference file (the user's data folder), or a scratch folder
// that goes with the source when the preferences are kept in memory only; it is made at the first
// request. A request drops the one before, stopping its process and the bot's tries with it.

#include <sys/types.h>

#include <string>

#include "game/levels/EndlessSource.h"

namespace cf {

class EndlessProofs : public EndlessSource {
public:
    // `assets`: the asset root the child processes read; `prefsFile`: the preference file, or empty.
    EndlessProofs(std::string assets, std::string prefsFile);
    ~EndlessProofs() override;
    EndlessProofs(const EndlessProofs&) = delete;
    EndlessProofs& operator=(const EndlessProofs&) = delete;

    void Request(std::uint64_t seed, int difficulty) override;
    void Cancel() override;
    State Poll(std::string& level) override;

    // The folder the levels are written to (empty before the first request).
    const std::string& Folder() const { return folder_; }

private:
    // Makes the folder; false (with the reason logged) when it cannot.
    bool MakeFolder();

    std::string assets_;
    std::string prefsFile_;
    std::string folder_;
    bool scratch_ = false;  // the folder is a scratch folder of this source's own
    pid_t child_ = -1;
    std::string level_;    // the file the running child writes
    bool failed_ = false;  // the last request could not start
};

}  // namespace cf
