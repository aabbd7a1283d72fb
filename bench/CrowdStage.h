#pragma once
// Pieces shared by the headless crowd measurements: the scene objects the crowd controller cannot
// start without, the controller itself with its chain, and the worst hand-link gap of a chain.

#include <algorithm>
#include <vector>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace cf::bench {

// The main camera and the canvas with its two panels: what the game scene gives a level.
inline void BuildCanvasAndCamera(World& world) {
    Object& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    Object& canvas = world.CreateObject("Canvas");
    auto& holder = canvas.AddComponent<CanvasScr>();
    holder.winPanel = &world.CreateObject("WinPanel", &canvas);
    holder.loosePanel = &world.CreateObject("LoosePanel", &canvas);
}

// Those, and the closing pose, pool and camera stop (far below: the chain is never released) that
// a level would hold.
inline void BuildCrowdObjects(World& world) {
    BuildCanvasAndCamera(world);
    world.CreateObject("CameraLook");
    world.CreateObject("CameraStop").SetPosition({0, -1000, 0});
    world.CreateObject("Pool");
}

// The crowd controller with people[0] as its first member and the others linked one after another
// by the crowd's own linking (people[k] joins through people[k - 1]); `setup` fills its fields first.
template <class Setup>
PeopleControlManager& LinkChain(World& world, const std::vector<GuyScript*>& people, Setup&& setup) {
    Object& holder = world.CreateObject("PeopleControlManager");
    auto& crowd = holder.AddComponentWith<PeopleControlManager>([&](PeopleControlManager& c) {
        c.playerGuy = people[0];
        setup(c);
    });
    for (std::size_t k = 1; k < people.size(); ++k) people[k]->TryFix(*people[k - 1]);
    return crowd;
}

// The largest distance, over every link joint of `people`, between the two points the link holds
// together: the joint's anchor and its anchor on the connected arm.
inline float WorstLinkGap(const std::vector<GuyScript*>& people) {
    float worst = 0;
    for (GuyScript* guy : people)
        for (const auto& joint : guy->armsJoints)
            if (joint && joint->connectedBody) {
                Vec3 a = joint->GetObject().TransformPoint(joint->anchor);
                Vec3 b = joint->connectedBody->GetObject().TransformPoint(joint->connectedAnchor);
                worst = std::max(worst, Distance(a, b));
            }
    return worst;
}

}  // namespace cf::bench
