#pragma once
// The level layer: a catalogue of levels (a template and a sky each) and a holder under which the
// chosen level's copy is created, with a few shared play-state values for other components to read
// (playing, player won, a global animation speed with a change notification).
//
// At creation the level numbered _EditorCurLevelIndex (1-based) is shown through Restart(). Restart
// marks the first run in the preference store ("LevelsCount" = 1), wraps an index past the end to 0,
// stores "LastLevelIndex" = the index while the stored value is below the last catalogue index,
// shows the level and resets the animation speed to 1. An index below 0, or an empty catalogue,
// names no level: the choice is abandoned with a warning and the holder keeps what it holds.
//
// The debug overlay's "LayerDefault" panel restarts on its button, not on every overlay pass.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/RegistryFwd.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"

namespace cf::Korvale::Source {

class LayerDefault : public Component {
public:
    struct Level {
        std::shared_ptr<Material> skybox;
        Template levelTemplate;  // authored as "template"

        static void Describe(TypeBuilder<Level>& t);
    };

    inline static const std::string SaveKeyLastLevelIndex = "LastLevelIndex";
    inline static const std::string SaveKeyLevelsCount = "LevelsCount";

    LayerDefault();

    // The most recently constructed layer; null once it is destroyed.
    static LayerDefault* Default() { return default_.Get(); }

    bool _EditorChooseLevel = false;  // stored only
    int _EditorCurLevelIndex = 0;     // 1-based number of the level to show
    std::vector<Level> levels;
    Ref<Object> levelHolder;
    // Raised after every write of AnimSpeedGlobal; listeners read AnimSpeedGlobal. Never empty.
    Notification<> OnAnimationGlobalSpeedChanged;

    // The catalogue entry at the current index; null when the index names none.
    const Level* CurLevel() const;
    int CurLevelIndex() const { return curLevelIndex; }
    bool Playing() const { return playing; }
    void SetPlaying(bool value) { playing = value; }
    bool PlayerWon() const { return playerWon; }
    void SetPlayerWon(bool value) { playerWon = value; }
    float AnimSpeedGlobal() const { return animSpeedGlobal; }
    // Stores the speed, then raises OnAnimationGlobalSpeedChanged.
    void SetAnimSpeedGlobal(float value);
    float LevelDistanceTotal() const { return 0; }

    // The creation-time choice: the level numbered _EditorCurLevelIndex, through Restart.
    void ChooseEditorLevel();
    void Restart();
    // Shows the level at the current index again.
    void UpdateLevel();
    // Empties the holder (each child detached, then destroyed at once), sets the level's sky and
    // creates a copy of its template under the holder.
    void EnableSelectedLevel(int levelIndex);

    static void Describe(TypeBuilder<LayerDefault>& t);

protected:
    void OnCreate() override { ChooseEditorLevel(); }
    void OnOverlay() override;

private:
    inline static Ref<LayerDefault> default_;

    float animSpeedGlobal = 1;
    bool playerWon = false;
    bool playing = false;
    int curLevelIndex = 0;
};

}  // namespace cf::Korvale::Source

namespace cf {
template <>
struct FieldCodec<Korvale::Source::LayerDefault::Level> : RecordCodec<Korvale::Source::LayerDefault::Level> {
};
}  // namespace cf
