#pragma once
// Plays a sound effect (Audio.h) each time the component is enabled: at the creation of a template
// copy that carries it, which suits effects made where something happens. The sound is made at the
// object's place, so copies made again and again at one place are not all heard (Audio::PlayAt).
//
//   {"type": "SoundEffect", "sound": "splash", "volume": 0.8}

#include <string>

#include "platform/core/Component.h"

namespace cf {

class SoundEffect : public Component {
public:
    std::string sound;
    float volume = 1;

    static void Describe(TypeBuilder<SoundEffect>& t);

protected:
    void OnEnable() override;
};

}  // namespace cf
