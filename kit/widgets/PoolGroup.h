#pragma once
// A group of pools addressed by one tag, from which the object pooler picks a member pool either
// uniformly or by weight. A shared data asset:
//
//   assets/pools/Cubes.json   {"type": "PoolGroup", "groupTag": "cubes", "poolsInGroup": [
//                                {"weight": 1, "pool": "pools/Red.json"},
//                                {"weight": 3, "pool": "pools/Blue.json"}]}
//
// A pool may belong to several groups, and a member need not be listed in the pooler itself (it is
// then not registered, and picking it reports its tag as missing).

#include <memory>
#include <string>
#include <vector>

#include "kit/widgets/Pool.h"
#include "platform/core/Asset.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

// One member of a group: a pool and its weight in the weighted pick.
struct WeightedPool {
    int weight = 0;
    std::shared_ptr<Pool> pool;

    static void Describe(TypeBuilder<WeightedPool>& t);
};

template <>
struct FieldCodec<WeightedPool> : RecordCodec<WeightedPool> {};

class PoolGroup : public Asset {
public:
    std::string groupTag;
    std::vector<WeightedPool> poolsInGroup;  // in authored order: the order of both picks
    // Not authored. The sum of the members' weights, computed by CalculateTotalWeight when the
    // pooler starts.
    int totalWeight = 0;

    void CalculateTotalWeight();

    // The weighted walk for a draw r in [0, totalWeight]: the first member whose weight is at
    // least the remaining r, subtracting each passed member's weight from r. So the first member
    // takes r = 0 as well as 1 to its weight, and each later member exactly its weight's worth of
    // draws. Null when the walk passes every member; `r` then holds what remained of it. The
    // members' current weights are read.
    const WeightedPool* PickByWeight(int& r) const;

    static void Describe(TypeBuilder<PoolGroup>& t);
};

}  // namespace cf
