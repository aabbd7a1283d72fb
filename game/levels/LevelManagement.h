#pragma once
// The level loader of the crowd game, on the level holder object of the game scene. It owns the
// catalogue of levels (a level template and an optional sky each), shows one of them as a copy under
// its own object, resets the panels of the "Canvas" object's CanvasScr on every selection, and keeps
// in the preference store how many levels the player has completed ("CurrentLevelCount") and which
// catalogue position is shown ("LastLevelIndex"). Once the catalogue has been run through, further
// levels are drawn at random, never the same one twice in a row.
//
// The count and the position are stored together, in one save, each time a selection changes them,
// and the position again when the loader is destroyed, so that a crash loses no progress and never
// leaves the two out of step.
//
// The level select shows a reached level through ChooseLevel: levels after the furthest reached (the
// completed count's index) are locked, and a level chosen that is not the furthest does not count
// when it is won, so the completed count only grows by reaching new levels. Each win keeps the
// level's best stars and best chain by its template's name ("BestStars.NAME", "BestChain.NAME"),
// in the same save as the count and the position.
//
// Panel controls call NextLevel, RestartLevel and PrevLevel through the button actions
// "LevelManagement.NextLevel", "LevelManagement.RestartLevel" and "LevelManagement.PrevLevel":
//
//   {"name": "Levels", "components": [{"type": "LevelManagement", "Levels": [
//       {"LevelTemplate": "levels/Sandbox.json", "SkyboxMaterial": "materials/Sky.json"}]}]}
//   {"type": "Button", "onClick": [{"target": "Levels", "action": "LevelManagement.NextLevel"}]}

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/LevelStage.h"
#include "platform/core/Notification.h"
#include "platform/core/RegistryFwd.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"

namespace cf {

// One catalogue entry. An entry without a template cannot be selected.
struct Level {
    Template LevelTemplate;
    std::shared_ptr<Material> SkyboxMaterial;  // empty: the sky stays as it is

    static void Describe(TypeBuilder<Level>& t);
};

template <>
struct FieldCodec<Level> : RecordCodec<Level> {};

class LevelManagement : public Component {
public:
    static constexpr const char* PREFS_KEY_LEVEL_ID = "CurrentLevelCount";
    static constexpr const char* PREFS_KEY_LAST_INDEX = "LastLevelIndex";

    // True: nothing is selected at start, completing a level does not count, and index correction
    // wraps within the catalogue instead of following the completed count.
    bool editorMode = false;
    int CurrentLevelIndex = 0;  // changes only when a selection succeeds
    std::vector<Level> Levels;

    // Listeners that other components may join and leave; nothing here raises it.
    inline static Notification<> onRestart;

    // The loader set up last (empty once it is destroyed).
    static LevelManagement* Default() { return _default.Get(); }
    // The 1-based number of the level being played: the stored completed count plus one.
    static int CurrentLevelCount();
    // The stored completed count (0 when absent).
    static int CompletedCount();
    // The best stars and chain kept for the level of template name `level` (0 when none).
    static int BestStars(std::string_view level);
    static int BestChain(std::string_view level);
    static std::string BestStarsKey(std::string_view level);
    static std::string BestChainKey(std::string_view level);

    // Resets the panels, then shows entry `levelIndex` (corrected first when `indexCheck` is set). An
    // entry without a template, or an index outside the catalogue, is logged and changes nothing else.
    void SelectLevel(int levelIndex, bool indexCheck);
    // Counts the level as completed (outside editor mode) and shows the next one.
    void NextLevel();
    void PrevLevel();
    void RestartLevel();
    // The index a corrected selection shows: in play mode the completed count while the catalogue
    // has not been run through, then a random entry other than the current one.
    int GetCorrectedIndex(int levelIndex) const;
    // Replaces the holder's content by a copy of the level's template, on the stage put back as the
    // first level found it (camera pose, counters), and sets its sky.
    void SelLevelParams(const Level& level);
    // Destroys the shown level at once and the loose debris under "RayFireMan" at the end of the frame.
    void ClearChilds();
    // Puts the shown level away (ClearChilds) and shows a copy of `source` under `holder` instead,
    // on the stage put back as for a catalogue level; nothing of the catalogue or its keys changes.
    // Endless mode shows its levels so.
    void ShowElsewhere(Object& holder, const Object& source);
    // Empties the template of an entry (an editing aid).
    void clearListAtIndex(int levelIndex);

    // The number the player sees for the level shown: its catalogue position + 1, or once the
    // catalogue has been run through and the level was not chosen from the select, the completed
    // count + 1.
    int LevelNumber() const;
    // Whether entry `levelIndex` lies after the furthest level reached (the completed count's index);
    // none is once the catalogue has been run through.
    bool IsLocked(int levelIndex) const;
    // Whether the level shown is the furthest reached, so that winning it counts: while the catalogue
    // has not been run through, the entry at the completed count; afterwards any level not chosen
    // from the select.
    bool ShowsFurthest() const;
    // Shows a reached entry from the level select; a locked one, or one outside the catalogue, is
    // logged and changes nothing.
    void ChooseLevel(int levelIndex);
    // The template name of the level shown ("" when none is).
    std::string ShownName() const;
    // Keeps the stars and the chain of a win of the level shown where they beat the stored best,
    // in one save with the completed count and the position.
    void RecordWin(int stars, int chain);

    // Publisher hooks; they do nothing in this build.
    void StartGame() {}
    void SendStart() {}
    void SendRestart() {}
    void SendComplete() {}

    static void Describe(TypeBuilder<LevelManagement>& t);

protected:
    // Sets the publisher SDK up and becomes Default.
    void OnCreate() override;
    // Shows the stored position (not in editor mode).
    void OnStart() override;
    // Stores the shown position.
    void OnDestroy() override;

private:
    // SelectLevel with `completed` as the completed count, stored with the position shown.
    void Select(int levelIndex, bool indexCheck, int completed);
    void ResetPanels();
    // Shows entry `levelIndex`; false, with the reason logged, when there is no such entry or it has
    // no template.
    bool ShowEntry(int levelIndex);
    int CorrectedIndex(int levelIndex, int completed) const;
    // Clears the level and the debris, puts the stage back and shows a copy of `source` under `holder`.
    void Stage(Object& holder, const Object& source);

    LevelStage stage_;
    bool chosen_ = false;  // the level shown was chosen from the select

    inline static Ref<LevelManagement> _default;
};

}  // namespace cf
