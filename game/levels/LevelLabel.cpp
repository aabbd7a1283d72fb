#include "game/levels/LevelLabel.h"

#include <string>

#include "game/levels/LevelManagement.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace cf {

void LevelLabel::OnFrame() {
    const LevelManagement* loader = LevelManagement::Default();
    Text* text = GetObject().GetComponent<Text>();
    if (!loader || !text)
        return;
    std::string shown = "Level " + std::to_string(loader->LevelNumber());
    if (text->text != shown)
        text->text = std::move(shown);
}

CF_REGISTER_COMPONENT(LevelLabel)

}  // namespace cf
