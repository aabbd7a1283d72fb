#include "platform/audio/Music.h"

#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"

namespace cf {

void Music::OnEnable() {
    Audio::PlayMusic(theme);
}

void Music::OnDisable() {
    if (Audio::MusicTheme() != theme)
        return;
    // The music that this one played over, a level's over its scene's, comes back.
    Music* under = nullptr;
    for (Music* other : GetWorld().FindComponents<Music>())
        if (other != this && other->IsActiveAndEnabled())
            under = other;
    if (under)
        Audio::PlayMusic(under->theme);
    else
        Audio::StopMusic();
}

void Music::Describe(TypeBuilder<Music>& t) {
    t.Field("theme", &Music::theme);
}

CF_REGISTER_COMPONENT(Music)

}  // namespace cf
