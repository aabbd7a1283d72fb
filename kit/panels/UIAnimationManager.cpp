/*
 * Answers hub events with panel slides and timed effects. Activation subscribes the handlers, and
 * the start step caches the effect objects and the praise text from the reference holder. Slides
 * go to the world's tweens, while effects run as routines that wait between switching an object on
 * and off.
 */
#include "kit/panels/UIAnimationManager.h"

#include "kit/hub/Observer.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void UIAnimationManager::Describe(TypeBuilder<UIAnimationManager>& t) {
    t.Field("uiManager", &UIAnimationManager::uiManager)
        .Field("referenceHolder", &UIAnimationManager::referenceHolder);
}

void UIAnimationManager::SubscribeToNecessaryEvets() {
    Observer* hub = Observer::Instance();
    if (!hub)
        return;
    hub->OnLoadMainMenu.Add(*this, &UIAnimationManager::ShowMainMenu);
    hub->OnStartGame.Add(*this, &UIAnimationManager::CloseMainMenu);
    hub->OnWinLevel.Add(*this, &UIAnimationManager::ShowWinPanel);
    // A second handler on the same event, run after the panel slide has been started. No delay is
    // given, and the confetti is switched off 2.5 seconds after it goes on.
    hub->OnWinLevel.Add(*this, [this] { StartRoutine(PlayUIVFX(confettiVFX, 0, 2.5f)); });
    hub->OnLoseLevel.Add(*this, &UIAnimationManager::SlideLosePanel);
    hub->OnGetStimulationText.Add(*this, &UIAnimationManager::ShowStimulationText);
}

// Until this has run the cached references are empty, so an effect routine waits but switches
// nothing and praise requests reach no text.
void UIAnimationManager::CacheVFX() {
    ReferenceHolder* holder = referenceHolder.Get();
    if (!holder)
        return;
    confettiVFX = holder->confettiVFX;
    fireworkVFX = holder->fireworkVFX;
    Object* textObject = holder->stimulText.Get();
    stimulText = textObject ? textObject->GetComponentInChildren<StimulationText>(true) : nullptr;
}

// A missing panel, or one without a RectTransform, is skipped and starts no tween.
void UIAnimationManager::Slide(const Ref<Object>& panel, TweenAxis axis, float target, float duration) {
    Object* object = panel.Get();
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (rect)
        GetWorld().Get<Tweens>().MoveAnchored(*rect, axis, target, duration);
}

void UIAnimationManager::ShowMainMenu() {
    if (UIManager* ui = uiManager.Get())
        Slide(ui->mainMenuPanel, TweenAxis::Y, 0, 0.8f);
}

void UIAnimationManager::CloseMainMenu() {
    if (UIManager* ui = uiManager.Get())
        Slide(ui->mainMenuPanel, TweenAxis::Y, 4000, 2);
}

void UIAnimationManager::ShowWinPanel() {
    if (UIManager* ui = uiManager.Get())
        Slide(ui->winPanel, TweenAxis::Y, 0, 0.8f);
}

void UIAnimationManager::SlideLosePanel() {
    if (UIManager* ui = uiManager.Get())
        Slide(ui->losePanel, TweenAxis::X, 0, 0.8f);
}

void UIAnimationManager::ShowStimulationText(StimulType type) {
    if (StimulationText* text = stimulText.Get())
        text->SetTextAndPlay(type);
    if (type == StimulType::Insane)
        StartRoutine(PlayUIVFX(fireworkVFX, 0.5f, 0.8f));
}

// The reference is taken by value, so the routine has its own copy across the waits. It is
// resolved again after each wait because the object may be gone by then. For Insane the fireworks
// go on at 0.5 s and off at about 1.3 s.
Routine UIAnimationManager::PlayUIVFX(Ref<Object> effect, float delay, float playTime) {
    co_await WaitSeconds(delay);
    if (Object* object = effect.Get())
        object->SetActive(true);
    co_await WaitSeconds(playTime);
    if (Object* object = effect.Get())
        object->SetActive(false);
}

CF_REGISTER_COMPONENT(UIAnimationManager)

}  // namespace cf
