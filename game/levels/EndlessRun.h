#pragma once
// Endless mode: generated levels one after another, each proven winnable before it is shown, on an
// object of the game scene that holds the level played:
//
//   {"name": "Endless", "components": [{"type": "EndlessRun", "levels": "Levels",
//     "panel": "Canvas/EndlessPanel", "title": "Canvas/EndlessPanel/Title",
//     "info": "Canvas/EndlessPanel/Info", "nextButton": "Canvas/EndlessPanel/Next",
//     "againButton": "Canvas/EndlessPanel/Again", "preparingPanel": "Canvas/PreparingPanel"}]}
//
// "EndlessRun.Start" (the start panel's and the level select's "Endless") begins a run at depth 1
// from a seed taken from the clock (the game's random source is left to the catalogue's draws); level N of the run has difficulty N (10 past the tenth),
// less one for every five seeds in a row that were skipped because they were not proven (the log
// names each). The levels come from the installed EndlessSource: while one is
// played the next is made and proven; when the player wants it before it is ready, the preparing
// panel shows until it is.
//
// During a run the panels the crowd controller shows at a win and a loss are the endless panel:
// "Level complete!" with "Next level" after a win with members in the chain (the depth reached is
// kept as the best in the preference store under kBestDepthKey when it beats it), "Everyone is gone"
// (or, for a win on an empty chain, "No one reached the end") with "Try again" otherwise. The run shows its levels on the catalogue's stage but never calls the
// catalogue's selection operations nor writes its keys: the catalogue's level is put away while
// the run plays, and a catalogue level shown again (from the level select) ends the run.

#include <cstdint>
#include <string>

#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace cf {

class EndlessRun : public Component {
public:
    static constexpr const char* kBestDepthKey = "EndlessBestDepth";
    static constexpr int kSkipsBeforeStepDown = 5;
    static constexpr int kMaxDifficulty = 10;

    Ref<Object> levels;  // the catalogue's level holder
    Ref<Object> panel;
    Ref<Text> title;
    Ref<Text> info;
    Ref<Object> nextButton;
    Ref<Object> againButton;
    Ref<Object> preparingPanel;

    // The run in the scene, if one is playing (nullptr otherwise).
    static EndlessRun* Playing();
    static int BestDepth();

    bool Active() const { return active_; }
    int Depth() const { return depth_; }
    std::uint64_t Seed() const { return shownSeed_; }
    int Difficulty() const { return shownDifficulty_; }
    bool Preparing() const { return waiting_; }
    // Levels skipped in a row, and how many times the difficulty stepped down for them.
    int SkipsInRow() const { return skipsInRow_; }
    int StepDowns() const { return stepDowns_; }

    void Start();
    // Goes one level deeper: shows it when it is ready, else the preparing panel until it is.
    void Next();
    // Shows the level played again from its start.
    void Retry();
    // Ends the run (the catalogue's level is not shown again here: what ends the run shows one).
    void Stop();

    static void Describe(TypeBuilder<EndlessRun>& t);

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void RequestNext();
    void TakeReady();
    void ShowLevel(const std::string& level);
    void ShowEnd();
    void SwapPanels(bool endless);

    bool active_ = false;
    bool waiting_ = false;   // the player wants the next level, which is not ready yet
    bool endShown_ = false;  // the endless panel shows the end of the level played
    int depth_ = 0;          // of the level played, or waited for
    int queuedDepth_ = 0;    // the depth the level being made is for
    int stepDowns_ = 0;
    int skipsInRow_ = 0;
    std::uint64_t nextSeed_ = 0;       // the seed to ask for next
    std::uint64_t requestedSeed_ = 0;  // the seed being made, for the level after the one played
    int requestedDifficulty_ = 0;
    bool requested_ = false;
    std::string ready_;  // the proven next level's file, once it is ready
    std::string shown_;  // the file of the level played
    std::uint64_t readySeed_ = 0, shownSeed_ = 0;
    int readyDifficulty_ = 0, shownDifficulty_ = 0;
    Template level_;                    // the level played, kept loaded
    Ref<Object> winPanel_, losePanel_;  // the crowd controller's own panels, while a run swaps them
};

}  // namespace cf
