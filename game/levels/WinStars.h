#pragma once
// The stars of a win, on the win panel: when the panel shows, the stars the win earned
// (LevelStars.h) fill in one after another, each with the "star" sound, beside the chain and coins;
// the level's best stars and best chain are kept (LevelManagement::RecordWin) and shown; and the
// panel offers the next level when the level won was the furthest reached, or else to play it again
// or to choose another, so that only new levels count as completed.
//
//   {"type": "WinStars", "stars": ["Stars/One", "Stars/Two", "Stars/Three"], "bestText": "Best",
//    "nextButton": "Button", "againButton": "Again", "chooseButton": "Choose"}

#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace cf {

class WinStars : public Component {
public:
    std::vector<Ref<Text>> stars;  // one text per star, in filling order
    Ref<Text> bestText;
    Ref<Object> nextButton;
    Ref<Object> againButton;
    Ref<Object> chooseButton;
    Color litColor{1, 0.82f, 0.2f, 1};
    Color unlitColor{1, 1, 1, 0.25f};

    // The stars of the win shown (set as the panel shows).
    int Earned() const { return earned_; }

    static void Describe(TypeBuilder<WinStars>& t);

protected:
    void OnEnable() override;

private:
    Routine FillStars();

    int earned_ = 0;
};

}  // namespace cf
