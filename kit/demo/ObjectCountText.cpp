/*
 * Rebuilds the label every frame from two fresh counts, keeping no state between frames; an object
 * without a Text is left alone.
 */
#include "kit/demo/ObjectCountText.h"

#include <string>

#include "kit/widgets/ObjectPooler.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/run/HeadlessReport.h"
#include "platform/ui/Text.h"

namespace cf {
namespace {

// Sums the live references over every pool's queue. A queued reference whose object is gone adds
// 0, and a world without a pooler gives 0.
std::size_t IdleCopies(const World& world) {
    const ObjectPooler* pooler = world.FindComponent<ObjectPooler>();
    std::size_t idle = 0;
    if (pooler)
        for (const auto& [tag, pool] : pooler->PoolsDictionary())
            for (const Ref<Object>& copy : pool->poolQueue) idle += copy ? 1 : 0;
    return idle;
}

}  // namespace

void ObjectCountText::OnFrame() {
    if (Text* label = GetComponent<Text>())
        label->text = "objects: " + std::to_string(HeadlessReport::ObjectCount(GetWorld())) +
                      "    idle copies: " + std::to_string(IdleCopies(GetWorld()));
}

CF_REGISTER_COMPONENT(ObjectCountText)

}  // namespace cf
