/*
 * Puts the view-layer components into one World so that a test can drive them by frames and key
 * presses and read back what is on screen. The constructor builds the objects bottom up, hands
 * each component its references through a setup callback, and runs one frame so that start-up work
 * is done before the test body begins. Frames and Keys then move time forward through Frame, while
 * Anchored and ShownPanels read panels by name under the canvas. The raw pointers and references
 * point at objects owned by the world member, so they are valid only while the scene exists.
 */
#pragma once
// A small template-layer scene built in code: a hub, the four panels of a UIManager, a reference
// holder with two effect objects (off) and a praise text (label, animator with the states "GoodPop",
// "PerfectPop" and "InsanePop"), and a UIAnimationManager wired to them. Frames are 0.1 s long.

#include <memory>
#include <string>
#include <vector>

#include "kit/hub/Observer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "kit/panels/ReferenceHolder.h"
#include "kit/panels/StimulationText.h"
#include "kit/panels/UIAnimationManager.h"
#include "kit/panels/UIManager.h"

namespace cf::test {

class TemplateScene {
public:
    static constexpr float kFrame = 0.1f;

    TemplateScene() {
        canvas.AddComponent<Canvas>();
        ui = &world.CreateObject("UI").AddComponentWith<UIManager>([&](UIManager& m) {
            m.mainMenuPanel = &Panel("MainMenu", {0, -2000});
            m.losePanel = &Panel("Lose", {-1200, 0});
            m.winPanel = &Panel("Win", {0, -2000});
            m.gameplayPanel = &Panel("Gameplay", {0, 0});
        });
        confetti.SetActive(false);
        fireworks.SetActive(false);
        // The reference holder is given this outer object, while the text, the animator and the
        // StimulationText sit on its child. Code that starts from stimulText therefore has to look
        // one level down to reach them.
        Object& praise = world.CreateObject("Praise", &canvas);
        Object& label = world.CreateObject("Label", &praise);
        label.AddComponent<RectTransform>();
        praiseLabel = &label.AddComponent<Text>();
        animator = &label.AddComponentWith<Animator>([](Animator& a) { a.controller = Controller(); });
        praiseText = &label.AddComponentWith<StimulationText>([](StimulationText& t) {
            t.animations.GoodAnimStateClip = Clip("GoodPop");
            t.animations.PerfectAnimStateClip = Clip("PerfectPop");
            t.animations.InsaneAnimStateClip = Clip("InsanePop");
        });
        holder = &world.CreateObject("Holder").AddComponentWith<ReferenceHolder>([&](ReferenceHolder& r) {
            r.confettiVFX = &confetti;
            r.fireworkVFX = &fireworks;
            r.stimulText = &praise;
        });
        // Comes last because the callback copies ui and holder, which are still null until the
        // steps above have run.
        animations = &world.CreateObject("Animations")
                          .AddComponentWith<UIAnimationManager>([&](UIAnimationManager& a) {
                              a.uiManager = ui;
                              a.referenceHolder = holder;
                          });
        Frame();  // starts: panels cached, effects found
    }

    void Frame() { world.Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The keys go down together in one frame and come up before the next.
    void Keys(const std::vector<const char*>& keys) {
        // Every key goes down before the single frame, so a combination is seen as held together.
        // Feeding the releases after the frame lets a later call press the same key afresh.
        for (const char* key : keys) world.Get<Input>().Feed({InputEvent::Kind::KeyDown, {}, key});
        Frame();
        for (const char* key : keys) world.Get<Input>().Feed({InputEvent::Kind::KeyUp, {}, key});
    }
    Observer& Hub() { return hub; }
    // The name must belong to an existing panel, because the result of Find is dereferenced
    // unchecked.
    Vec2 Anchored(const char* panel) const {
        return canvas.Find(panel)->GetComponent<RectTransform>()->anchoredPosition;
    }
    // The panels shown, in the order main menu, lose, win, gameplay.
    std::string ShownPanels() const {
        // Joins the active names with single spaces: with Lose and Win on it gives "Lose Win", and
        // with no panel on an empty string.
        std::string shown;
        for (const char* name : {"MainMenu", "Lose", "Win", "Gameplay"}) {
            Object* panel = canvas.Find(name);
            if (panel && panel->ActiveSelf())
                shown += shown.empty() ? name : std::string(" ") + name;
        }
        return shown;
    }

    // Must stay the first member: the references below are created from it by their initializers,
    // before the constructor body runs, and it is destroyed after them.
    World world;
    Observer& hub = world.CreateObject("Hub").AddComponent<Observer>();
    Object& canvas = world.CreateObject("Canvas");
    Object& confetti = world.CreateObject("Confetti");
    Object& fireworks = world.CreateObject("Fireworks");
    UIManager* ui = nullptr;
    ReferenceHolder* holder = nullptr;
    UIAnimationManager* animations = nullptr;
    Text* praiseLabel = nullptr;
    Animator* animator = nullptr;
    StimulationText* praiseText = nullptr;

private:
    Object& Panel(const char* name, Vec2 anchored) {
        Object& panel = world.CreateObject(name, &canvas);
        panel.AddComponent<RectTransform>().anchoredPosition = anchored;
        return panel;
    }
    // Each call makes a new clip, so the "GoodPop" clip in StimulationText and the one in the
    // controller are different objects that agree only in name and length.
    static std::shared_ptr<AnimationClip> Clip(const char* name) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        clip->length = 1;
        return clip;
    }
    static std::shared_ptr<AnimatorController> Controller() {
        auto controller = std::make_shared<AnimatorController>();
        for (const char* name : {"Idle", "GoodPop", "PerfectPop", "InsanePop"}) {
            AnimatorState state;
            state.name = name;
            state.clip = Clip(name);
            controller->states.push_back(state);
        }
        return controller;
    }
};

}  // namespace cf::test
