#pragma once
// Plays a theme's music loop (Audio::PlayMusic) while the component is enabled: a scene or a level
// names the music it is played to. The one enabled last is heard; when the one heard is disabled, the
// last other enabled one in hierarchy order (a scene's under its level's) is heard again, and with
// none left the music stops.
//
//   {"type": "Music", "theme": "meadow"}

#include <string>

#include "platform/core/World.h"

namespace cf {

class Music : public Component {
public:
    std::string theme = "meadow";

    static void Describe(TypeBuilder<Music>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
