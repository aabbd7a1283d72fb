/*
 * Edits or deletes the stored level number directly in the preference store. The same three
 * methods serve the overlay's buttons and the named button actions, so both routes have the same
 * effect. A running LevelManager keeps its own copy of the number and reads the store only when it
 * starts.
 */
#include "kit/hub/DebugTools.h"

#include "kit/hub/GameConstants.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"
#include "platform/ui/ButtonActions.h"
#include "platform/window/Overlay.h"

namespace cf {

void DebugTools::Describe(TypeBuilder<DebugTools>& t) {
    t.Field("levelNumberToSet", &DebugTools::levelNumberToSet, {0, 1e6});
}

void DebugTools::ResetAll() {
    ResetLevelData();
}

void DebugTools::ResetLevelData() {
    Prefs::DeleteKey(GameConstants::PrefsCurrentLevel);
}

void DebugTools::SetLevelData() {
    Prefs::SetInt(GameConstants::PrefsCurrentLevel, levelNumberToSet);
}

void DebugTools::OnOverlay() {
    overlay::Panel panel("DebugTools");
    if (!panel)
        return;
    // HasKey is asked first so that a missing number shows as "absent" and not as a stored 0.
    overlay::Text("stored currentLevel: " +
                  (Prefs::HasKey(GameConstants::PrefsCurrentLevel)
                       ? std::to_string(Prefs::GetInt(GameConstants::PrefsCurrentLevel))
                       : std::string("absent")));
    // The slider changes only the field; nothing is stored until SetLevelData is pressed.
    overlay::SliderInt("levelNumberToSet", &levelNumberToSet, 0, 9);
    if (overlay::Button("SetLevelData"))
        SetLevelData();
    if (overlay::Button("ResetLevelData"))
        ResetLevelData();
    if (overlay::Button("ResetAll"))
        ResetAll();
}

CF_REGISTER_COMPONENT(DebugTools)

[[maybe_unused]] static const bool kResetAllAction =
    ButtonActions::Register("DebugTools.ResetAll", &DebugTools::ResetAll);
// The constant exists so that its initializer performs the registration under this name.
[[maybe_unused]] static const bool kResetLevelDataAction =
    ButtonActions::Register("DebugTools.ResetLevelData", &DebugTools::ResetLevelData);
[[maybe_unused]] static const bool kSetLevelDataAction =
    ButtonActions::Register("DebugTools.SetLevelData", &DebugTools::SetLevelData);

}  // namespace cf
