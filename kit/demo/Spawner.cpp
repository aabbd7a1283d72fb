/*
 * Runs one endless coroutine that asks the scene's pooler for copies at timed points. OnStart
 * launches it, and each request takes a newly drawn position from RandomOffset. The pooler is
 * looked up again at every spawn, so none is held across the waits.
 */
#include "kit/demo/Spawner.h"

#include "kit/widgets/ObjectPooler.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace cf {
namespace {

void SpawnFromPool(const char* tag, Vec3 position) {
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        pooler->SpawnObject(tag, position);
}

void SpawnFromGroup(const char* tag, Vec3 position) {
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        pooler->SpawnRandomObject(tag, position);
}

}  // namespace

void Spawner::OnStart() {
    StartRoutine(SpawnCycle());
}

Vec3 Spawner::RandomOffset() const {
    // The upper bound is exclusive: an up of 2 and a right of -3 put the copy two units above the
    // spawner and three against the right axis.
    const int up = Random::Range(-3, 3);
    const int right = Random::Range(-3, 3);
    return GetObject().Position() + Vec3::Up() * static_cast<float>(up) +
           Vec3::Right() * static_cast<float>(right);
}

Routine Spawner::SpawnCycle() {
    // This wait happens once; the waits inside the loop alone add up to the 2.5 s cycle.
    co_await WaitSeconds(0.5);
    for (;;) {
        SpawnFromPool("1", RandomOffset());
        Log::Info("Spawned concrete object 1!");
        co_await WaitSeconds(0.5);
        SpawnFromPool("2", RandomOffset());
        Log::Info("Spawned concrete object 2!");
        co_await WaitSeconds(0.5);
        SpawnFromPool("3", RandomOffset());
        Log::Info("Spawned concrete object 3!");
        co_await WaitSeconds(1.0);
        for (int i = 0; i < 3; ++i) SpawnFromGroup("cubes", RandomOffset());
        Log::Info("Spawned three random objects from group cubes!");
        co_await WaitSeconds(0.5);
    }
}

CF_REGISTER_COMPONENT(Spawner)

}  // namespace cf
