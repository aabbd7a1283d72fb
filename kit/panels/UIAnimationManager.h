#pragma once
// Slides the main menu, win and lose panels of a UIManager on the hub's events, plays the confetti
// effect on a win, and forwards praise-text requests to the praise text, adding fireworks for Insane.
//
// Slides tween the panel's anchored position along one axis from where it is, with the tweens'
// default easing; nothing cancels an earlier slide:
//   main menu in: y to 0 in 0.8 s (OnLoadMainMenu)   main menu out: y to 4000 in 2 s (OnStartGame)
//   win panel in: y to 0 in 0.8 s (OnWinLevel)       lose panel in: x to 0 in 0.8 s (OnLoseLevel)
// An effect plays by switching its object on after a delay and off again after its play time.

#include "kit/panels/ReferenceHolder.h"
#include "kit/panels/StimulationText.h"
#include "kit/panels/UIManager.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class UIAnimationManager : public Component {
public:
    Ref<UIManager> uiManager;
    Ref<ReferenceHolder> referenceHolder;

    // Copies the effect objects from the reference holder and finds the praise text on its object.
    void CacheVFX();
    void ShowMainMenu();
    void CloseMainMenu();
    void ShowWinPanel();
    void SlideLosePanel();
    // The praise text shows `type`; Insane also plays the fireworks (even when the text drops it).
    void ShowStimulationText(StimulType type);
    // Waits `delay` seconds, switches the effect's object on, waits `playTime`, switches it off.
    Routine PlayUIVFX(Ref<Object> effect, float delay, float playTime);

    static void Describe(TypeBuilder<UIAnimationManager>& t);

protected:
    // Each activation subscribes again; the handlers go with this component.
    void OnEnable() override { SubscribeToNecessaryEvets(); }
    void OnStart() override { CacheVFX(); }

private:
    void SubscribeToNecessaryEvets();
    // Tweens the anchored position of `panel` on `axis` to `target` over `duration`.
    void Slide(const Ref<Object>& panel, TweenAxis axis, float target, float duration);

    Ref<Object> confettiVFX;
    Ref<Object> fireworkVFX;
    Ref<StimulationText> stimulText;
};

}  // namespace cf
