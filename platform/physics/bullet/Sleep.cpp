#include "platform/physics/bullet/Sleep.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/bullet/Contacts.h"
#include "platform/physics/bullet/Convert.h"

namespace cf::bullet {
namespace {

// The body behind a solid collision object, or null for a static collider or a trigger.
BodyState* SolidBodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() != kBodyObject || !object->hasContactResponse())
        return nullptr;
    return static_cast<BodyState*>(object->getUserPointer());
}

bool MovingKinematic(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body && body->isKinematicObject() &&
           !(body->getLinearVelocity().fuzzyZero() && body->getAngularVelocity().fuzzyZero());
}

// An awake dynamic body: one that takes part in islands.
bool Awake(const BodyState& state) {
    return !Sleep::Asleep(state) && !state.body->isStaticOrKinematicObject();
}

// What an awake body or a moving kinematic one does to a sleeping body it touches: wake it.
bool Disturbs(const btCollisionObject* object) {
    const BodyState* state = SolidBodyOf(object);
    return (state && Awake(*state)) || MovingKinematic(object);
}

void SetActivation(BodyState& state, int activation) {
    state.body->forceActivationState(activation);
    for (ColliderState* trigger : state.triggers)
        if (trigger->object)
            trigger->object->forceActivationState(activation);
}

class WakeCallback : public btBroadphaseAabbCallback {
public:
    explicit WakeCallback(Sleep& sleep) : sleep_(sleep) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (BodyState* state = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            if (Sleep::Asleep(*state))
                sleep_.Wake(*state);
        return true;
    }

private:
    Sleep& sleep_;
};

}  // namespace

void Sleep::SetAllowed(bool allowed) {
    if (!allowed)
        WakeAll();
    allowed_ = allowed;
}

void Sleep::Wake(BodyState& body) {
    body.stillTime = 0;
    if (body.island < 0)
        return;
    const int number = body.island;
    for (BodyState* member : islands_[number]) {
        member->island = -1;
        member->stillTime = 0;
        SetActivation(*member, DISABLE_DEACTIVATION);
    }
    islands_[number].clear();
    unused_.push_back(number);
}

void Sleep::WakeAll() {
    for (auto& island : islands_)
        if (!island.empty())
            Wake(*island.front());
}

void Sleep::WakeWithin(btBroadphaseInterface& broadphase, const btVector3& min, const btVector3& max) {
    if (unused_.size() == islands_.size())
        return;  // nothing sleeps
    WakeCallback callback(*this);
    broadphase.aabbTest(min, max, callback);
}

void Sleep::WakeTouched(const btAlignedObjectArray<btPersistentManifold*>& touching) {
    // An island woken here can wake another that it touches, so go round until nothing wakes.
    bool woke = true;
    while (woke && unused_.size() != islands_.size()) {
        woke = false;
        for (int i = 0; i < touching.size(); ++i) {
            const btCollisionObject* a = touching[i]->getBody0();
            const btCollisionObject* b = touching[i]->getBody1();
            BodyState* sa = SolidBodyOf(a);
            BodyState* sb = SolidBodyOf(b);
            if (sa && Asleep(*sa) && Disturbs(b)) {
                Wake(*sa);
                woke = true;
            }
            if (sb && Asleep(*sb) && Disturbs(a)) {
                Wake(*sb);
                woke = true;
            }
        }
    }
}

// How far the body's mass lies from where it lay at `from`, as the root mean square over its
// mass: the centre's shift and, for the turn (an angle vector in the body's principal axes, where
// the inertia is diagonal), sqrt(angle . inertia per kilogram . angle). A thin limb that rolls a
// little about its own length hardly moves any of its mass; a turn of its length does.
float Sleep::Drift(const BodyState& state, const Pose& pose) {
    const Pose& from = state.stillPose;
    Quat turn = Inverse(from.rotation) * pose.rotation;
    if (turn.w < 0)
        turn = Quat{-turn.x, -turn.y, -turn.z, -turn.w};
    const float half = std::acos(std::min(turn.w, 1.0f));
    const float sine = std::sin(half);
    const Vec3 angle = sine > 1e-6f ? Vec3{turn.x, turn.y, turn.z} * (2 * half / sine) : Vec3{};
    const Vec3& inertia = state.unitInertia;
    const float turned =
        angle.x * angle.x * inertia.x + angle.y * angle.y * inertia.y + angle.z * angle.z * inertia.z;
    const Vec3 shift = pose.position - from.position;
    return std::sqrt(Dot(shift, shift) + turned);
}

// A body counts as still while it moves slowly and its mass stays near where it lay when its still
// time began: a limb that trembles in place sleeps, one that creeps away does not.
void Sleep::CountStillTime(BodyState& state, float step) {
    const btRigidBody& body = *state.body;
    const bool slow = body.getLinearVelocity().length2() < kLinearSpeed * kLinearSpeed &&
                      body.getAngularVelocity().length2() < kAngularSpeed * kAngularSpeed;
    const Pose pose = ToPose(body.getWorldTransform());
    if (slow && state.stillTime > 0 && Drift(state, pose) < kDrift) {
        state.stillTime += step;
        return;
    }
    state.stillTime = slow ? step : 0;
    state.stillPose = pose;
}

int Sleep::Find(int slot) {
    while (parent_[slot] != slot) {
        parent_[slot] = parent_[parent_[slot]];
        slot = parent_[slot];
    }
    return slot;
}

void Sleep::Unite(BodyState& a, BodyState& b) {
    const int ra = Find(a.slot), rb = Find(b.slot);
    if (ra != rb)
        parent_[ra > rb ? ra : rb] = ra < rb ? ra : rb;
}

void Sleep::Update(const std::vector<BodyState*>& bodies, const std::vector<JointState*>& joints,
                   const btAlignedObjectArray<btPersistentManifold*>& touching, float step) {
    if (!allowed_)
        return;
    bool anyReady = false;
    for (BodyState* state : bodies) {
        if (!Awake(*state))
            continue;
        CountStillTime(*state, step);
        anyReady = anyReady || state->stillTime >= kStillTime;
    }
    if (!anyReady)
        return;

    // Islands of awake bodies; a body that has not been still long enough, or that a moving
    // kinematic body holds or touches, keeps its island awake.
    const int count = static_cast<int>(bodies.size());
    parent_.resize(static_cast<std::size_t>(count));
    ready_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        BodyState& state = *bodies[static_cast<std::size_t>(i)];
        state.slot = i;
        parent_[static_cast<std::size_t>(i)] = i;
        ready_[static_cast<std::size_t>(i)] = Awake(state) && state.stillTime >= kStillTime;
    }
    auto link = [this](BodyState* a, BodyState* b, const btCollisionObject* objectA,
                       const btCollisionObject* objectB) {
        const bool awakeA = a && Awake(*a), awakeB = b && Awake(*b);
        if (awakeA && awakeB)
            Unite(*a, *b);
        else if (awakeA && MovingKinematic(objectB))
            ready_[static_cast<std::size_t>(a->slot)] = 0;
        else if (awakeB && MovingKinematic(objectA))
            ready_[static_cast<std::size_t>(b->slot)] = 0;
    };
    for (const JointState* joint : joints)
        if (joint->constraint && joint->constraint->isEnabled() && joint->bodyA && joint->bodyB)
            link(joint->bodyA, joint->bodyB, joint->bodyA->body.get(), joint->bodyB->body.get());
    for (int i = 0; i < touching.size(); ++i) {
        const btCollisionObject* a = touching[i]->getBody0();
        const btCollisionObject* b = touching[i]->getBody1();
        if (a->hasContactResponse() && b->hasContactResponse())
            link(SolidBodyOf(a), SolidBodyOf(b), a, b);
    }

    // A root stays ready only when every body of its island is; ready islands fall asleep, their
    // bodies listed in the order they joined the world.
    for (int i = 0; i < count; ++i)
        if (Awake(*bodies[static_cast<std::size_t>(i)]) && !ready_[static_cast<std::size_t>(i)])
            ready_[static_cast<std::size_t>(Find(i))] = 0;
    rootIsland_.assign(static_cast<std::size_t>(count), -1);
    std::vector<std::vector<BodyState*>> falling;
    for (int i = 0; i < count; ++i) {
        BodyState* state = bodies[static_cast<std::size_t>(i)];
        const int root = Find(i);
        if (!Awake(*state) || !ready_[static_cast<std::size_t>(root)])
            continue;
        int& island = rootIsland_[static_cast<std::size_t>(root)];
        if (island < 0) {
            island = static_cast<int>(falling.size());
            falling.emplace_back();
        }
        falling[static_cast<std::size_t>(island)].push_back(state);
    }
    for (const auto& island : falling) PutToSleep(island);
}

void Sleep::PutToSleep(const std::vector<BodyState*>& bodies) {
    int number;
    if (!unused_.empty()) {
        number = unused_.back();
        unused_.pop_back();
    } else {
        number = static_cast<int>(islands_.size());
        islands_.emplace_back();
    }
    islands_[static_cast<std::size_t>(number)] = bodies;
    for (BodyState* state : bodies) {
        state->island = number;
        btRigidBody& body = *state->body;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        SetActivation(*state, ISLAND_SLEEPING);
    }
}

}  // namespace cf::bullet
