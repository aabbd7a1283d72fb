/*
 * Keeps a running score: points raised on the hub reach AddScore, which adds them and rewrites the
 * label. The sum is kept even without a label, and negative points lower it.
 */
#include "kit/panels/ScoreManager.h"

#include <string>

#include "kit/hub/Observer.h"
#include "platform/core/Registry.h"

namespace cf {

void ScoreManager::Describe(TypeBuilder<ScoreManager>& t) {
    t.Field("scoreText", &ScoreManager::scoreText);
}

void ScoreManager::SubscribeToNecessaryEvets() {
    if (Observer* hub = Observer::Instance())
        hub->OnAddingScore.Add(*this, &ScoreManager::AddScore);
}

void ScoreManager::AddScore(int value) {
    score = score + value;
    UpdateScore();
}

void ScoreManager::UpdateScore() {
    if (Text* label = scoreText.Get())
        label->text = std::to_string(score);
}

CF_REGISTER_COMPONENT(ScoreManager)

}  // namespace cf
