#pragma once
// The publisher's SDK as the game sees it: one setup call. This build has no publisher services, so
// the stand-in only counts the calls; it writes no file, opens no connection and logs nothing.

namespace cf {

class PublisherSdk {
public:
    // Sets the SDK up. Repeated calls are harmless.
    static void Setup();
    // How many times Setup has been called in this process.
    static int SetupCount();
};

}  // namespace cf
