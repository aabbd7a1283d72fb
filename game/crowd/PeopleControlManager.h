#pragma once
// The crowd controller of a level, on the object named "PeopleControlManager": keeps the chain of
// member people, starts play at the first press, steers the lowest member with the drag input,
// spreads mass over the members once the chain is released, follows the chain with the camera,
// keeps the score (the member count) and the coins, and runs the win and loss sequences.
//
// Hazards reach the crowd through Crowd (Crowd.h), which holds the state that lives for the whole
// process and acts on the controller set up last; the static operations here forward to it. The
// drag input and the people find their controller by the object name "PeopleControlManager" and
// keep it as a handle.
//
// Member lists: guys, forces, people and guyScripts have one entry per member, in joining order.
// Every field the level template fills in is declared in Describe; those that only this controller
// writes are private.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/crowd/Crowd.h"
#include "game/crowd/Options.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/System.h"
#include "platform/core/Template.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

namespace cf {

class GuyScript;

class PeopleControlManager : public Component {
public:
    // ---- wiring that code building a level by hand (tests, benchmarks, tools) sets ----
    // A level template fills these in; code that builds a level without one sets them before setup,
    // and the benchmarks and the debug overlay tune `force` while playing.
    Ref<GuyScript> playerGuy;  // the player's first person
    std::shared_ptr<Options> gameOptions;
    float force = 0;      // steering strength, replaced from the options asset at setup
    Template hit_effect;  // published for hazards as the crowd's hit effect
    Template winEffect;

    // ---- the crowd's static operations, on the controller set up last (see Crowd.h) ----
    static bool IsInGroup(const GuyScript& guy) { return Crowd::Get().IsInGroup(guy); }
    static int GetScore() { return Crowd::Get().GetScore(); }
    static void RemoveGuy(GuyScript* guy) { Crowd::Get().RemoveGuy(guy); }
    static void AddCoin() { Crowd::Get().AddCoin(); }
    static void Check() { Crowd::Get().Check(); }
    static void Win() { Crowd::Get().Win(); }

    // The crowd controllers active in `world`, counted as they are enabled and disabled, so that the
    // line written every physics step does not search the scene.
    static int ActiveCount(World& world);

    // ---- this chain ----
    // Enters a person into the chain: own look, plus-one effect, the score shown.
    void AddGuy(GuyScript* guy);
    // Kills a person and, when it is a member, takes it out of the chain and runs the loss test.
    void RemoveMan(GuyScript* guy);
    // Starts the win sequence without testing or setting `win` (for scene controls).
    void WinAction();
    void GameOverCheck();
    // Starts play as the first press does: hides the start panel and destroys the start joints.
    void StartPlay();
    // The steering input from -1 to 1; the drag input sets it while a drag lasts.
    void SetHor(float input) { hor = input; }
    float Hor() const { return hor; }
    // Writes `coins` into the coin counter, if there is one.
    void ShowCoins(int coins);

    bool IsMember(const GuyScript& guy) const;
    std::size_t MemberCount() const { return guys.size(); }
    const std::vector<Ref<GuyScript>>& Members() const { return guyScripts; }
    // The members' hips, one per entry of Members().
    const std::vector<Ref<Object>>& Hips() const { return people; }
    int Score() const { return score; }  // the member count, until the level is won
    bool IsGame() const { return isGame; }
    bool Released() const { return !doTrig; }
    bool Lost() const { return loose; }

    static void Describe(TypeBuilder<PeopleControlManager>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    // The chain's state in the debug overlay; its force slider tunes steering while playing, and a
    // button removes the lowest member as a hazard would.
    void OnOverlay() override;

private:
    // ---- member lists ----
    std::vector<Ref<RigidBody>> guys;
    std::vector<Ref<ConstantForce>> forces;
    std::vector<Ref<Object>> people;  // members' hips
    std::vector<Ref<FixedJoint>> hands;
    std::vector<Ref<GuyScript>> guyScripts;

    // ---- tuning from the template, and state ----
    Ref<Object> cameraT;
    Ref<RigidBody> camR;
    Ref<Text> scoreText;
    int score = 0;
    Ref<Object> winPanel;
    Ref<Object> loosePanel;
    bool isGame = false;
    std::vector<Ref<CharacterJoint>> startJoints;
    std::shared_ptr<Material> greenMat;
    std::shared_ptr<Material> redMat;
    float hor = 0;  // steering input, -1 to 1
    float ver = 0;
    Ref<Text> coinsText;
    Template plusTemplate;
    float drag = 10;
    int mainIndex = 0;
    float camSpeed = 0;
    bool loose = false;
    Ref<Object> pool;
    float theMinY = 0;
    std::vector<Ref<Animator>> judges;
    float othersSense = 1;
    bool doTrig = true;
    float startMass = 12.5f;
    Ref<Object> cameraLook;
    float speed = 0.5f;
    float rotSpeed = 0.5f;
    Ref<Text> bigScoreText;
    Ref<Text> bigMoneyText;
    Ref<Object> startPanel;
    int ab = 0;
    float cameraSpeed = 10;
    int someIndex = 0;

    struct Census : System {
        explicit Census(World&) {}
        SystemPlace Order() const override { return SystemPlace::AtEnd(); }
        int active = 0;
    };

    bool FindSceneObjects();
    // Whether this frame's press starts play: not one that began on a button (the click on the win
    // panel that showed this level), before the level was shown, or while the game is paused.
    bool PressStartsPlay() const;
    void RegisterMember(GuyScript& guy);
    void ShowScore();
    // Sets someIndex to the member whose hips are lowest; returns their height (100000 when none).
    float FindLowestMember();
    void CameraStep();
    void FollowChain(Object& camera, float height);
    void CloseCamera(Object& camera);
    void Release();
    void SpreadMass();
    void Steer();
    Routine JointsCheck();
    Routine WinCor();
    Routine JudgeCor();
    Routine LooseAction();

    std::uint64_t shownFrame_ = 0;  // the frame in which the level was shown
};

}  // namespace cf
