/*
 * Asks Audio::PlayAt for the named sound at the object's current position on every enabling, so
 * switching the component off and on requests it again.
 */
#include "platform/audio/SoundEffect.h"

#include "platform/audio/Audio.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void SoundEffect::OnEnable() {
    Audio::PlayAt(sound, GetObject().Position(), volume);
}

void SoundEffect::Describe(TypeBuilder<SoundEffect>& t) {
    t.Field("sound", &SoundEffect::sound).Field("volume", &SoundEffect::volume, {0, 4});
}

CF_REGISTER_COMPONENT(SoundEffect)

}  // namespace cf
