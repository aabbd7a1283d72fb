/*
 * Turns the contact manifolds of a step into trigger and collision callbacks on components. Gather
 * lists the touching collider pairs in a fixed order, Report compares them with the pairs of the
 * previous call to choose the events, AddEvent records what each event needs, and Deliver calls
 * the handlers once all events are built. The pair keys kept between calls are what tells a new
 * touch from a lasting one.
 */
#include "platform/bullet/Contacts.h"

#include <algorithm>

#include "platform/bullet/Convert.h"

namespace cf::bullet {

// Finds the collider behind a contact. A collider object points to its own state; a body object
// points to the body, whose parts are looked up by child index. Null when the body has no parts or
// the index is out of range.
ColliderState* PartOf(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(object->getUserPointer());
    const auto* body = static_cast<const BodyState*>(object->getUserPointer());
    if (body->parts.empty())
        return nullptr;
    // A single shape has no child index, so the contact's index is ignored.
    if (!body->compound)
        return body->parts[0];
    return index >= 0 && index < static_cast<int>(body->parts.size()) ? body->parts[index] : nullptr;
}

// May be null for a collider that belongs to no body.
BodyState* BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject)
        return static_cast<BodyState*>(object->getUserPointer());
    return static_cast<ColliderState*>(object->getUserPointer())->body;
}

namespace {

// Triggers need real overlap, a distance below zero, while solid pairs already count within the
// contact offset.
float Threshold(const ColliderState& a, const ColliderState& b) {
    return a.key.trigger || b.key.trigger ? 0.0f : ContactReporter::kContactOffset;
}

// Order numbers rather than pointers, so the keys stay comparable after a collider is gone.
std::pair<std::uint64_t, std::uint64_t> KeyOf(const ColliderState& lo, const ColliderState& hi) {
    return {lo.order, hi.order};
}

}  // namespace

// Walks two sorted lists side by side, which relies on touches and keys sorting alike. With
// previous pairs (1,2) and (1,5) and current pairs (1,2) and (3,4), the first is known and (3,4)
// is new; (1,5) drops out without an event.
void ContactReporter::Report(const btAlignedObjectArray<btPersistentManifold*>& manifolds) {
    Gather(manifolds);
    current_.clear();
    std::size_t known = 0;
    for (std::size_t first = 0; first < touches_.size();) {
        // Equal touches are neighbours after the sort, so first to last spans one collider pair,
        // perhaps over several manifolds.
        std::size_t last = first + 1;
        while (last < touches_.size() && !(touches_[first] < touches_[last])) ++last;
        const Touch& touch = touches_[first];
        auto key = KeyOf(*touch.lo, *touch.hi);
        current_.push_back(key);
        while (known < previous_.size() && previous_[known] < key) ++known;
        bool wasTouching = known < previous_.size() && previous_[known] == key;
        // Triggers report on every call while they overlap; solid pairs report only the first
        // touch.
        if (touch.lo->key.trigger || touch.hi->key.trigger)
            AddEvent(wasTouching ? Kind::TriggerStay : Kind::TriggerEnter, first, last);
        else if (!wasTouching)
            AddEvent(Kind::CollisionEnter, first, last);
        first = last;
    }
    // Swapped before delivery, so the state for the next call is complete whatever the handlers
    // do. They must not call Report themselves, as events_ is being iterated.
    previous_.swap(current_);
    touches_.clear();  // the handlers below may remove colliders
    for (const Event& event : events_) Deliver(event);
    events_.clear();
}

void ContactReporter::Gather(const btAlignedObjectArray<btPersistentManifold*>& manifolds) {
    touches_.clear();
    for (int i = 0; i < manifolds.size(); ++i) {
        const btPersistentManifold* m = manifolds[i];
        const ColliderState* lastA = nullptr;
        const ColliderState* lastB = nullptr;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            ColliderState* a = PartOf(m->getBody0(), point.m_index0);
            ColliderState* b = PartOf(m->getBody1(), point.m_index1);
            if (!a || !b || (a == lastA && b == lastB))
                continue;
            // Tested before lastA and lastB are set, so a point too far apart does not hide a
            // closer one of the same pair.
            if (point.getDistance() >= Threshold(*a, *b))
                continue;
            lastA = a;
            lastB = b;
            // A collider whose destruction is pending stops reporting from the step after.
            if (a->owner->DestroyRequested() || b->owner->DestroyRequested())
                continue;
            // The lower order goes first whichever body Bullet lists first, so a pair has one key;
            // aFirst remembers the swap for the normals.
            bool aFirst = a->order < b->order;
            touches_.push_back({aFirst ? a : b, aFirst ? b : a, m, aFirst});
        }
    }
    // Stable, so entries of one pair from the same manifold stay together and AddEvent can skip
    // the repeats.
    std::stable_sort(touches_.begin(), touches_.end());
}

void ContactReporter::AddEvent(Kind kind, std::size_t first, std::size_t last) {
    const Touch& touch = touches_[first];
    ColliderState* party[2] = {touch.lo, touch.hi};
    Event event;
    event.kind = kind;
    for (int side = 0; side < 2; ++side) {
        ColliderState& c = *party[side];
        Object& object = c.owner->GetObject();
        event.collider[side] = c.owner;
        event.objects[side][0] = &object;
        if (c.body) {
            event.body[side] = c.body->owner;
            // The body's object is a second target only when it differs from the collider's, or
            // its components would be called twice.
            if (&c.body->owner->GetObject() != &object)
                event.objects[side][1] = &c.body->owner->GetObject();
        }
    }
    if (kind == Kind::CollisionEnter) {
        Vec3 velocity[2];
        for (int side = 0; side < 2; ++side)
            if (party[side]->body)
                velocity[side] = party[side]->body->stepVelocity;
        // The other side's velocity minus its own: at 3 and 1 along an axis, side 0 gets -2 and
        // side 1 gets 2.
        for (int side = 0; side < 2; ++side)
            event.collision[side].relativeVelocity = velocity[1 - side] - velocity[side];
        const btPersistentManifold* previous = nullptr;
        for (std::size_t i = first; i < last; ++i) {
            const btPersistentManifold* m = touches_[i].manifold;
            if (m == previous)
                continue;
            previous = m;
            const bool loIsBody0 = touches_[i].loIsBody0;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                ColliderState* a = PartOf(m->getBody0(), point.m_index0);
                ColliderState* b = PartOf(m->getBody1(), point.m_index1);
                // A manifold between compound bodies can hold points of other part pairs; those
                // belong to other events.
                if (a != (loIsBody0 ? touch.lo : touch.hi) || b != (loIsBody0 ? touch.hi : touch.lo))
                    continue;
                if (point.getDistance() >= kContactOffset)
                    continue;
                Vec3 at = ToVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 towards body 0.
                Vec3 towardsLo = ToVec3(point.m_normalWorldOnB) * (loIsBody0 ? 1.0f : -1.0f);
                // Each side gets the normal that points towards itself.
                event.collision[0].contacts.push_back({at, towardsLo, point.getDistance()});
                event.collision[1].contacts.push_back({at, -towardsLo, point.getDistance()});
            }
        }
    }
    events_.push_back(std::move(event));
}

// Calls the handlers on both sides. References are resolved again before each component, because
// the handler just run may have destroyed something.
void ContactReporter::Deliver(const Event& event) {
    for (int side = 0; side < 2; ++side) {
        for (const Ref<Object>& target : event.objects[side]) {
            for (std::size_t i = 0;; ++i) {
                Object* object = target.Get();
                Collider* other = event.collider[1 - side].Get();
                // Without both colliders the event means nothing more, so the other side is
                // dropped as well.
                if (!event.collider[side] || !other)
                    return;
                // Ends this target only; the count is read afresh because handlers can add or
                // remove components.
                if (!object || i >= object->ComponentCount())
                    break;
                Component& component = object->ComponentAt(i);
                if (!component.IsActiveAndEnabled())
                    continue;
                switch (event.kind) {
                    case Kind::TriggerEnter:
                        component.OnTriggerEnter(*other);
                        break;
                    case Kind::TriggerStay:
                        component.OnTriggerStay(*other);
                        break;
                    case Kind::CollisionEnter: {
                        // A fresh copy for each component, so one handler's changes do not reach
                        // the next.
                        Collision collision = event.collision[side];
                        collision.collider = other;
                        collision.rigidBody = event.body[1 - side].Get();
                        component.OnCollisionEnter(collision);
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace cf::bullet
