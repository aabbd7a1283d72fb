#pragma once
// Adds the points announced on the hub (OnAddingScore) to a counter and shows it in a label. Each
// activation subscribes again, so a component made inactive and active again adds every later
// announcement twice; when it is destroyed, all its handlers go. The label keeps its authored text
// until the first addition.

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace cf {

class ScoreManager : public Component {
public:
    Ref<Text> scoreText;

    int Score() const { return score; }
    void AddScore(int value);
    // Writes the score into the label.
    void UpdateScore();

    static void Describe(TypeBuilder<ScoreManager>& t);

protected:
    void OnEnable() override { SubscribeToNecessaryEvets(); }

private:
    void SubscribeToNecessaryEvets();

    int score = 0;
};

}  // namespace cf
