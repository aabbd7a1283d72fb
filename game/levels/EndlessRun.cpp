/*
 * Plays a chain of generated levels by keeping one level ahead of the player. A request goes to
 * the source with a seed and a difficulty, the frame update polls for the answer, and a finished
 * level waits in `ready_` until the player moves on; taking it out starts the next request. Seed
 * and difficulty travel with the level from requested to ready to shown, so the accessors describe
 * the level on screen while another is being made. The crowd's win and loss panels are redirected
 * for the length of a run, and Stop must put them back.
 */
#include "game/levels/EndlessRun.h"

#include <algorithm>
#include <chrono>

#include "game/crowd/CanvasScr.h"
#include "game/levels/EndlessSource.h"
#include "game/levels/LevelManagement.h"
#include "game/levels/LevelStars.h"
#include "game/levels/PauseMenu.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefs.h"
#include "platform/ui/ButtonActions.h"

namespace cf {
namespace {

constexpr std::uint64_t kFirstSeedRange = 1000000;  // a run's first seed lies in [1, this)

// A run's first seed comes from the clock, not from the game's random source, so that the
// catalogue's own random draws stay as they would be without the run.
std::uint64_t FirstSeed() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The remainder lies in 0 to 999998, and adding 1 keeps the seed off 0: 2000000 ticks leave 2
    // and give seed 3.
    return 1 + static_cast<std::uint64_t>(ticks) % (kFirstSeedRange - 1);
}

// Accepts an empty reference, so panels and buttons left unset in the scene are simply skipped.
void Show(const Ref<Object>& object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

CanvasScr* CanvasOf(World& world) {
    Object* canvas = world.Find("Canvas");
    return canvas ? canvas->GetComponent<CanvasScr>() : nullptr;
}

Ref<EndlessRun>& PlayingRun() {
    static Ref<EndlessRun> run;
    return run;
}

}  // namespace

void EndlessRun::Describe(TypeBuilder<EndlessRun>& t) {
    t.Field("levels", &EndlessRun::levels)
        .Field("panel", &EndlessRun::panel)
        .Field("title", &EndlessRun::title)
        .Field("info", &EndlessRun::info)
        .Field("nextButton", &EndlessRun::nextButton)
        .Field("againButton", &EndlessRun::againButton)
        .Field("preparingPanel", &EndlessRun::preparingPanel);
}

EndlessRun* EndlessRun::Playing() {
    EndlessRun* run = PlayingRun().Get();
    // Stop leaves the reference in place, so being registered is not enough; the run must also be
    // active.
    return run && run->active_ ? run : nullptr;
}

int EndlessRun::BestDepth() {
    return Prefs::GetInt(kBestDepthKey, 0);
}

void EndlessRun::Start() {
    if (PauseMenu* menu = GetWorld().FindComponent<PauseMenu>())
        menu->Resume();
    LevelManagement* loader = LevelManagement::Default();
    if (!EndlessSource::Installed() || !loader) {
        Log::Warning("EndlessRun: no level source to make levels with; endless mode is not available here");
        return;
    }
    // Only a fresh run swaps. Swapping again during a run would save the endless panel as the
    // crowd's own, and Stop could no longer restore the real ones.
    if (!active_)
        SwapPanels(true);
    active_ = true;
    PlayingRun() = this;
    // The catalogue's level has to be put away before the next frame update, which ends the run
    // when it finds a child under `levels`.
    loader->ClearChilds();
    // Next raises the depth to 1, matching the depth already queued for the first request.
    depth_ = 0;
    queuedDepth_ = 1;
    stepDowns_ = skipsInRow_ = 0;
    nextSeed_ = FirstSeed();
    ready_.clear();
    shown_.clear();
    requested_ = false;
    Log::Info("Endless: a run from seed ", nextSeed_);
    RequestNext();
    Next();
}

void EndlessRun::Next() {
    if (!active_)
        return;
    ++depth_;
    if (ready_.empty()) {
        waiting_ = true;
        endShown_ = false;
        Show(panel, false);
        Show(preparingPanel, true);
        if (CanvasScr* canvas = CanvasOf(GetWorld()))
            Show(canvas->startPanel, false);
        return;
    }
    TakeReady();
}

void EndlessRun::TakeReady() {
    waiting_ = false;
    // Copied out because `ready_` must be emptied before RequestNext, which refuses to ask while a
    // level is waiting.
    const std::string level = ready_;
    shownSeed_ = readySeed_;
    shownDifficulty_ = readyDifficulty_;
    ready_.clear();
    ShowLevel(level);
    // Set before the request, which derives its difficulty from it.
    queuedDepth_ = depth_ + 1;
    RequestNext();
}

void EndlessRun::Retry() {
    // Depth, seed and the level being made are untouched; only the same file is shown again.
    if (active_ && !shown_.empty())
        ShowLevel(shown_);
}

void EndlessRun::ShowLevel(const std::string& level) {
    Loaded<Template> loaded = Assets::LoadTemplate(level);
    LevelManagement* loader = LevelManagement::Default();
    if (!loaded || !loader) {
        Log::Error("Endless: cannot show ", level, ": ", loaded ? "no level loader" : loaded.error);
        return;
    }
    level_ = loaded.value;
    shown_ = level;
    // Lets the end of this showing be reported anew, which a retry needs as much as a new level.
    endShown_ = false;
    Show(panel, false);
    Show(preparingPanel, false);
    if (CanvasScr* canvas = CanvasOf(GetWorld()))
        Show(canvas->startPanel, true);
    loader->ShowElsewhere(GetObject(), *level_.Get());
    Log::Info("Endless: depth ", depth_, ", seed ", shownSeed_, ", difficulty ", shownDifficulty_);
}

void EndlessRun::RequestNext() {
    EndlessSource* source = EndlessSource::Installed();
    // At most one level is on order or in store at a time.
    if (!source || requested_ || !ready_.empty())
        return;
    requestedSeed_ = nextSeed_++;
    // The cap applies before the step-downs: depth 12 with 3 step-downs asks for 10 - 3 = 7, while
    // depth 2 with 4 is raised from -2 to 1.
    requestedDifficulty_ = std::max(1, std::min(queuedDepth_, kMaxDifficulty) - stepDowns_);
    requested_ = true;
    source->Request(requestedSeed_, requestedDifficulty_);
}

void EndlessRun::OnFrame() {
    if (!active_)
        return;
    if (levels && levels->ChildCount() > 0) {  // a catalogue level is shown again: the run is over
        Stop();
        return;
    }
    if (EndlessSource* source = EndlessSource::Installed(); source && requested_) {
        std::string level;
        switch (source->Poll(level)) {
            case EndlessSource::State::Ready:
                requested_ = false;
                skipsInRow_ = 0;
                ready_ = level;
                readySeed_ = requestedSeed_;
                readyDifficulty_ = requestedDifficulty_;
                break;
            case EndlessSource::State::Skipped:
                requested_ = false;
                Log::Info("Endless: seed ", requestedSeed_, " at difficulty ", requestedDifficulty_,
                          " was not proven (the bot found no win within its budget, or the level acts before the "
                          "first press); skipped for the next seed");
                // A fifth skip in a row at difficulty 6 makes the next request ask for 5. The
                // lowering lasts for the rest of the run; at difficulty 1 the count just goes on.
                if (++skipsInRow_ >= kSkipsBeforeStepDown && requestedDifficulty_ > 1) {
                    skipsInRow_ = 0;
                    ++stepDowns_;
                    Log::Info("Endless: ", kSkipsBeforeStepDown,
                              " skips in a row; the difficulty steps down to ", requestedDifficulty_ - 1);
                }
                // The queued depth has not changed, so this asks for the same depth with the
                // following seed.
                RequestNext();
                break;
            case EndlessSource::State::Failed:
                requested_ = false;
                Log::Error("Endless: the next level could not be made; the run ends");
                // Stopping first gives the crowd its own panels back before a catalogue level is
                // selected.
                Stop();
                // The index is clamped into the list: 12 with 10 levels selects the one at 9.
                if (LevelManagement* loader = LevelManagement::Default(); loader && !loader->Levels.empty())
                    loader->SelLevelParams(loader->Levels[static_cast<std::size_t>(std::clamp(
                        loader->CurrentLevelIndex, 0, static_cast<int>(loader->Levels.size()) - 1))]);
                return;
            default:
                break;
        }
    }
    // Checked after the poll, so a level that arrives while the player waits is shown in the same
    // frame.
    if (waiting_ && !ready_.empty())
        TakeReady();
    // The crowd controller opening the shared panel is the signal that the level ended; the flag
    // keeps the result from being written again every frame.
    if (!endShown_ && panel && panel->ActiveSelf())
        ShowEnd();
}

void EndlessRun::ShowEnd() {
    endShown_ = true;
    const bool won = LevelStars::Current(GetWorld()) > 0;
    // Saved before the text is built, so depth 7 over a best of 5 reads "Depth 7 - best 7".
    if (won && depth_ > BestDepth())
        Prefs::SetInt(kBestDepthKey, depth_);
    const LevelEnd end = LevelEnd::Now();
    // Three outcomes: stars earned, a win that earned none, and a loss. Only the first offers the
    // next level.
    if (title)
        title->text = won ? "Level complete!" : end.won ? "No one reached the end" : "Everyone is gone";
    if (info)
        info->text = "Depth " + std::to_string(depth_) + " - best " + std::to_string(BestDepth());
    Show(nextButton, won);
    Show(againButton, !won);
}

void EndlessRun::Stop() {
    if (!active_)
        return;
    active_ = false;
    waiting_ = false;
    if (EndlessSource* source = EndlessSource::Installed())
        source->Cancel();
    requested_ = false;
    ready_.clear();
    shown_.clear();
    Show(panel, false);
    Show(preparingPanel, false);
    SwapPanels(false);
    Object& holder = GetObject();
    // Counting down keeps the remaining indices valid even if the child list shrinks during the
    // loop.
    for (std::size_t i = holder.ChildCount(); i-- > 0;) GetWorld().Destroy(holder.Child(i));
    Log::Info("Endless: the run ends at depth ", depth_);
}

void EndlessRun::SwapPanels(bool endless) {
    CanvasScr* canvas = CanvasOf(GetWorld());
    if (!canvas)
        return;
    if (endless) {
        winPanel_ = canvas->winPanel;
        losePanel_ = canvas->loosePanel;
        Show(canvas->winPanel, false);
        Show(canvas->loosePanel, false);
        // Both outcomes now open the same panel, so ShowEnd has to tell a win from a loss by
        // itself.
        canvas->winPanel = panel;
        canvas->loosePanel = panel;
    } else {
        canvas->winPanel = winPanel_;
        canvas->loosePanel = losePanel_;
    }
}

void EndlessRun::OnDestroy() {
    if (active_ && EndlessSource::Installed())
        EndlessSource::Installed()->Cancel();
    // Cleared only if it still points here, since another run may have taken the slot.
    if (PlayingRun().Get() == this)
        PlayingRun() = nullptr;
}

CF_REGISTER_COMPONENT(EndlessRun)

[[maybe_unused]] static const bool kEndlessActions =
    ButtonActions::Register("EndlessRun.Start", &EndlessRun::Start) &&
    ButtonActions::Register("EndlessRun.Next", &EndlessRun::Next) &&
    ButtonActions::Register("EndlessRun.Retry", &EndlessRun::Retry);

}  // namespace cf
