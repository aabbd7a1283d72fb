/*
 * Folds body poses and velocities, then joint impulses, into one running 64-bit value; each step
 * depends on the last, so visiting order matters as much as the values.
 */
#include "platform/physics/bullet/StateHash.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "platform/physics/bullet/WarmJointSolver.h"

namespace cf::bullet {
namespace {

// FNV-1a over 32-bit words.
class Hasher {
public:
    void Add(float value) {
        std::uint32_t bits;
        // Copying the bits keeps 0 and -0 apart, though they compare equal.
        std::memcpy(&bits, &value, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            // Shifting takes the low byte first whatever the machine's byte order: 1.0f
            // (0x3f800000) feeds 00, 00, 80, 3f.
            hash_ ^= (bits >> (8 * byte)) & 0xff;
            hash_ *= 0x100000001b3ull;
        }
    }
    void Add(const btVector3& v) {
        // The vector's fourth component is padding, so it stays out.
        Add(float(v.x()));
        Add(float(v.y()));
        Add(float(v.z()));
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t StateHash(const btDiscreteDynamicsWorld& world, const WarmJointSolver& solver) {
    Hasher hasher;
    // Sleeping bodies are in this list too.
    const btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        const btRigidBody& body = *bodies[i];
        const btTransform& pose = body.getWorldTransform();
        hasher.Add(pose.getOrigin());
        for (int row = 0; row < 3; ++row) hasher.Add(pose.getBasis()[row]);
        hasher.Add(body.getLinearVelocity());
        hasher.Add(body.getAngularVelocity());
    }
    for (int i = 0; i < world.getNumConstraints(); ++i)
        for (float impulse : solver.Impulses(*world.getConstraint(i))) hasher.Add(impulse);
    return hasher.Value();
}

}  // namespace cf::bullet
