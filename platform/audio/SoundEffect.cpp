/*
 * Starts the named sound through Audio on every enable; disabling the component does not stop it.
 */
#include "platform/audio/SoundEffect.h"

#include "platform/audio/Audio.h"

namespace cf {

void SoundEffect::OnEnable() {
    Audio::Play(sound, volume);
}

void SoundEffect::Describe(TypeBuilder<SoundEffect>& t) {
    t.Field("sound", &SoundEffect::sound).Field("volume", &SoundEffect::volume, {0, 4});
}

CF_REGISTER_COMPONENT(SoundEffect)

}  // namespace cf
