#pragma once
// Contact reports: after each step, the pairs of colliders that touch are compared with those of
// the step before, and the components hear trigger enter, trigger stay and collision enter.
//
// A solid pair touches when a contact point lies within kContactOffset; a pair with a trigger only
// when the shapes really overlap (a point at negative distance), not when their bounds do. Events
// go out in the order of the pair's colliders (the one that joined the world first, then the
// other), each to the components on the collider's object and then on its body's object, first
// for the earlier collider, then for the other. A collider destroyed at once by a handler hears
// nothing more; one destroyed at the end of the frame hears the rest of this step's events. Events
// are made for the objects that listen when the step's reports begin: a component that a handler
// adds to an object with no listener for that kind of event hears it from the next step.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/States.h"

namespace cf::bullet {

// What a collision object stands for, in its user index.
enum ObjectTag { kBodyObject = 1, kColliderObject = 2 };

// The collider behind a contact on `object`; `index` is the child of a body's compound shape.
ColliderState* PartOf(const btCollisionObject* object, int index);
// The body a collision object belongs to, or null for a static collider. Inline: the broadphase
// asks for every pair of bounds that overlap.
inline BodyState* BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject)
        return static_cast<BodyState*>(object->getUserPointer());
    return static_cast<ColliderState*>(object->getUserPointer())->body;
}

class ContactReporter {
public:
    static constexpr float kContactOffset = 0.01f;

    // `manifolds`: those that may hold contact points after the step.
    void Report(const btAlignedObjectArray<btPersistentManifold*>& manifolds);

private:
    // One touching pair seen in a manifold; `lo` joined the world before `hi`. The orders are
    // copied in so that sorting reads no collider.
    struct Touch {
        std::uint64_t loOrder;
        std::uint64_t hiOrder;
        ColliderState* lo;
        ColliderState* hi;
        const btPersistentManifold* manifold;
        bool loIsBody0;
        bool SamePair(const Touch& o) const { return loOrder == o.loOrder && hiOrder == o.hiOrder; }
    };

    enum class Kind { TriggerEnter, TriggerStay, CollisionEnter };
    // One collider taking part in this step's events, with handles so that it survives what earlier
    // handlers do. Made once a step however many events it is in.
    struct Party {
        Ref<Collider> collider;
        Ref<Object> bodyObject;  // its body's object when that is not the collider's own
        Ref<RigidBody> body;     // its body, when it is in a collision
    };
    // One event for both parties, by index into parties_; a collision's two views of it (what each
    // party hears) are collisions_[collision] and the one after.
    struct Event {
        Kind kind;
        std::uint32_t party[2];
        std::uint32_t collision;
    };

    void Gather(const btAlignedObjectArray<btPersistentManifold*>& manifolds);
    void SortTouches();
    static std::uint8_t HookOf(Kind kind);
    void AddHeard(Kind kind, std::size_t first, std::size_t last);
    void AddEvent(Kind kind, std::size_t first, std::size_t last);
    std::uint32_t PartyOf(ColliderState& collider, bool withBody);
    void AddContacts(std::size_t first, std::size_t last, Collision (&collision)[2]) const;
    void Deliver(const Event& event);

    std::vector<Touch> touches_, sorted_;
    std::vector<Party> parties_;
    std::vector<Collision> collisions_;
    std::vector<Event> events_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> previous_, current_;
    std::uint64_t round_ = 0;  // counts the reports, to tell this step's parties from older ones
};

}  // namespace cf::bullet
