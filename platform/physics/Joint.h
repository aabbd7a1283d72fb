#pragma once
// The base of the joints, and the limit and spring records that character joints take.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/RegistryFwd.h"
#include "platform/physics/RigidBody.h"

namespace cf {

namespace bullet {
struct JointState;
class PhysicsWorld;
}  // namespace bullet

// A joint limit in degrees, with its bounce and the distance at which it starts acting.
struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;

    static void Describe(TypeBuilder<SoftJointLimit>& t);
};

// A spring that pulls a joint back inside its limits instead of a hard stop (0: a hard limit).
struct SoftJointLimitSpring {
    float spring = 0;
    float damper = 0;

    static void Describe(TypeBuilder<SoftJointLimitSpring>& t);
};

template <>
struct FieldCodec<SoftJointLimit> : RecordCodec<SoftJointLimit> {};
template <>
struct FieldCodec<SoftJointLimitSpring> : RecordCodec<SoftJointLimitSpring> {};

// Base of the joints: joins the body on the joint's object to `connectedBody` (or to the world when
// that is empty). The constraint is made when the joint becomes active and enabled, from the fields
// as they are then, and removed when it stops being so; AddComponentWith sets fields in time. A joint
// made before its bodies are active waits for them. From the step after Destroy is called, and once
// its connected body is destroyed, it holds nothing. When the load on any of its axes passes the
// lower of breakForce and breakTorque, it breaks: the constraint goes at once and the component is
// destroyed at the end of the frame.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor;  // in the joint object's local space
    // The anchor on the connected body, in its local space. When autoConfigureConnectedAnchor is
    // set (the default) it is computed when the constraint is made, so that the joint holds the two
    // bodies in the relative position they have at that moment.
    Vec3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    Vec3 axis{1, 0, 0};  // twist axis, in the joint object's local space
    float breakForce = kInfinity;
    float breakTorque = kInfinity;
    bool enableCollision = false;

    static constexpr float kInfinity = 1e30f;
    // Declares the fields of Joint for a derived type's Describe.
    template <class T>
    static void DescribeBase(TypeBuilder<T>& t) {
        t.Field("connectedBody", static_cast<Ref<RigidBody> T::*>(&Joint::connectedBody));
        t.Field("anchor", static_cast<Vec3 T::*>(&Joint::anchor), {-1e4, 1e4});
        t.Field("connectedAnchor", static_cast<Vec3 T::*>(&Joint::connectedAnchor), {-1e4, 1e4});
        t.Field("autoConfigureConnectedAnchor", static_cast<bool T::*>(&Joint::autoConfigureConnectedAnchor));
        t.Field("axis", static_cast<Vec3 T::*>(&Joint::axis), {-1e3, 1e3});
        t.Field("breakForce", static_cast<float T::*>(&Joint::breakForce), {0, Joint::kInfinity});
        t.Field("breakTorque", static_cast<float T::*>(&Joint::breakTorque), {0, Joint::kInfinity});
        t.Field("enableCollision", static_cast<bool T::*>(&Joint::enableCollision));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::PhysicsWorld;
    std::unique_ptr<bullet::JointState> state_;
};

}  // namespace cf
