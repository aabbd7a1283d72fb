/*
 * Assembles the world that crowd tests run in and gives them the means to drive it. A test
 * constructs the scene, adds people with Person, hands one of them to Controller, then uses Press
 * and Frames to play and LiveLinks or the public pointers to look at the result. The objects
 * belong to `world`, so the pointers and returned references are borrowed and end with it.
 */
#include "support/CrowdScene.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/physics/SphereCollider.h"

namespace cf::test {

CrowdScene::CrowdScene() {
    // The root has to be set before the judges' controller is loaded further down.
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    sink_ = Log::AddSink(log);
    Crowd::Get() = Crowd{};  // each scene plays as in a fresh process
    // Physics steps and frames do not pair up: six frames of 1/60 s span 0.1 s, the time of five
    // steps, so a test should not count on one step per frame.
    world.Accumulator().step = 0.02f;

    camera = &world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition({0, 20, -10});
    camera->AddComponent<Camera>();
    stop = &world.CreateObject("CameraStop");
    stop->SetPosition({0, kStopHeight, 0});
    look = &world.CreateObject("CameraLook");
    look->SetPosition({0, 3, -8});
    look->SetEulerAngles({20, 0, 0});
    world.CreateObject("Pool");

    Object& canvasObject = world.CreateObject("Canvas");
    canvas = &canvasObject.AddComponent<CanvasScr>();
    Object& win = world.CreateObject("WinPanel", &canvasObject);
    Object& lose = world.CreateObject("LoosePanel", &canvasObject);
    world.CreateObject("StartPanel", &canvasObject);
    canvas->winPanel = &win;
    canvas->loosePanel = &lose;
    canvas->bigScoreText = &AddText(win, "BigScore");
    canvas->bigMoneyText = &AddText(win, "BigMoney");
    // The end panels are hidden only after their texts have been built and linked to the canvas.
    win.SetActive(false);
    lose.SetActive(false);
    counters = &canvasObject.AddComponent<Referencer>();
    counters->scoreText = &AddText(canvasObject, "Score");
    counters->coinsText = &AddText(canvasObject, "Coins");

    // Loaded once and shared by both judges' animators.
    auto controller = Assets::Load<AnimatorController>("animations/Judge.json").value;
    for (int k = 0; k < 2; ++k) {
        judges[k] = &world.CreateObject("Judge" + std::to_string(k));
        judges[k]->SetTag("Judge");
        judges[k]->AddComponentWith<Animator>([&](Animator& a) { a.controller = controller; });
    }
}

CrowdScene::~CrowdScene() {
    // `world` is the first member and would be destroyed last, after `log` and `sink_`. Clearing
    // it here lets its objects go while the log is still being captured.
    world.Clear();
}

Text& CrowdScene::AddText(Object& parent, const std::string& name) {
    return world.CreateObject(name, &parent).AddComponent<Text>();
}

GuyScript& CrowdScene::Person(const std::string& name, Vec3 position, std::array<Vec3, 4> arms) {
    Object& top = world.CreateObject(name);
    top.SetActive(false);  // built whole before its hooks run, like a template copy
    top.SetPosition(position);
    Object& hips = world.CreateObject("Hips", &top);
    hips.SetTag("HipsCollider");
    auto& body = hips.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
    hips.AddComponent<SphereCollider>().isTrigger = true;
    auto& push = hips.AddComponent<ConstantForce>();
    auto& guy = top.AddComponentWith<GuyScript>([&](GuyScript& g) {
        g.rb = &body;
        g.force = &push;
        g.hips = &hips;
    });
    // The index ties each arm's body, end and hand together across the three arrays. End and Hand
    // get no offset, so both sit at the arm's own position.
    for (int k = 0; k < 4; ++k) {
        Object& arm = world.CreateObject("Arm" + std::to_string(k), &top);
        arm.SetLocalPosition(arms[k]);
        arm.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        guy.armsObjects[k] = &arm;
        guy.armsTransform[k] = &world.CreateObject("End", &arm);
        guy.handsObjects[k] = &world.CreateObject("Hand", &arm);
    }
    // Switched on only now, when all four arms are in place and the script's arrays are filled.
    top.SetActive(true);
    return guy;
}

PeopleControlManager& CrowdScene::Controller(GuyScript& player, const Template& hitEffect) {
    // The player is tagged before the controller exists, so the tag is there when the controller's
    // hooks first run.
    player.GetObject().SetTag("Player");
    Object& holder = world.CreateObject("PeopleControlManager");
    return holder.AddComponentWith<PeopleControlManager>([&](PeopleControlManager& c) {
        c.playerGuy = &player;
        c.hit_effect = hitEffect;
    });
}

void CrowdScene::Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kDt);
}

void CrowdScene::Press() {
    // Only the press is fed; no release follows it.
    world.Get<Input>().Feed({InputEvent::Kind::PointerDown, {270, 480}, {}});
}

// Counts joints that exist and are not already marked for destruction, so a link broken in this
// frame no longer counts even while its joint is still there.
int CrowdScene::LiveLinks(const GuyScript& guy) {
    int links = 0;
    for (const auto& joint : guy.armsJoints)
        if (joint && !joint->DestroyRequested())
            ++links;
    return links;
}

}  // namespace cf::test
