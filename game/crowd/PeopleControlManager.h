#pragma once
// The crowd controller of a level, on the object named "PeopleControlManager": keeps the chain of
// member people, starts play at the first press, steers the lowest member with the drag input,
// spreads mass over the members once the chain is released, follows the chain with the camera,
// keeps the score (the member count) and the coins, and runs the win and loss sequences.
//
// Hazards reach the crowd through the static operations and fields; they act on `instance`, the
// controller set up last. Statics live for the whole process: `camChase`, once cleared by a
// release, stays cleared for every later level.
//
// Member lists: guys, forces, people and guyScripts have one entry per member, in joining order.

#include <array>
#include <memory>
#include <vector>

#include "game/crowd/Options.h"
#include "platform/anim/Animator.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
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
    // ---- member lists ----
    std::vector<Ref<RigidBody>> guys;
    std::vector<Ref<ConstantForce>> forces;
    std::vector<Ref<Object>> people;  // members' hips
    std::vector<Ref<FixedJoint>> hands;
    std::vector<Ref<GuyScript>> guyScripts;

    // ---- wiring and tuning ----
    Ref<Object> cameraT;
    Ref<RigidBody> camR;
    float force = 0;  // steering strength
    Template hit_effect;
    Ref<Text> scoreText;
    int score = 0;
    Template winEffect;
    Ref<Object> winPanel;
    Ref<Object> loosePanel;
    bool isGame = false;
    std::vector<Ref<CharacterJoint>> startJoints;
    std::shared_ptr<Material> greenMat;
    std::shared_ptr<Material> redMat;
    float hor = 0;  // steering input, -1 to 1, written by the drag input
    float ver = 0;
    Ref<Text> coinsText;
    Template plusTemplate;
    std::shared_ptr<Options> gameOptions;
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
    Ref<GuyScript> playerGuy;

    // ---- process-wide state ----
    inline static Ref<PeopleControlManager> instance;
    inline static Template hitEffect;
    inline static int coins = 0;
    inline static bool win = false;
    inline static bool camChase = true;

    // ---- the crowd's interface for hazards ----
    static bool IsInGroup(const GuyScript& guy);
    static int GetScore();
    static void RemoveGuy(GuyScript* guy);
    static void AddCoin();
    static void Check();
    static void Win();

    // The crowd controllers active in `world`, counted as they are enabled and disabled, so that the
    // line written every physics step does not search the scene.
    static int ActiveCount(World& world) { return world.Get<Census>().active; }

    void AddGuy(GuyScript* guy);
    void RemoveMan(GuyScript* guy);
    // Starts the win sequence without testing or setting `win` (for scene controls).
    void WinAction();
    void GameOverCheck();

    static void Describe(TypeBuilder<PeopleControlManager>& t);

protected:
    void OnCreate() override;
    void OnEnable() override { ++GetWorld().Get<Census>().active; }
    void OnDisable() override { --GetWorld().Get<Census>().active; }
    void OnFrame() override;
    void OnPhysicsStep() override;
    // The chain's state in the debug overlay; its force slider tunes steering while playing, and a
    // button removes the lowest member as a hazard would.
    void OnOverlay() override;

private:
    struct Census : System {
        explicit Census(World&) {}
        SystemOrder Order() const override { return SystemOrder::PeopleCensus; }
        int active = 0;
    };

    bool FindSceneObjects();
    void RegisterMember(GuyScript& guy);
    void StartPlay();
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
};

}  // namespace cf
