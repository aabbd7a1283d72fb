/*
 * Swaps the displayed level by emptying a holder object and creating a copy of the chosen template
 * in it. ChooseEditorLevel sets the index and calls Restart, which corrects it, saves progress and
 * calls EnableSelectedLevel; UpdateLevel goes straight to that last step. The speed reset comes at
 * the end of Restart, so its listeners run after the level change.
 */
#include "kit/hub/LayerDefault.h"

#include "platform/core/Log.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/window/Overlay.h"

namespace cf::Korvale::Source {

void LayerDefault::Level::Describe(TypeBuilder<Level>& t) {
    t.Field("skybox", &Level::skybox).Field("template", &Level::levelTemplate);
}

LayerDefault::LayerDefault() {
    // The latest construction wins, and this happens before OnCreate shows a level.
    default_ = this;
    OnAnimationGlobalSpeedChanged.Add([] {});
}

void LayerDefault::Describe(TypeBuilder<LayerDefault>& t) {
    t.Field("_EditorChooseLevel", &LayerDefault::_EditorChooseLevel)
        .Field("_EditorCurLevelIndex", &LayerDefault::_EditorCurLevelIndex, {0, 1e6})
        .Field("levels", &LayerDefault::levels)
        .Field("levelHolder", &LayerDefault::levelHolder);
}

// The pointer leads into the levels vector, so it must not be kept across a change to that vector.
const LayerDefault::Level* LayerDefault::CurLevel() const {
    if (curLevelIndex < 0 || curLevelIndex >= static_cast<int>(levels.size()))
        return nullptr;
    return &levels[static_cast<std::size_t>(curLevelIndex)];
}

void LayerDefault::SetAnimSpeedGlobal(float value) {
    animSpeedGlobal = value;
    OnAnimationGlobalSpeedChanged.Raise();
}

void LayerDefault::ChooseEditorLevel() {
    // Turns the 1-based number into an index: 1 gives 0. The default 0 gives -1, which Restart
    // does not wrap, so EnableSelectedLevel ends with its warning.
    curLevelIndex = _EditorCurLevelIndex - 1;
    Restart();
}

void LayerDefault::Restart() {
    if (!Prefs::HasKey(SaveKeyLevelsCount))
        Prefs::SetInt(SaveKeyLevelsCount, 1);
    const int count = static_cast<int>(levels.size());
    if (curLevelIndex >= count)
        curLevelIndex = 0;
    // With three levels, a stored 0 or 1 is replaced by the current index, while a stored 2 stays
    // for good. With one level nothing is written.
    if (Prefs::GetInt(SaveKeyLastLevelIndex, 0) < count - 1)
        Prefs::SetInt(SaveKeyLastLevelIndex, curLevelIndex);
    EnableSelectedLevel(curLevelIndex);
    SetAnimSpeedGlobal(1);
}

void LayerDefault::UpdateLevel() {
    EnableSelectedLevel(curLevelIndex);
}

void LayerDefault::EnableSelectedLevel(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size())) {
        Log::Warning("LayerDefault on '", GetObject().Name(), "': no level at index ", levelIndex,
                     " (the catalogue has ", levels.size(), "); no level is shown");
        return;
    }
    Object* holder = levelHolder.Get();
    if (!holder) {
        Log::Warning("LayerDefault on '", GetObject().Name(), "': no levelHolder; no level is shown");
        return;
    }
    // Detaching a child shortens the list, so Child(0) is a new one on each pass and the loop
    // ends. Both checks above come first, so a refused choice removes nothing.
    while (holder->ChildCount() > 0) {
        Object& child = holder->Child(0);
        child.SetParent(nullptr);
        GetWorld().DestroyImmediate(child);
    }
    const Level& level = levels[static_cast<std::size_t>(levelIndex)];
    GetWorld().Get<Renderer>().SetSky(level.skybox);
    // A level without a template still changes the sky and leaves the holder empty.
    if (const Object* original = level.levelTemplate.Get())
        GetWorld().Instantiate(*original, holder);
}

void LayerDefault::OnOverlay() {
    overlay::Panel panel("LayerDefault");
    if (!panel)
        return;
    overlay::Text("level index " + std::to_string(curLevelIndex) + " of " + std::to_string(levels.size()) +
                  (playing ? ", playing" : "") + (playerWon ? ", won" : ""));
    if (overlay::Button("Restart"))
        Restart();
}

CF_REGISTER_COMPONENT(LayerDefault)

}  // namespace cf::Korvale::Source

// RecordCodec belongs to cf, so its explicit instantiation has to stand outside
// cf::Korvale::Source. It generates the members that FieldCodec for Level inherits.
template struct cf::RecordCodec<cf::Korvale::Source::LayerDefault::Level>;
