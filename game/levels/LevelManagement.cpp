/*
 * Turns every request for a catalogue level into one path: Select resets the panels, corrects the
 * index if asked, has ShowEntry stage a copy of the template, then saves count and position
 * together. The completed count lives only in the preference store and is read afresh on each use,
 * while the shown index and the chosen mark are members. NextLevel alone raises the count. Stage
 * is shared with endless mode, which bypasses the catalogue and its keys.
 */
#include "game/levels/LevelManagement.h"

#include <algorithm>

#include "game/crowd/CanvasScr.h"
#include "platform/core/Debris.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Prefs.h"
#include "platform/data/PublisherSdk.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ButtonActions.h"

namespace cf {
namespace {

void Show(const Ref<Object>& panel, bool shown) {
    if (panel)
        panel->SetActive(shown);
}

// The loop ends only because DestroyImmediate takes the child out of the holder at once; a
// deferred destroy would keep it spinning.
void DestroyChildren(World& world, Object& holder) {
    while (holder.ChildCount() > 0) world.DestroyImmediate(holder.Child(holder.ChildCount() - 1));
}

bool IsKeptDebris(const Object& object) {
    return object.Name() == "Pool_Fragments" || object.Name() == "Pool_Particles";
}

}  // namespace

void Level::Describe(TypeBuilder<Level>& t) {
    t.Field("LevelTemplate", &Level::LevelTemplate).Field("SkyboxMaterial", &Level::SkyboxMaterial);
}

void LevelManagement::Describe(TypeBuilder<LevelManagement>& t) {
    t.Field("editorMode", &LevelManagement::editorMode)
        .Field("CurrentLevelIndex", &LevelManagement::CurrentLevelIndex, {0, 10000})
        .Field("Levels", &LevelManagement::Levels);
}

int LevelManagement::CurrentLevelCount() {
    return CompletedCount() + 1;
}

int LevelManagement::CompletedCount() {
    return Prefs::GetInt(PREFS_KEY_LEVEL_ID, 0);
}

// Records hang on the template's name, not its position: reordering the catalogue keeps them,
// renaming a template loses them, and two templates of one name share them.
std::string LevelManagement::BestStarsKey(std::string_view level) {
    return "BestStars." + std::string(level);
}

std::string LevelManagement::BestChainKey(std::string_view level) {
    return "BestChain." + std::string(level);
}

int LevelManagement::BestStars(std::string_view level) {
    return Prefs::GetInt(BestStarsKey(level), 0);
}

int LevelManagement::BestChain(std::string_view level) {
    return Prefs::GetInt(BestChainKey(level), 0);
}

void LevelManagement::OnCreate() {
    PublisherSdk::Setup();
    Log::Info("MIVO CORE SETUP!");
    _default = this;
}

// The stored position is shown uncorrected, so a session left on a replayed level resumes there
// and not at the furthest one.
void LevelManagement::OnStart() {
    if (!editorMode)
        SelectLevel(Prefs::GetInt(PREFS_KEY_LAST_INDEX, 0), false);
}

void LevelManagement::OnDestroy() {
    Prefs::SetInt(PREFS_KEY_LAST_INDEX, CurrentLevelIndex);
}

void LevelManagement::SelectLevel(int levelIndex, bool indexCheck) {
    Select(levelIndex, indexCheck, Prefs::GetInt(PREFS_KEY_LEVEL_ID, 0));
}

// The count is a parameter because NextLevel's raised count is not stored yet when the index is
// corrected: with 2 stored and 3 passed in, a catalogue of 5 must show entry 3.
void LevelManagement::Select(int levelIndex, bool indexCheck, int completed) {
    ResetPanels();
    if (indexCheck)
        levelIndex = CorrectedIndex(levelIndex, completed);
    // A failed selection leaves CurrentLevelIndex alone, but a raised count is still saved, with
    // the old position.
    const bool shown = ShowEntry(levelIndex);
    // The count and the position shown go to the store in one save, so that an interrupted run
    // never leaves a count that belongs to another level than the stored position.
    if (shown || completed != Prefs::GetInt(PREFS_KEY_LEVEL_ID, 0))
        Prefs::SetInts({{PREFS_KEY_LEVEL_ID, completed}, {PREFS_KEY_LAST_INDEX, CurrentLevelIndex}});
}

// Runs before the index is checked, so the start panel returns even when the entry then cannot be
// shown.
void LevelManagement::ResetPanels() {
    if (Object* canvasObject = GetWorld().Find("Canvas")) {
        if (CanvasScr* canvas = canvasObject->GetComponent<CanvasScr>()) {
            Show(canvas->winPanel, false);
            Show(canvas->loosePanel, false);
            Show(canvas->startPanel, true);
        }
    }
}

bool LevelManagement::ShowEntry(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(Levels.size())) {
        Log::Warning("LevelManagement: no level at index ", levelIndex, " of a catalogue of ", Levels.size(),
                     "; the shown level stays");
        return false;
    }
    const Level& level = Levels[static_cast<std::size_t>(levelIndex)];
    if (!level.LevelTemplate) {
        Log::Info("<color=red>There is no prefab attached!</color>");
        return false;
    }
    SelLevelParams(level);
    CurrentLevelIndex = levelIndex;
    return true;
}

// With 10 entries and 4 completed, winning entry 4 stores 5 and shows entry 5; winning a replayed
// entry 1 keeps 4 and goes back to entry 4.
void LevelManagement::NextLevel() {
    const int completed = CompletedCount();
    // Must be asked before chosen_ is cleared: once the catalogue is run through, ShowsFurthest
    // goes by that flag, and a replayed level would otherwise count.
    const bool counts = !editorMode && ShowsFurthest();
    chosen_ = false;
    Select(CurrentLevelIndex + 1, true, counts ? completed + 1 : completed);
}

void LevelManagement::PrevLevel() {
    chosen_ = false;
    SelectLevel(CurrentLevelIndex - 1, true);
}

// Leaves chosen_ as it is, so a replayed level that is restarted still does not count.
void LevelManagement::RestartLevel() {
    SelectLevel(CurrentLevelIndex, false);
}

int LevelManagement::GetCorrectedIndex(int levelIndex) const {
    return CorrectedIndex(levelIndex, Prefs::GetInt(PREFS_KEY_LEVEL_ID, 0));
}

// Outside editor mode the index passed in is ignored and the count decides. In editor mode an
// index past either end gives 0: of 5 entries, both 5 and -1 lead to entry 0.
int LevelManagement::CorrectedIndex(int levelIndex, int completed) const {
    const int n = static_cast<int>(Levels.size());
    if (editorMode)
        return levelIndex >= 1 && levelIndex <= n - 1 ? levelIndex : 0;
    // With 5 entries, a count of 4 still leads to the last entry; from 5 on the draw takes over.
    if (completed <= n - 1)
        return completed;
    // A single entry has no other to draw, so the loop below would never end. An empty catalogue
    // gives 0, which ShowEntry then refuses.
    if (n < 2)
        return n < 1 ? 0 : Random::Range(0, n);
    int drawn = Random::Range(0, n);
    while (drawn == CurrentLevelIndex) drawn = Random::Range(0, n);
    return drawn;
}

void LevelManagement::SelLevelParams(const Level& level) {
    if (Object* source = level.LevelTemplate.Get())
        Stage(GetObject(), *source);
    if (level.SkyboxMaterial)
        GetWorld().Get<Renderer>().SetSky(level.SkyboxMaterial);
}

// ClearChilds empties only the loader's own object, so the other holder is emptied here. The
// source must not lie under either of them, since both are emptied before it is copied.
void LevelManagement::ShowElsewhere(Object& holder, const Object& source) {
    DestroyChildren(GetWorld(), holder);
    Stage(holder, source);
}

// The stage is put back between the two levels: after the old one is gone, and before the copy
// exists, so that nothing the new level does to the camera or counters is undone.
void LevelManagement::Stage(Object& holder, const Object& source) {
    ClearChilds();
    stage_.Reset(GetWorld());
    Object& copy = GetWorld().Instantiate(source, &holder);
    // ShownName reads this name back to build the record keys, so the copy must bear exactly the
    // template's name.
    copy.SetName(source.Name());
}

void LevelManagement::ClearChilds() {
    DestroyChildren(GetWorld(), GetObject());
    // Limbs and pieces that hazards detached to the top of the scene go with their level too, and
    // so do the loose pieces under "RayFireMan" (its two pools stay): the scene's debris list,
    // which owns them all, destroys them at the end of the frame.
    Debris& debris = GetWorld().Get<Debris>();
    // Gathering has to precede Clear, which only deals with what is on the list by then.
    if (const Object* pieces = GetWorld().Find("RayFireMan"))
        debris.Gather(*pieces, IsKeptDebris);
    debris.Clear();
}

// With 10 entries and 12 completed, a drawn entry 3 reads 13, but the same entry chosen from the
// select reads 4.
int LevelManagement::LevelNumber() const {
    const int completed = CompletedCount();
    return completed >= static_cast<int>(Levels.size()) && !chosen_ ? completed + 1 : CurrentLevelIndex + 1;
}

// The entry at the count itself is open: with 10 entries and 4 completed, 5 to 9 are locked.
bool LevelManagement::IsLocked(int levelIndex) const {
    const int completed = CompletedCount();
    return completed < static_cast<int>(Levels.size()) && levelIndex > completed;
}

bool LevelManagement::ShowsFurthest() const {
    const int completed = CompletedCount();
    return completed >= static_cast<int>(Levels.size()) ? !chosen_ : CurrentLevelIndex == completed;
}

void LevelManagement::ChooseLevel(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(Levels.size()) || IsLocked(levelIndex)) {
        Log::Warning("LevelManagement: level ", levelIndex + 1, " is not reached yet; the shown level stays");
        return;
    }
    SelectLevel(levelIndex, false);
    // An entry without a template passes the checks above but is refused by ShowEntry, so the
    // index is compared to see whether the level really changed.
    chosen_ = CurrentLevelIndex == levelIndex;
}

// A level shown under another holder leaves the loader without children, so the name is empty and
// RecordWin keeps nothing for it.
std::string LevelManagement::ShownName() const {
    if (GetObject().ChildCount() == 0)
        return {};
    return GetObject().Child(0).Name();
}

// Stars and chain are kept apart and may stem from different wins: 3 stars with chain 5 stored,
// then a win of 2 stars with chain 8, leaves 3 and 8.
void LevelManagement::RecordWin(int stars, int chain) {
    const std::string name = ShownName();
    if (name.empty())
        return;
    const std::string starsKey = BestStarsKey(name);
    const std::string chainKey = BestChainKey(name);
    const int bestStars = std::max(stars, BestStars(name));
    const int bestChain = std::max(chain, BestChain(name));
    // A win that betters nothing is not saved again, but the key checks let a first win write its
    // records even when both are 0.
    if (bestStars == BestStars(name) && bestChain == BestChain(name) && Prefs::HasKey(starsKey) &&
        Prefs::HasKey(chainKey))
        return;
    Prefs::SetInts({{PREFS_KEY_LEVEL_ID, CompletedCount()},
                    {PREFS_KEY_LAST_INDEX, CurrentLevelIndex},
                    {starsKey, bestStars},
                    {chainKey, bestChain}});
}

// The entry itself stays, so the positions of the others and the stored index keep their meaning.
void LevelManagement::clearListAtIndex(int levelIndex) {
    if (levelIndex >= 0 && levelIndex < static_cast<int>(Levels.size()))
        Levels[static_cast<std::size_t>(levelIndex)].LevelTemplate = {};
}

CF_REGISTER_COMPONENT(LevelManagement)

[[maybe_unused]] static const bool kNextLevelAction =
    ButtonActions::Register("LevelManagement.NextLevel", &LevelManagement::NextLevel);
[[maybe_unused]] static const bool kPrevLevelAction =
    ButtonActions::Register("LevelManagement.PrevLevel", &LevelManagement::PrevLevel);
[[maybe_unused]] static const bool kRestartLevelAction =
    ButtonActions::Register("LevelManagement.RestartLevel", &LevelManagement::RestartLevel);

// Level's field codec derives from this one; it is instantiated here, where the full codec header
// is included.
template struct RecordCodec<Level>;

}  // namespace cf
