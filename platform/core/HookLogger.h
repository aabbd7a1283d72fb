#pragma once
// A debugging component that writes a log line for every lifecycle hook it receives, such as
// "door: create". Put it on objects of a scene to see the engine's hook order in a headless run.

#include <string>

#include "platform/core/Component.h"

namespace cf {

class HookLogger : public Component {
public:
    std::string label = "hooks";
    bool physicsSteps = true;  // also log each physics step (noisy)

    static void Describe(TypeBuilder<HookLogger>& t);

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnPhysicsStep() override;
    void OnFrame() override { Note("frame"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) const;
};

}  // namespace cf
