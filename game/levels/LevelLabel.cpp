/*
 * Writes the HUD texts anew each frame from the loader and the endless run, if one is playing, and
 * does nothing while there is no loader or no Text beside it.
 */
#include "game/levels/LevelLabel.h"

#include <string>

#include "game/levels/EndlessRun.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace cf {

void LevelLabel::Describe(TypeBuilder<LevelLabel>& t) {
    t.Field("seedText", &LevelLabel::seedText);
}

namespace {

// Compares first, so a frame on which nothing changed leaves the text unwritten.
void SetText(Text& text, std::string shown) {
    if (text.text != shown)
        text.text = std::move(shown);
}

}  // namespace

void LevelLabel::OnFrame() {
    const LevelManagement* loader = LevelManagement::Default();
    Text* text = GetObject().GetComponent<Text>();
    if (!loader || !text)
        return;
    const EndlessRun* run = EndlessRun::Playing();
    SetText(*text, run ? "Depth " + std::to_string(run->Depth()) : "Level " + std::to_string(loader->LevelNumber()));
    // The seed is also blank while a run is still preparing its level.
    if (seedText)
        SetText(*seedText, run && !run->Preparing() ? "seed " + std::to_string(run->Seed()) : "");
}

CF_REGISTER_COMPONENT(LevelLabel)

}  // namespace cf
