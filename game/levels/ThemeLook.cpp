/*
 * Checks a look's music name once it is loaded and fails the load, listing the accepted names,
 * when it is unknown; the light fields are given their ranges in Describe.
 */
#include "game/levels/ThemeLook.h"

#include <algorithm>

#include "platform/audio/MusicSynth.h"
#include "platform/core/Registry.h"

namespace cf {

void ThemeLook::OnLoaded(LoadContext& ctx) {
    const std::vector<std::string_view>& themes = MusicSynth::Themes();
    if (std::find(themes.begin(), themes.end(), music) != themes.end())
        return;
    std::string known;
    // The separator is empty only before the first name, so two names a and b become "a, b".
    for (std::string_view theme : themes) known += (known.empty() ? "" : ", ") + std::string(theme);
    ctx.Push("music");
    ctx.Fail("\"" + music + "\" is not a music theme (one of " + known + ")");
    ctx.Pop();
}

void ThemeLook::Describe(TypeBuilder<ThemeLook>& t) {
    t.Field("materials", &ThemeLook::materials)
        .Field("lightColor", &ThemeLook::lightColor, {0, 1})
        .Field("lightIntensity", &ThemeLook::lightIntensity, {0, 100})
        .Field("ambient", &ThemeLook::ambient, {0, 1})
        .Field("music", &ThemeLook::music);
}

CF_REGISTER_ASSET(ThemeLook)

}  // namespace cf
