#pragma once
// Plays a theme's music loop (Audio::PlayMusic) while the component is enabled: a scene or a level
// names the music it is played to. Disabling it stops the music, unless another theme was asked for
// since.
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
