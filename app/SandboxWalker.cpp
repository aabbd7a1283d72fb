/*
 * Moves a walker by seeded random drift plus a pull toward the pointer, and reports where all
 * walkers ended up on average. Position changes in physics steps and draws random numbers; turning
 * happens per frame and draws none, so the frame rate does not alter the random sequence through
 * it.
 */
#include "app/SandboxWalker.h"

#include <cstdio>

#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/run/HeadlessReport.h"

namespace cf {

void SandboxWalker::Describe(TypeBuilder<SandboxWalker>& t) {
    t.Field("wander", &SandboxWalker::wander, {0, 100}).Field("speed", &SandboxWalker::speed, {0, 100});
    t.Field("turnRate", &SandboxWalker::turnRate, {-3600, 3600})
        .Field("halfWidth", &SandboxWalker::halfWidth, {0, 1e3});
}

void SandboxWalker::OnStart() {
    Object& o = GetObject();
    o.SetLocalPosition(o.LocalPosition() + Vec3{Random::Range(-0.5f, 0.5f), 0, 0});
}

void SandboxWalker::OnPhysicsStep() {
    Object& o = GetObject();
    float step = GetWorld().FixedStep();
    Vec3 p = o.LocalPosition();
    // Braces evaluate left to right, so X is drawn before Z and a seed keeps its meaning.
    p += Vec3{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)} * (wander * step);
    const Input& input = GetWorld().Get<Input>();
    if (input.GetButton("Fire1")) {
        // With halfWidth 2, a pointer at three quarters of the screen width gives (0.75 * 2 - 1) *
        // 2 = 1.
        float targetX = (input.PointerPosition().x / input.ScreenSize().x * 2 - 1) * halfWidth;
        p = MoveTowards(p, {targetX, p.y, p.z}, speed * step);
    }
    o.SetLocalPosition(p);
}

void SandboxWalker::OnFrame() {
    Object& o = GetObject();
    o.SetLocalRotation(Quat::AngleAxis(turnRate * GetWorld().FrameTime(), Vec3::Up()) * o.LocalRotation());
}

CF_REGISTER_COMPONENT(SandboxWalker)

CF_HEADLESS_REPORTER(SandboxWalkers, [](World& world, std::vector<std::string>& lines) {
    std::vector<SandboxWalker*> walkers = world.FindComponents<SandboxWalker>();
    // Without walkers no line is added, and the mean below never divides by zero.
    if (walkers.empty())
        return;
    Vec3 sum;
    for (SandboxWalker* w : walkers) sum += w->GetObject().Position();
    Vec3 mean = sum / static_cast<float>(walkers.size());
    char text[128];
    std::snprintf(text, sizeof text, "sandbox walkers: %zu, mean position (%.3f, %.3f, %.3f)", walkers.size(),
                  mean.x, mean.y, mean.z);
    lines.emplace_back(text);
})

}  // namespace cf
