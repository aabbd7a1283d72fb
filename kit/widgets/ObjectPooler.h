#pragma once
// Hands out copies of templates from tagged pools and takes them back for reuse, so that
// short-lived objects are not created and destroyed over and over. One pooler lives in a scene;
// other code reaches it through ObjectPooler::Instance().
//
//   {"type": "ObjectPooler", "pools": ["pools/Red.json", "pools/Blue.json"],
//    "poolGroups": ["pools/Cubes.json"]}
//
// Start-up (when the component is created): every listed pool gets a new empty queue, takes its
// template's name as its tag when nameAsTag is set, and is registered by tag; then every listed
// group computes its total weight and is registered with the list of its members' tags. Tags are
// compared exactly. A tag taken twice stops start-up there with an error: that entry and every one
// after it (groups included) stay unregistered.
//
// Spawning takes the oldest idle copy of the pool and activates it, or, with none idle, creates a
// copy of the template (active as the template is) under the pool's holder: an object named the tag
// followed by "Pool" under the pooler's own object, made on first need. A returned copy stays where
// it was returned (not moved back under the holder, not reset). The pooler owns neither pools nor
// copies: a copy handed out is the caller's until it is returned.
//
// Failures are logged and give an empty result: a tag that is not registered ("Threse is no pool
// with pooltag == " + tag, "Threse is no poolgroup with grouptag == " + tag), a uniform pick from a
// group without members, a pool without a template, and a weighted pick that passes every member
// ("Return null with {r} weight. Maybe weight are not assigned."). Copies destroyed while idle are
// dropped from their queue, never activated again.
//
// Delayed and automatic returns are routines on the pooler: they end, unperformed, when the pooler's
// object is deactivated or destroyed. A delayed return applies to the hand-out it was made for: when
// the copy was returned and handed out again in the meantime, its new user keeps it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/widgets/Pool.h"
#include "kit/widgets/PoolGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

namespace cf {

class ObjectPooler : public Singleton<ObjectPooler> {
public:
    std::vector<std::shared_ptr<Pool>> pools;
    std::vector<std::shared_ptr<PoolGroup>> poolGroups;

    static void Describe(TypeBuilder<ObjectPooler>& t);

    // A copy from the pool of that tag, reused or new; empty on failure.
    Object* SpawnObject(const std::string& poolTag);
    // The same, then the copy's world position (and rotation), set after it was activated and any
    // automatic return was scheduled.
    Object* SpawnObject(const std::string& poolTag, Vec3 position);
    Object* SpawnObject(const std::string& poolTag, Vec3 position, Quat rotation);
    // A copy from a member pool of the group, picked uniformly by index.
    Object* SpawnRandomObject(const std::string& groupTag);
    Object* SpawnRandomObject(const std::string& groupTag, Vec3 position);
    Object* SpawnRandomObject(const std::string& groupTag, Vec3 position, Quat rotation);
    // A copy from a member pool of the group picked by weight, from a draw r in [0, totalWeight]
    // (see PoolGroup::PickByWeight); empty when the walk picks none, which callers must test for.
    Object* SpawnWeightedRandomObject(const std::string& groupTag);

    // Deactivates the object and queues it in the pool of that tag; an object already queued there
    // is left alone. Any object may be returned under any registered tag.
    void ReturnObject(Object& toReturn, const std::string& poolTag);
    // Returns the object after `delay` seconds of game time (see the rule for copies handed out
    // again above). Each call starts its own routine.
    void DelayedReturnObject(Object& toReturn, const std::string& poolTag, float delay);

    // Authoring aid: appends to `pools`, with a warning each, every group member missing from it.
    // Takes effect at the next start-up.
    void TryResolveUnassignedPools();

    // The registrations made at start-up.
    const std::unordered_map<std::string, std::shared_ptr<Pool>>& PoolsDictionary() const {
        return poolsDictionary;
    }
    const std::unordered_map<std::string, std::vector<std::string>>& GroupTags() const {
        return groupTagToHisPoolTagsDictionary;
    }

protected:
    // Start-up, see above.
    void OnCreate() override { InitializePooler(); }

private:
    // How often a copy was handed out, so that a delayed return can tell whether its hand-out is
    // still the current one. Keyed by identity; an entry whose copy is gone is reset on reuse.
    struct Lease {
        Ref<Object> copy;
        std::uint64_t handouts = 0;
    };

    void InitializePooler();
    bool InitializeSingleObjectPools();
    void InitializeObjectPoolGroups();
    Pool* TryFindPoolTag(const std::string& poolTag) const;
    const std::vector<std::string>* TryFindGroupTag(const std::string& groupTag) const;
    Object* TakeIdleCopy(Pool& pool);
    Object* MakeCopy(Pool& pool);
    Object& HolderOf(Pool& pool);
    Object* PickUniform(const std::string& groupTag);
    std::uint64_t& HandoutsOf(Object& copy);
    Routine DelayedReturn(Ref<Object> toReturn, std::string poolTag, float delay, std::uint64_t handout);

    std::unordered_map<std::string, std::shared_ptr<Pool>> poolsDictionary;
    std::unordered_map<std::string, std::shared_ptr<PoolGroup>> poolGroupsDictionary;
    std::unordered_map<std::string, std::vector<std::string>> groupTagToHisPoolTagsDictionary;
    std::unordered_map<const Object*, Lease> leases_;
};

}  // namespace cf
