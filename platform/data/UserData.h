#pragma once
// The user's own data folder, where the game keeps what it writes between runs (the preference
// file): $XDG_DATA_HOME/chainfall, or ~/.local/share/chainfall when XDG_DATA_HOME is unset, empty or
// not an absolute path. The installed asset folder is only ever read.

#include <string>

namespace cf {

class UserData {
public:
    // The folder; empty when no home folder is known either.
    static std::string Folder();
    // Makes Folder() with mode 0700 (only the user may look inside) and any missing parents; a folder
    // already there is left as it is. Returns why it could not be made, empty when it is there.
    static std::string Create();
};

}  // namespace cf
