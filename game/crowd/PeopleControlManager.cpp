/*
 * Runs one chain of people from the first press to a win or a loss. Setup finds the scene objects,
 * adopts the crowd state and registers the first person; joins and removals then edit four member
 * lists that share one index. Each frame counts the score, finds the lowest member and moves the
 * camera, and each physics step uses that member's index to spread mass and steer. When the lowest
 * member sinks to the camera stop, the chain is released once and the camera glides to its closing
 * pose. Win and loss play out as routines that wait between their steps.
 */
#include "game/crowd/PeopleControlManager.h"

#include <algorithm>
#include <string>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/Referencer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/run/HeadlessReport.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Overlay.h"

namespace cf {

namespace {

// Serves both as the start value of the search for the lowest hips and as its answer for none
// found, so real heights must stay below it.
constexpr float kNoMember = 100000;

void SetText(const Ref<Text>& text, int value) {
    if (text)
        text->text = std::to_string(value);
}

void Show(const Ref<Object>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

// The force and drag filled in here last only in a level without gameOptions, because OnCreate
// overwrites both from that asset.
void PeopleControlManager::Describe(TypeBuilder<PeopleControlManager>& t) {
    t.Field("force", &PeopleControlManager::force, {0, 5000})
        .Field("hit_effect", &PeopleControlManager::hit_effect)
        .Field("winEffect", &PeopleControlManager::winEffect)
        .Field("startJoints", &PeopleControlManager::startJoints)
        .Field("greenMat", &PeopleControlManager::greenMat)
        .Field("redMat", &PeopleControlManager::redMat)
        .Field("hor", &PeopleControlManager::hor, {-1, 1})
        .Field("ver", &PeopleControlManager::ver, {-1, 1})
        .Field("plusTemplate", &PeopleControlManager::plusTemplate)
        .Field("gameOptions", &PeopleControlManager::gameOptions)
        .Field("drag", &PeopleControlManager::drag, {0, 1e3})
        .Field("speed", &PeopleControlManager::speed, {0, 100})
        .Field("rotSpeed", &PeopleControlManager::rotSpeed, {0, 100})
        .Field("playerGuy", &PeopleControlManager::playerGuy);
}

// ---- the chain as the crowd interface reads it ----

bool PeopleControlManager::IsMember(const GuyScript& guy) const {
    // Compares addresses in guyScripts, whereas RemoveMan looks a person up by its body in guys;
    // the two agree because the lists are edited together.
    return std::any_of(guyScripts.begin(), guyScripts.end(),
                       [&](const Ref<GuyScript>& m) { return m.Get() == &guy; });
}

void PeopleControlManager::ShowCoins(int coins) {
    SetText(coinsText, coins);
}

void PeopleControlManager::WinAction() {
    StartRoutine(WinCor());
}

// ---- setup ----

int PeopleControlManager::ActiveCount(World& world) {
    return world.Get<Census>().active;
}

// Needs the matching decrement in OnDisable, or ActiveCount drifts from the number of enabled
// controllers.
void PeopleControlManager::OnEnable() {
    ++GetWorld().Get<Census>().active;
}

void PeopleControlManager::OnDisable() {
    --GetWorld().Get<Census>().active;
}

void PeopleControlManager::OnCreate() {
    // PressStartsPlay accepts only later frames: a level shown in frame 120 can start play from
    // frame 121.
    shownFrame_ = GetWorld().FrameCount();
    // A failed setup returns before Adopt, so the crowd state is not handed to a controller that
    // lacks its scene objects.
    if (!FindSceneObjects()) {
        SetEnabled(false);
        return;
    }
    if (gameOptions) {
        othersSense = gameOptions->othersSense;
        force = gameOptions->force;
        drag = gameOptions->drag;
        camSpeed = -gameOptions->camSpeed;
    }
    // The coins and the win flag start again; hazards now reach this controller.
    Crowd::Get().Adopt(*this, hit_effect);
    // The first person is registered directly, not through AddGuy, so it enters without the join
    // sound, the plus effect or a change of look.
    if (playerGuy)
        RegisterMember(*playerGuy);
    Log::Info("Guys count is", guys.size());
    // Starts the camera 3 below the first person's hips: hips at height 10 put it at 7, with x and
    // z kept.
    if (cameraT && !people.empty() && people[0]) {
        Vec3 p = cameraT->Position();
        cameraT->SetPosition({p.x, people[0]->Position().y - 3, p.z});
    }
}

// Finds the panels, texts, camera stop, closing pose and judges. A level that lacks one of the
// objects the controller cannot work without gets one error naming it, and the controller stays off.
bool PeopleControlManager::FindSceneObjects() {
    World& world = GetWorld();
    // Logs a missing name and returns null instead of stopping, so one start reports all the
    // required objects that are absent.
    auto require = [&](const char* name) {
        Object* found = world.Find(name);
        if (!found)
            Log::Error("PeopleControlManager: the scene has no object named \"", name, "\"");
        return found;
    };
    Object* look = require("CameraLook");
    Object* poolObject = require("Pool");
    Object* stop = require("CameraStop");
    Object* canvas = require("Canvas");
    auto* holder = canvas ? canvas->GetComponent<CanvasScr>() : nullptr;
    if (canvas && !holder)
        Log::Error("PeopleControlManager: the object \"Canvas\" has no CanvasScr");
    if (!look || !poolObject || !stop || !holder)
        return false;

    startPanel = world.Find("StartPanel");
    cameraLook = look;
    judges.clear();
    // A tagged object without an Animator leaves an empty entry, which JudgeCor skips.
    for (Object* judge : world.FindAllWithTag("Judge")) judges.push_back(judge->GetComponent<Animator>());
    pool = poolObject;
    theMinY = stop->Position().y;
    winPanel = holder->winPanel;
    bigScoreText = holder->bigScoreText;
    bigMoneyText = holder->bigMoneyText;
    loosePanel = holder->loosePanel;
    // The counters are optional: without a Referencer both texts stay empty and SetText ignores
    // them.
    if (auto* counters = world.FindComponent<Referencer>()) {
        scoreText = counters->scoreText;
        coinsText = counters->coinsText;
    }
    Camera* camera = Camera::Main(world);
    cameraT = camera ? &camera->GetObject() : nullptr;
    return true;
}

// All four lists must grow together, even when a person has no force or hips, because an index
// found in people is used on guys and guyScripts.
void PeopleControlManager::RegisterMember(GuyScript& guy) {
    guys.push_back(guy.rb);
    forces.push_back(guy.force);
    people.push_back(guy.hips);
    guyScripts.push_back(&guy);
}

// ---- frame ----

void PeopleControlManager::OnFrame() {
    if (!isGame && GetWorld().Get<Input>().GetButtonDown("Fire1") && PressStartsPlay())
        StartPlay();
    // The score freezes at the win, so members lost afterwards do not lower the result that WinCor
    // shows.
    if (!Crowd::Get().Won())
        score = static_cast<int>(guys.size());
    ShowScore();
    CameraStep();
}

bool PeopleControlManager::PressStartsPlay() const {
    // Input of a frame is applied as it begins: a level shown during this frame came after its press.
    // While time stands still (the game is paused) presses belong to the menus.
    if (GetWorld().FrameCount() <= shownFrame_ || GetWorld().TimeScale() <= 0)
        return false;
    // Without an event system no button can claim the press, so it counts.
    const EventSystem* events = GetWorld().TryGet<EventSystem>();
    return !events || !events->PressBeganOnButton();
}

void PeopleControlManager::StartPlay() {
    // Also opens Steer, which applies no force until play has started.
    isGame = true;
    Show(startPanel, false);
    for (const auto& joint : startJoints)
        if (joint)
            Destroy(*joint);
}

void PeopleControlManager::ShowScore() {
    SetText(scoreText, score);
}

// Skips members whose hips are gone. Heights 4, 2, none and 7 set someIndex to 1 and return 2; on
// a tie the earlier member wins. With no hips at all someIndex becomes 0, so its users must still
// check it against the list size.
float PeopleControlManager::FindLowestMember() {
    float best = kNoMember;
    int bestIndex = 0;
    for (std::size_t k = 0; k < people.size(); ++k) {
        if (!people[k])
            continue;
        float y = people[k]->Position().y;
        if (y < best) {
            best = y;
            bestIndex = static_cast<int>(k);
        }
    }
    someIndex = bestIndex;
    return best;
}

void PeopleControlManager::CameraStep() {
    // Runs before the camera test because SpreadMass and Steer need someIndex even when there is
    // no camera.
    float lowest = FindLowestMember();
    // With every member's hips gone there is nothing to follow.
    if (people.empty() || !cameraT || lowest >= kNoMember)
        return;
    if (lowest > theMinY)
        FollowChain(*cameraT, lowest);
    else
        CloseCamera(*cameraT);
}

void PeopleControlManager::FollowChain(Object& camera, float height) {
    Vec3 from = camera.Position();
    Vec3 target{from.x, height, from.z};
    // At 10 units a second, a frame of 0.02 s gives a step of 0.2. The camera then jumps straight
    // to a target less than 1 unit away and otherwise moves 0.2 towards it, so it keeps up with
    // the chain without trembling around it. Only its height changes.
    float step = cameraSpeed * GetWorld().FrameTime();
    camera.SetPosition(Distance(from, target) < 5 * step ? target : MoveTowards(from, target, step));
}

void PeopleControlManager::CloseCamera(Object& camera) {
    // doTrig lets the release happen once, although this method runs on each frame that the chain
    // is at or below the stop.
    if (doTrig) {
        Log::Info("KFDFKDFJ");
        doTrig = false;
        Release();
    }
    if (!cameraLook)
        return;
    float dt = GetWorld().FrameTime();
    // Covers a share of the remaining way, so the camera slows as it arrives: speed 0.5 and a
    // frame of 0.02 s give 1 percent. The cap at 1 keeps a very long frame from overshooting the
    // pose.
    camera.SetPosition(Lerp(camera.Position(), cameraLook->Position(), std::min(speed * dt, 1.0f)));
    camera.SetRotation(Nlerp(camera.Rotation(), cameraLook->Rotation(), std::min(rotSpeed * dt, 1.0f)));
}

void PeopleControlManager::Release() {
    // SpreadMass does nothing while CamChase is set, so clearing it hands the members' masses over
    // to the physics step.
    Crowd::Get().ClearCamChase();
    for (const auto& body : guys) {
        if (!body)
            continue;
        if (auto* guy = body->GetObject().GetComponentInParent<GuyScript>())
            guy->UnFix();
        body->SetMass(startMass);
    }
}

// ---- physics step ----

void PeopleControlManager::OnPhysicsStep() {
    SpreadMass();
    // The index dates from the last frame, and a removal since then may have shortened the lists,
    // hence the bounds checks in SpreadMass and Steer.
    mainIndex = someIndex;
    Steer();
}

void PeopleControlManager::SpreadMass() {
    if (Crowd::Get().CamChase())
        return;
    Log::Info("Count of PCM is ", ActiveCount(GetWorld()));
    const auto n = static_cast<float>(guys.size());
    // The lowest member gets half of startMass and the others share the rest, so the total stays
    // startMass times n. With 4 members at 12.5 the total is 50: the lowest weighs 6.25 and each
    // other one 43.75 / 3, about 14.58. The test for n >= 2 also avoids dividing by zero for a
    // single member.
    const float share = n >= 2 ? (startMass * n - startMass / 2) / (n - 1) : startMass;
    for (const auto& body : guys) {
        if (!body || !body->GetObject().GetComponentInParent<GuyScript>())
            continue;
        body->SetAngularDrag(10);
        if (n >= 2)
            body->SetMass(share);
    }
    if (someIndex < 0 || static_cast<std::size_t>(someIndex) >= guys.size() || !guys[someIndex])
        return;
    // Must follow the loop, which has just given this member the larger share too. A lone member
    // keeps the full startMass.
    guys[someIndex]->SetMass(n == 1 ? startMass : startMass / 2);
}

void PeopleControlManager::Steer() {
    if (!isGame || mainIndex < 0 || static_cast<std::size_t>(mainIndex) >= guys.size())
        return;
    // Pushes sideways only, and only the lowest member; the rest follow through their links. Full
    // input with a force of 500 gives 250.
    if (RigidBody* body = guys[mainIndex].Get())
        body->AddForce({0.5f * hor * force, 0, 0}, ForceMode::Force);
}

void PeopleControlManager::OnOverlay() {
    overlay::Panel panel("Crowd");
    if (!panel)
        return;
    overlay::Text("members: " + std::to_string(guys.size()) + "   score: " + std::to_string(score) +
                  "   coins: " + std::to_string(Crowd::Get().Coins()));
    overlay::Text(std::string(isGame ? "playing" : "waiting for the first press") +
                  (doTrig ? "" : ", released") + (Crowd::Get().Won() ? ", won" : "") +
                  (loose ? ", lost" : ""));
    overlay::Text("steering input: " + std::to_string(hor) +
                  "   lowest member: " + std::to_string(someIndex));
    // Changes the controller's own copy, so Steer uses it from the next physics step while the
    // options asset stays as loaded.
    overlay::SliderFloat("steering force", &force, 0, 2000);
    // A stand-in for a hazard, to try the loss without one.
    if (overlay::Button("Remove the lowest member") &&
        static_cast<std::size_t>(someIndex) < guyScripts.size())
        RemoveGuy(guyScripts[someIndex].Get());
}

// ---- joining and leaving ----

void PeopleControlManager::AddGuy(GuyScript* guy) {
    // There is no test for a person already in the chain: a second call would add a second entry
    // and count it twice, so callers add only newcomers.
    if (!guy)
        return;
    guy->StartDraw();
    Log::Info("AddGuy");
    Audio::PlayAt("join", (guy->rb ? guy->rb->GetObject() : guy->GetObject()).Position());
    RegisterMember(*guy);
    if (plusTemplate && guy->rb) {
        Vec3 p = guy->rb->GetObject().Position();
        // The effect is placed at the newcomer's x and y but at a fixed depth of -1, and it moves
        // with the camera as its child.
        GetWorld().Instantiate(*plusTemplate.Get(), Vec3{p.x, p.y, -1}, Quat::Identity(), cameraT.Get());
    }
    SetText(scoreText, score);
}

void PeopleControlManager::RemoveMan(GuyScript* guy) {
    if (!guy || !guy->rb)
        return;
    // Runs for people outside the chain as well, so a hazard can kill a free person; the lists and
    // the loss test are touched only for members.
    guy->Die();
    guy->DieAct();
    auto member = std::find(guys.begin(), guys.end(), guy->rb);
    if (member != guys.end()) {
        guy->UnFix();
        guy->isDead = true;
        guy->rb->SetMass(startMass / 2);
        guy->ArmsCheck();
        // The position is taken before any erase and used on all four lists, which keeps the
        // remaining members aligned.
        const auto k = member - guys.begin();
        guyScripts.erase(guyScripts.begin() + k);
        forces.erase(forces.begin() + k);
        people.erase(people.begin() + k);
        guys.erase(guys.begin() + k);
        // Comes after the erasing because the loss test asks whether the people list is empty.
        if (!Crowd::Get().Won())
            GameOverCheck();
        StartRoutine(JointsCheck());
    }
    SetText(scoreText, score);
}

void PeopleControlManager::GameOverCheck() {
    const bool win = Crowd::Get().Won();
    Log::Info("Win is ", win);
    if (people.empty() && !win)
        StartRoutine(LooseAction());
}

// ---- routines ----

Routine PeopleControlManager::JointsCheck() {
    // After the wait the loop reads the list as it is then, so it covers people who joined
    // meanwhile and leaves out those removed.
    co_await WaitSeconds(0.1);
    for (std::size_t k = 0; k < guys.size(); ++k) {
        if (!guys[k])
            continue;
        if (auto* guy = guys[k]->GetObject().GetComponentInParent<GuyScript>())
            guy->JointsUpdate();
    }
}

Routine PeopleControlManager::WinCor() {
    Audio::Play("win");
    // Runs as a routine of its own, so the pauses between judges do not hold back the win panel.
    StartRoutine(JudgeCor());
    for (const auto& body : guys)
        if (body)
            if (auto* guy = body->GetObject().GetComponentInParent<GuyScript>())
                guy->Finish();
    co_await WaitSeconds(0.5);
    if (winEffect && cameraT) {
        // Puts the effect 3 units in front of the camera, as its child, at 70 percent of its own
        // size.
        Vec3 at = cameraT->Position() + cameraT->Forward() * 3;
        Object& effect = GetWorld().Instantiate(*winEffect.Get(), at, Quat::Identity(), cameraT.Get());
        effect.SetLocalScale(effect.LocalScale() * 0.7f);
    }
    Show(winPanel, true);
    if (scoreText)
        scoreText->GetObject().SetActive(false);
    if (coinsText)
        coinsText->GetObject().SetActive(false);
    // The backings are hidden separately because they are objects of their own, not part of the
    // two texts.
    if (auto* counters = GetWorld().FindComponent<Referencer>())
        for (const Ref<Object>& backing : counters->backings)
            if (backing)
                backing->SetActive(false);
    SetText(bigScoreText, score);
    SetText(bigMoneyText, Crowd::Get().Coins());
}

// Cheers one judge after another: three judges start at 0, 0.5 and 1 second. A missing judge adds
// no pause.
Routine PeopleControlManager::JudgeCor() {
    for (std::size_t k = 0; k < judges.size(); ++k) {
        if (!judges[k])
            continue;
        judges[k]->SetBool("Win", true);
        co_await WaitSeconds(0.5);
    }
}

Routine PeopleControlManager::LooseAction() {
    // Set before the wait, so Lost() already answers true during the 2 seconds before the panel
    // appears.
    loose = true;
    Audio::Play("loss");
    co_await WaitSeconds(2);
    Show(loosePanel, true);
}

CF_REGISTER_COMPONENT(PeopleControlManager)

// How a headless run of a crowd level ended.
CF_HEADLESS_REPORTER(Crowd, [](World& world, std::vector<std::string>& lines) {
    // A world without a crowd controller adds no lines to the report.
    auto* crowd = world.FindComponent<PeopleControlManager>();
    if (!crowd)
        return;
    const Crowd& state = Crowd::Get();
    // A win with nobody left in the chain earns nothing, so it is told apart from a real one.
    const char* outcome = state.Won()     ? (state.MembersAtWin() > 0 ? "won" : "empty win")
                          : crowd->Lost() ? "lost"
                                          : "playing";
    lines.push_back(std::string("outcome: ") + outcome);
    lines.push_back("score: " + std::to_string(crowd->Score()));
    lines.push_back("coins: " + std::to_string(state.Coins()));
    lines.push_back("members: " + std::to_string(crowd->MemberCount()));
})

}  // namespace cf
