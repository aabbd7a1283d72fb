/*
 * Lends out reusable copies of templates by tag. Start-up turns the authored lists into
 * dictionaries, pools before groups, and every spawn goes through SpawnObject: an idle copy or a
 * new one, counted as a hand-out, then scheduled for return if the pool asks for it. Group spawns
 * only choose a tag and go the same way. Returned copies join the back of their pool's queue and
 * are reused from its front, and the hand-out count lets a late timer recognise a copy that has
 * moved on.
 */
#include "kit/widgets/ObjectPooler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ObjectPooler::Describe(TypeBuilder<ObjectPooler>& t) {
    t.Field("pools", &ObjectPooler::pools).Field("poolGroups", &ObjectPooler::poolGroups);
}

// ---- start-up ----

void ObjectPooler::InitializePooler() {
    // Groups copy their members' tags, which are final only after the pools have been registered.
    if (InitializeSingleObjectPools())
        InitializeObjectPoolGroups();
}

// False when a tag was taken twice: start-up stops there.
bool ObjectPooler::InitializeSingleObjectPools() {
    poolsDictionary.clear();
    for (const std::shared_ptr<Pool>& pool : pools) {
        if (!pool)
            continue;
        pool->poolQueue = {};
        if (pool->nameAsTag) {
            if (pool->objectTemplate)
                pool->poolTag = pool->objectTemplate.Get()->Name();
            else
                Log::Error("ObjectPooler: the pool ", pool->AssetPath(),
                           " has no template to take its tag from; it keeps the tag '", pool->poolTag, "'");
        }
        // The first pool with a tag keeps it, since emplace leaves an existing entry unchanged.
        if (!poolsDictionary.emplace(pool->poolTag, pool).second) {
            Log::Error("ObjectPooler: the pool tag '", pool->poolTag, "' of ", pool->AssetPath(),
                       " is taken already; start-up stops here and the pools and groups after it stay "
                       "unregistered");
            return false;
        }
    }
    return true;
}

void ObjectPooler::InitializeObjectPoolGroups() {
    poolGroupsDictionary.clear();
    groupTagToHisPoolTagsDictionary.clear();
    for (const std::shared_ptr<PoolGroup>& group : poolGroups) {
        if (!group)
            continue;
        group->CalculateTotalWeight();
        if (!poolGroupsDictionary.emplace(group->groupTag, group).second) {
            Log::Error("ObjectPooler: the group tag '", group->groupTag, "' of ", group->AssetPath(),
                       " is taken already; start-up stops here and the groups after it stay unregistered");
            return;
        }
        std::vector<std::string> tags;
        // A member without a pool keeps its slot as an empty tag, so it still takes part in the
        // uniform pick.
        for (const WeightedPool& member : group->poolsInGroup)
            tags.push_back(member.pool ? member.pool->poolTag : std::string());
        groupTagToHisPoolTagsDictionary.emplace(group->groupTag, std::move(tags));
    }
}

Pool* ObjectPooler::TryFindPoolTag(const std::string& poolTag) const {
    auto it = poolsDictionary.find(poolTag);
    if (it == poolsDictionary.end()) {
        Log::Error("Threse is no pool with pooltag == ", poolTag);
        return nullptr;
    }
    return it->second.get();
}

const std::vector<std::string>* ObjectPooler::TryFindGroupTag(const std::string& groupTag) const {
    auto it = groupTagToHisPoolTagsDictionary.find(groupTag);
    if (it == groupTagToHisPoolTagsDictionary.end()) {
        Log::Error("Threse is no poolgroup with grouptag == ", groupTag);
        return nullptr;
    }
    // Points into the dictionary, so it holds only until the next start-up clears it.
    return &it->second;
}

// ---- spawning ----

Object* ObjectPooler::SpawnObject(const std::string& poolTag) {
    Pool* pool = TryFindPoolTag(poolTag);
    if (!pool)
        return nullptr;
    Object* copy = TakeIdleCopy(*pool);
    if (!copy)
        copy = MakeCopy(*pool);
    if (!copy)
        return nullptr;
    // Counted before the return is scheduled, because the timer records the current count. A copy
    // lent as hand-out 1, returned early and lent again is at 2, so the first timer leaves it
    // alone.
    ++HandoutsOf(*copy);
    if (pool->autoReturn)
        DelayedReturnObject(*copy, poolTag, pool->autoReturnDelay);
    return copy;
}

Object* ObjectPooler::SpawnObject(const std::string& poolTag, Vec3 position) {
    Object* copy = SpawnObject(poolTag);
    if (copy)
        copy->SetPosition(position);
    return copy;
}

Object* ObjectPooler::SpawnObject(const std::string& poolTag, Vec3 position, Quat rotation) {
    Object* copy = SpawnObject(poolTag, position);
    if (copy)
        copy->SetRotation(rotation);
    return copy;
}

Object* ObjectPooler::SpawnRandomObject(const std::string& groupTag) {
    return PickUniform(groupTag);
}

Object* ObjectPooler::SpawnRandomObject(const std::string& groupTag, Vec3 position) {
    Object* copy = PickUniform(groupTag);
    if (copy)
        copy->SetPosition(position);
    return copy;
}

Object* ObjectPooler::SpawnRandomObject(const std::string& groupTag, Vec3 position, Quat rotation) {
    Object* copy = SpawnRandomObject(groupTag, position);
    if (copy)
        copy->SetRotation(rotation);
    return copy;
}

Object* ObjectPooler::PickUniform(const std::string& groupTag) {
    const std::vector<std::string>* tags = TryFindGroupTag(groupTag);
    if (!tags)
        return nullptr;
    if (tags->empty()) {
        Log::Error("ObjectPooler: the group '", groupTag, "' has no pools to pick from; nothing is spawned");
        return nullptr;
    }
    // The upper bound is exclusive: three tags give an index from 0 to 2.
    const int index = Random::Range(0, static_cast<int>(tags->size()));
    return SpawnObject((*tags)[static_cast<std::size_t>(index)]);
}

Object* ObjectPooler::SpawnWeightedRandomObject(const std::string& groupTag) {
    if (!TryFindGroupTag(groupTag))
        return nullptr;
    // Cannot miss: start-up enters a group here before it lists the group's tags.
    const PoolGroup& group = *poolGroupsDictionary.at(groupTag);
    // The added 1 makes the full total weight a possible draw. With all weights 0 the draw is 0
    // and the first member is taken.
    int r = Random::Range(0, group.totalWeight + 1);
    const WeightedPool* member = group.PickByWeight(r);
    if (!member) {
        // PickByWeight has reduced r by now, so the message shows the remainder, not the draw.
        Log::Error("Return null with ", r, " weight. Maybe weight are not assigned.");
        return nullptr;
    }
    return SpawnObject(member->pool ? member->pool->poolTag : std::string());
}

// The oldest idle copy that still exists, activated; copies destroyed while idle are dropped.
Object* ObjectPooler::TakeIdleCopy(Pool& pool) {
    while (!pool.poolQueue.empty()) {
        Object* copy = pool.poolQueue.front().Get();
        pool.poolQueue.pop_front();
        if (copy) {
            copy->SetActive(true);
            return copy;
        }
    }
    return nullptr;
}

Object* ObjectPooler::MakeCopy(Pool& pool) {
    if (!pool.objectTemplate) {
        Log::Error("ObjectPooler: the pool '", pool.poolTag, "' (", pool.AssetPath(),
                   ") has no template; nothing is spawned");
        return nullptr;
    }
    // Entries of destroyed copies are dropped whenever a new copy is made, so the map does not
    // keep growing with them.
    std::erase_if(leases_, [](const auto& entry) { return !entry.second.copy; });
    const Object& original = *pool.objectTemplate.Get();
    Object& copy = GetWorld().Instantiate(original, &HolderOf(pool));
    copy.SetName(original.Name());
    return &copy;
}

// The pool's holder under this pooler, made when there is none in this scene.
Object& ObjectPooler::HolderOf(Pool& pool) {
    Object* holder = pool.parent.Get();
    // The pool asset outlives a scene, so its holder can belong to another world; copies made here
    // need one in this world.
    if (!holder || &holder->GetWorld() != &GetWorld()) {
        holder = &GetWorld().CreateObject(pool.poolTag + "Pool", &GetObject());
        pool.parent = holder;
    }
    return *holder;
}

std::uint64_t& ObjectPooler::HandoutsOf(Object& copy) {
    Lease& lease = leases_[&copy];
    // A new object can occupy the address of a destroyed one; the stored reference no longer
    // matches then, and the count restarts at 0.
    if (lease.copy.Get() != &copy)
        lease = Lease{Ref<Object>(copy), 0};
    return lease.handouts;
}

// ---- returning ----

void ObjectPooler::ReturnObject(Object& toReturn, const std::string& poolTag) {
    Pool* pool = TryFindPoolTag(poolTag);
    if (!pool)
        return;
    auto& queue = pool->poolQueue;
    // A copy queued twice would be handed to two users at once. The test also makes a timer do
    // nothing when its copy was already returned by hand and is still idle.
    if (std::any_of(queue.begin(), queue.end(), [&](const Ref<Object>& idle) { return idle == &toReturn; }))
        return;
    toReturn.SetActive(false);
    queue.emplace_back(toReturn);
}

void ObjectPooler::DelayedReturnObject(Object& toReturn, const std::string& poolTag, float delay) {
    // Only logs an unknown tag right away; the routine starts either way and looks the tag up
    // again when it returns the object.
    TryFindPoolTag(poolTag);
    StartRoutine(DelayedReturn(Ref<Object>(toReturn), poolTag, delay, HandoutsOf(toReturn)));
}

// Parameters are taken by value because the routine outlives the call, and the count must stay a
// snapshot to compare with the live one after the wait.
Routine ObjectPooler::DelayedReturn(Ref<Object> toReturn, std::string poolTag, float delay,
                                    std::uint64_t handout) {
    co_await WaitSeconds(delay);
    // A copy destroyed meanwhile has nothing to return; one handed out again belongs to its new user.
    if (toReturn && HandoutsOf(*toReturn) == handout)
        ReturnObject(*toReturn, poolTag);
}

// ---- authoring ----

void ObjectPooler::TryResolveUnassignedPools() {
    for (const std::shared_ptr<PoolGroup>& group : poolGroups) {
        if (!group)
            continue;
        for (const WeightedPool& member : group->poolsInGroup) {
            // Pools are compared by identity, and the list grows during the walk, so a pool shared
            // by two groups is added once.
            if (!member.pool || std::find(pools.begin(), pools.end(), member.pool) != pools.end())
                continue;
            Log::Warning("There is ", member.pool->poolTag, " pool in ", group->groupTag,
                         " pool group, but not in Pools! Added automatically.");
            pools.push_back(member.pool);
        }
    }
}

CF_REGISTER_COMPONENT(ObjectPooler)

}  // namespace cf
