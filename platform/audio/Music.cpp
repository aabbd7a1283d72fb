#include "platform/audio/Music.h"

#include "platform/audio/Audio.h"

namespace cf {

void Music::OnEnable() {
    Audio::PlayMusic(theme);
}

void Music::OnDisable() {
    if (Audio::MusicTheme() == theme)
        Audio::StopMusic();
}

void Music::Describe(TypeBuilder<Music>& t) {
    t.Field("theme", &Music::theme);
}

CF_REGISTER_COMPONENT(Music)

}  // namespace cf
