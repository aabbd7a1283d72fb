#pragma once
// A small crowd scene built in code: the objects the crowd controller needs (camera, canvas with its
// panels and texts, camera stop, closing pose, pool, judges) and people whose arms are placed by the
// test. People float (no gravity) unless a test drops them, so that arm distances stay as set.

#include <array>
#include <memory>
#include <string>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/crowd/Referencer.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace cf::test {

class CrowdScene {
public:
    static constexpr float kStopHeight = 2;
    static constexpr float kDt = 1.0f / 60;

    CrowdScene();
    ~CrowdScene();

    World world;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Object* camera = nullptr;
    Object* stop = nullptr;
    Object* look = nullptr;
    CanvasScr* canvas = nullptr;
    Referencer* counters = nullptr;
    std::array<Object*, 2> judges{};

    // A person at `position` with arm ends at `position + arms[k]`; each arm object has its own body.
    GuyScript& Person(const std::string& name, Vec3 position, std::array<Vec3, 4> arms = DefaultArms());
    // The controller, with `player` as the first member; the scene's other objects exist already.
    PeopleControlManager& Controller(GuyScript& player, const Template& hitEffect = {});

    void Frames(int count);
    void Press();  // "Fire1" goes down in the next frame
    // Makes `newcomer` join the chain through `member`.
    void Join(GuyScript& newcomer, GuyScript& member) { newcomer.TryFix(member); }
    static int LiveLinks(const GuyScript& guy);

    static std::array<Vec3, 4> DefaultArms() {
        return {Vec3{0.8f, 0.5f, 0}, Vec3{-0.8f, 0.5f, 0}, Vec3{0.6f, 0, 0}, Vec3{-0.6f, 0, 0}};
    }

private:
    Text& AddText(Object& parent, const std::string& name);
    Log::SinkHandle sink_;
};

}  // namespace cf::test
