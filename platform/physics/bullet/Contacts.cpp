#include "platform/physics/bullet/Contacts.h"

#include <utility>

#include "platform/core/Object.h"
#include "platform/physics/bullet/Convert.h"

namespace cf::bullet {

ColliderState* PartOf(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(object->getUserPointer());
    const auto* body = static_cast<const BodyState*>(object->getUserPointer());
    if (body->parts.empty())
        return nullptr;
    if (!body->compound)
        return body->parts[0];
    return index >= 0 && index < static_cast<int>(body->parts.size()) ? body->parts[index] : nullptr;
}

namespace {

float Threshold(const ColliderState& a, const ColliderState& b) {
    return a.key.trigger || b.key.trigger ? 0.0f : ContactReporter::kContactOffset;
}

// Whether a component on the collider's object or on its body's object may hear the hook.
bool MayHear(const ColliderState& c, std::uint8_t hook) {
    return (c.owner->GetObject().ContactHooks() & hook) ||
           (c.body && (c.body->owner->GetObject().ContactHooks() & hook));
}

}  // namespace

void ContactReporter::Report(const btAlignedObjectArray<btPersistentManifold*>& manifolds) {
    Gather(manifolds);
    ++round_;
    current_.clear();
    std::size_t known = 0;
    for (std::size_t first = 0; first < touches_.size();) {
        std::size_t last = first + 1;
        while (last < touches_.size() && touches_[first].SamePair(touches_[last])) ++last;
        const Touch& touch = touches_[first];
        const std::pair<std::uint64_t, std::uint64_t> key{touch.loOrder, touch.hiOrder};
        current_.push_back(key);
        while (known < previous_.size() && previous_[known] < key) ++known;
        bool wasTouching = known < previous_.size() && previous_[known] == key;
        if (touch.lo->key.trigger || touch.hi->key.trigger)
            AddHeard(wasTouching ? Kind::TriggerStay : Kind::TriggerEnter, first, last);
        else if (!wasTouching)
            AddHeard(Kind::CollisionEnter, first, last);
        first = last;
    }
    previous_.swap(current_);
    touches_.clear();  // the handlers below may remove colliders
    for (const Event& event : events_) Deliver(event);
    events_.clear();
    parties_.clear();
    collisions_.clear();
}

std::uint8_t ContactReporter::HookOf(Kind kind) {
    return kind == Kind::TriggerEnter  ? kTriggerEnterHook
           : kind == Kind::TriggerStay ? kTriggerStayHook
                                       : kCollisionEnterHook;
}

// An event that no object of either party listens for is not made at all: in a crowd most events
// are trigger stays that nothing hears.
void ContactReporter::AddHeard(Kind kind, std::size_t first, std::size_t last) {
    const std::uint8_t hook = HookOf(kind);
    if (MayHear(*touches_[first].lo, hook) || MayHear(*touches_[first].hi, hook))
        AddEvent(kind, first, last);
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
            if (point.getDistance() >= Threshold(*a, *b))
                continue;
            lastA = a;
            lastB = b;
            // A collider whose destruction is pending stops reporting from the step after.
            if (a->owner->DestroyRequested() || b->owner->DestroyRequested())
                continue;
            bool aFirst = a->order < b->order;
            ColliderState* lo = aFirst ? a : b;
            ColliderState* hi = aFirst ? b : a;
            touches_.push_back({lo->order, hi->order, lo, hi, m, aFirst});
        }
    }
    SortTouches();
}

// Orders the touches by pair (lo's order, then hi's), those of one pair in the order they were
// found. A radix sort, byte by byte from the lowest of hi's order to the highest of lo's: each pass
// keeps the order of the one before, and a byte that all touches share is passed over. Quicker
// than comparing, whose outcomes cannot be foreseen, for the thousands of touches of a crowd.
void ContactReporter::SortTouches() {
    if (touches_.size() < 2)
        return;
    std::uint64_t differ[2] = {0, 0};  // the bits in which some touch's orders differ from the first's
    for (const Touch& t : touches_) {
        differ[0] |= t.hiOrder ^ touches_[0].hiOrder;
        differ[1] |= t.loOrder ^ touches_[0].loOrder;
    }
    sorted_.resize(touches_.size());
    for (int word = 0; word < 2; ++word) {
        for (int shift = 0; shift < 64; shift += 8) {
            if (!(differ[word] >> shift & 0xff))
                continue;
            auto byteOf = [word, shift](const Touch& t) {
                return static_cast<std::size_t>((word == 0 ? t.hiOrder : t.loOrder) >> shift & 0xff);
            };
            std::uint32_t start[256] = {};
            for (const Touch& t : touches_) ++start[byteOf(t)];
            std::uint32_t next = 0;
            for (std::uint32_t& s : start) next += std::exchange(s, next);
            for (const Touch& t : touches_) sorted_[start[byteOf(t)]++] = t;
            touches_.swap(sorted_);
        }
    }
}

// The collider's handles in this report, made when it first takes part; its body's handle only
// for a collision, the one event that names the other party's body.
std::uint32_t ContactReporter::PartyOf(ColliderState& c, bool withBody) {
    if (c.reporter != this || c.reportRound != round_) {
        Party party;
        party.collider = c.owner;
        if (c.body && &c.body->owner->GetObject() != &c.owner->GetObject())
            party.bodyObject = &c.body->owner->GetObject();
        c.reporter = this;
        c.reportRound = round_;
        c.reportParty = static_cast<std::uint32_t>(parties_.size());
        parties_.push_back(std::move(party));
    }
    Party& party = parties_[c.reportParty];
    if (withBody && c.body && !party.body.Identity())
        party.body = c.body->owner;
    return c.reportParty;
}

void ContactReporter::AddEvent(Kind kind, std::size_t first, std::size_t last) {
    const Touch& touch = touches_[first];
    const bool collision = kind == Kind::CollisionEnter;
    Event event{kind, {PartyOf(*touch.lo, collision), PartyOf(*touch.hi, collision)}, 0};
    if (collision) {
        event.collision = static_cast<std::uint32_t>(collisions_.size());
        Collision views[2];
        ColliderState* party[2] = {touch.lo, touch.hi};
        Vec3 velocity[2];
        for (int side = 0; side < 2; ++side)
            if (party[side]->body)
                velocity[side] = party[side]->body->stepVelocity;
        for (int side = 0; side < 2; ++side)
            views[side].relativeVelocity = velocity[1 - side] - velocity[side];
        AddContacts(first, last, views);
        collisions_.push_back(std::move(views[0]));
        collisions_.push_back(std::move(views[1]));
    }
    events_.push_back(event);
}

// The contact points of the touches [first, last) of one pair, as each party sees them.
void ContactReporter::AddContacts(std::size_t first, std::size_t last, Collision (&collision)[2]) const {
    const Touch& touch = touches_[first];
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
            if (a != (loIsBody0 ? touch.lo : touch.hi) || b != (loIsBody0 ? touch.hi : touch.lo))
                continue;
            if (point.getDistance() >= kContactOffset)
                continue;
            Vec3 at = ToVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 towards body 0.
            Vec3 towardsLo = ToVec3(point.m_normalWorldOnB) * (loIsBody0 ? 1.0f : -1.0f);
            collision[0].contacts.push_back({at, towardsLo, point.getDistance()});
            collision[1].contacts.push_back({at, -towardsLo, point.getDistance()});
        }
    }
}

// Only handlers change what is alive, so the parties are checked before each handler runs. A
// party's first target is its collider's object, alive while the collider is.
void ContactReporter::Deliver(const Event& event) {
    const std::uint8_t hook = HookOf(event.kind);
    for (int side = 0; side < 2; ++side) {
        const Party& own = parties_[event.party[side]];
        const Party& other = parties_[event.party[1 - side]];
        auto target = [&own](int which) -> Object* {
            if (which == 1)
                return own.bodyObject.Get();
            Collider* collider = own.collider.Get();
            return collider ? &collider->GetObject() : nullptr;
        };
        for (int which = 0; which < 2; ++which) {
            Object* object = target(which);
            // Objects and components whose types leave the hook as it is have nothing to hear.
            for (std::size_t i = 0; object && (object->ContactHooks() & hook) && i < object->ComponentCount();
                 ++i) {
                Component& component = object->ComponentAt(i);
                if (!(component.ContactHooks() & hook) || !component.IsActiveAndEnabled())
                    continue;
                Collider* otherCollider = other.collider.Get();
                if (!own.collider || !otherCollider)
                    return;
                switch (event.kind) {
                    case Kind::TriggerEnter:
                        component.OnTriggerEnter(*otherCollider);
                        break;
                    case Kind::TriggerStay:
                        component.OnTriggerStay(*otherCollider);
                        break;
                    case Kind::CollisionEnter: {
                        // Each handler hears the other party as it is now.
                        Collision& collision = collisions_[event.collision + side];
                        collision.collider = otherCollider;
                        collision.rigidBody = other.body.Get();
                        component.OnCollisionEnter(collision);
                        break;
                    }
                }
                object = target(which);
            }
        }
    }
}

}  // namespace cf::bullet
