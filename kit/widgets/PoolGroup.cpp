/*
 * Declares the authored fields of a pool group and does the arithmetic of its weighted pick.
 */
#include "kit/widgets/PoolGroup.h"

#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"

namespace cf {

void WeightedPool::Describe(TypeBuilder<WeightedPool>& t) {
    t.Field("weight", &WeightedPool::weight, {0, 1000000}).Field("pool", &WeightedPool::pool);
}

void PoolGroup::Describe(TypeBuilder<PoolGroup>& t) {
    t.Field("groupTag", &PoolGroup::groupTag).Field("poolsInGroup", &PoolGroup::poolsInGroup);
}

void PoolGroup::CalculateTotalWeight() {
    totalWeight = 0;
    for (const WeightedPool& member : poolsInGroup) totalWeight += member.weight;
}

// With weights 1 and 3, draws 0 and 1 take the first member; draws 2, 3 and 4 leave 1, 2 and 3,
// which the second covers.
const WeightedPool* PoolGroup::PickByWeight(int& r) const {
    for (const WeightedPool& member : poolsInGroup) {
        if (member.weight >= r)
            return &member;
        r -= member.weight;
    }
    return nullptr;
}

CF_REGISTER_ASSET(PoolGroup)

template struct RecordCodec<WeightedPool>;

}  // namespace cf
