// The solver's own joint setup makes the rows and solver bodies Bullet's setup makes, byte for byte,
// and warm-starting one joint's rows leaves the rows of the joints after it unchanged.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/bullet/ConeTwistJoint.h"
#include "platform/physics/bullet/WarmJointSolver.h"

namespace cf::bullet {
namespace {

// Opens up a solver's setup and the pools it fills.
template <class Solver>
class Probe : public Solver {
public:
    // Runs the setup stage alone, without iterations, so the rows can be read before solving
    // changes them. No contact manifolds are passed, so the rows come from joints only.
    void Setup(std::vector<btCollisionObject*>& bodies, std::vector<btTypedConstraint*>& joints,
               const btContactSolverInfo& info) {
        // The base class is a template parameter, so its members are found only through this->.
        this->solveGroupCacheFriendlySetup(bodies.data(), static_cast<int>(bodies.size()), nullptr, 0,
                                           joints.data(), static_cast<int>(joints.size()), info, nullptr);
    }
    // Refers to the solver's own pool, so another Setup on the same solver changes what an earlier
    // reference shows.
    const btConstraintArray& Rows() const { return this->m_tmpSolverNonContactConstraintPool; }
    const btAlignedObjectArray<btSolverBody>& SolverBodies() const { return this->m_tmpSolverBodyPool; }
    // One entry per joint, in the order the joints were passed.
    const btAlignedObjectArray<btTypedConstraint::btConstraintInfo1>& Sizes() const {
        return this->m_tmpConstraintSizesPool;
    }
    int MaxIterations() const { return this->m_maxOverrideNumSolverIterations; }
};

// A tangle of capsules at random poses and speeds, joined by every kind of joint the game uses (with
// limits pushed past their ends so that limit rows appear), one joint to a static body, one
// disabled, one that breaks easily, one with its own iterations and one with feedback.
class JointScene {
public:
    JointScene() {
        // The fixed seed gives both tests the same tangle.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-0.5f, 0.5f), turn(-1.5f, 1.5f), speed(-3.0f, 3.0f);
        shape_ = std::make_unique<btCapsuleShape>(0.1f, 0.4f);
        btVector3 inertia;
        shape_->calculateLocalInertia(1.5f, inertia);
        for (int i = 0; i < 12; ++i) {
            // In Bullet zero mass with zero inertia makes a body static. Body 0 is left out of
            // dynamic_, so the solver meets it only through the first joint.
            const bool fixed = i == 0;
            btRigidBody::btRigidBodyConstructionInfo info(fixed ? 0.0f : 1.5f, nullptr, shape_.get(),
                                                          fixed ? btVector3(0, 0, 0) : inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion(turn(random), turn(random), turn(random)),
                            btVector3(place(random), 0.4f * static_cast<float>(i), place(random)));
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(btVector3(speed(random), speed(random), speed(random)));
            body->setAngularVelocity(btVector3(speed(random), speed(random), speed(random)));
            if (!fixed)
                dynamic_.push_back(body.get());
            bodies_.push_back(std::move(body));
        }
        // The capsule's straight part is 0.4 long, so 0.2 up or down from the centre is where its
        // end caps begin. Each joint ties the upper end of one body to the lower end of the next.
        const btTransform down(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
        const btTransform up(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
        // The joint made for i is stored at index i - 1. The spring joints (i of 3, 6, 9) are at
        // 2, 5 and 8, the point joint (i of 7) is at 6 and the rest are cone twists.
        for (int i = 1; i < 12; ++i) {
            btRigidBody& a = *bodies_[i - 1];
            btRigidBody& b = *bodies_[i];
            if (i % 3 == 0) {
                auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, up, down, RO_XYZ);
                // Axes 3 to 5 are the rotations. The linear axes keep their default limits, which
                // lock them.
                joint->setLimit(3, -0.3f, 0.3f);
                joint->setLimit(4, -0.2f, 0.2f);
                joint->setLimit(5, -0.4f, 0.4f);
                joints_.push_back(std::move(joint));
            } else if (i == 7) {
                joints_.push_back(
                    std::make_unique<btPoint2PointConstraint>(a, b, up.getOrigin(), down.getOrigin()));
            } else {
                auto joint = std::make_unique<ConeTwistJoint>(a, b, up, down);
                // The first limit varies along the chain: i of 4 gives 0.3 and i of 11 gives 0.6.
                joint->setLimit(0.3f + 0.1f * static_cast<float>(i % 4), 0.4f, 0.2f);
                joints_.push_back(std::move(joint));
            }
        }
        // These indices depend on the loop above: 4 is a cone twist, 5 and 8 are spring joints and
        // 6 is the point joint. Changing the chain moves the special settings to other kinds of
        // joint.
        joints_[4]->setEnabled(false);
        joints_[5]->setBreakingImpulseThreshold(0.5f);
        joints_[6]->setOverrideNumSolverIterations(17);
        // The joint keeps this pointer, so the feedback is a member that lives as long as the
        // scene.
        joints_[8]->setJointFeedback(&feedback_);
        for (auto& joint : joints_) jointList_.push_back(joint.get());
        // The solver wants an array of btCollisionObject pointers, and a vector of btRigidBody
        // pointers cannot be passed as one, so they are converted into a second list.
        for (btRigidBody* body : dynamic_) bodyList_.push_back(body);
        info_.m_timeStep = 0.01f;
        // Lower than the 17 one joint asks for, so the override is distinct from the default.
        info_.m_numIterations = 5;
    }

    std::vector<btCollisionObject*>& Bodies() { return bodyList_; }
    std::vector<btTypedConstraint*>& Joints() { return jointList_; }
    const btContactSolverInfo& Info() const { return info_; }

private:
    std::unique_ptr<btCapsuleShape> shape_;
    // Members are destroyed in reverse order, so the joints go before the bodies they refer to,
    // and the bodies before their shared shape.
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> dynamic_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::vector<btCollisionObject*> bodyList_;
    std::vector<btTypedConstraint*> jointList_;
    btJointFeedback feedback_;
    btContactSolverInfo info_;
};

// Stricter than comparing values: 0 and -0 count as different, and so do differences in padding.
// The casts to void pointers allow types that are not trivially copyable without a warning.
template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

// Compares the rows of both setups; the warm start's impulses are left out when asked.
void ExpectSameRows(const btConstraintArray& ours, const btConstraintArray& bullets, bool warmStarted) {
    // A failed ASSERT returns from this helper only, not from the test that called it. It keeps
    // the loop from indexing past the shorter pool.
    ASSERT_EQ(ours.size(), bullets.size());
    for (int r = 0; r < ours.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        // Copies, so the impulse can be overwritten for the comparison while the solvers' pools
        // stay as they are.
        btSolverConstraint a = ours[r], b = bullets[r];
        if (warmStarted)
            a.m_appliedImpulse = b.m_appliedImpulse;
        EXPECT_TRUE(SameBytes(a, b));
    }
}

TEST(WarmJointSolver, SetupMakesBulletsRowsAndSolverBodies) {
    JointScene scene;
    Probe<WarmJointSolver> ours;
    Probe<btSequentialImpulseConstraintSolver> bullets;
    // Both solvers set up from the same scene. Setup moves no body, so the second sees the poses
    // and speeds the first saw.
    bullets.Setup(scene.Bodies(), scene.Joints(), scene.Info());
    ours.Setup(scene.Bodies(), scene.Joints(), scene.Info());

    ASSERT_EQ(ours.Sizes().size(), bullets.Sizes().size());
    int limitRows = 0;
    for (int i = 0; i < ours.Sizes().size(); ++i) {
        EXPECT_EQ(ours.Sizes()[i].m_numConstraintRows, bullets.Sizes()[i].m_numConstraintRows);
        EXPECT_EQ(ours.Sizes()[i].nub, bullets.Sizes()[i].nub);
        limitRows += ours.Sizes()[i].m_numConstraintRows - ours.Sizes()[i].nub;
    }
    EXPECT_GT(limitRows, 3) << "the scene should push some limits past their ends";
    // The disabled joint makes no rows but keeps its entry, so entries and joints still share
    // their indices.
    EXPECT_EQ(ours.Sizes()[4].m_numConstraintRows, 0);
    // Neither solver has solved before, so there is nothing to start warm from and the impulses
    // must match as well.
    ExpectSameRows(ours.Rows(), bullets.Rows(), false);
    ASSERT_EQ(ours.SolverBodies().size(), bullets.SolverBodies().size());
    // The order of the pool matters too, since rows name their solver bodies by index.
    for (int b = 0; b < ours.SolverBodies().size(); ++b) {
        SCOPED_TRACE("solver body " + std::to_string(b));
        EXPECT_TRUE(SameBytes(ours.SolverBodies()[b], bullets.SolverBodies()[b]));
    }
    // Checked against the number as well as against Bullet, so two solvers that both missed the
    // override would not pass.
    EXPECT_EQ(ours.MaxIterations(), 17);
    EXPECT_EQ(ours.MaxIterations(), bullets.MaxIterations());
}

TEST(WarmJointSolver, WarmStartLeavesTheOtherRowsAsBulletMakesThem) {
    JointScene scene;
    Probe<WarmJointSolver> ours;
    Probe<btSequentialImpulseConstraintSolver> bullets;
    // A first solve leaves impulses to start the next one from; the bodies move on.
    ours.solveGroup(scene.Bodies().data(), static_cast<int>(scene.Bodies().size()), nullptr, 0,
                    scene.Joints().data(), static_cast<int>(scene.Joints().size()), scene.Info(), nullptr,
                    nullptr);
    // Bullet's setup also runs after the first solve, so both see the changed velocities and any
    // joint that solve broke, such as the one with the 0.5 threshold.
    bullets.Setup(scene.Bodies(), scene.Joints(), scene.Info());
    ours.Setup(scene.Bodies(), scene.Joints(), scene.Info());

    int warmRows = 0;
    // Bullet's setup starts rows at zero impulse, so a value other than zero was carried over from
    // the first solve. Each such row adds one.
    for (int r = 0; r < ours.Rows().size(); ++r) warmRows += ours.Rows()[r].m_appliedImpulse != 0;
    EXPECT_GT(warmRows, 10) << "the second solve should start warm";
    // Only the applied impulse is masked. The right-hand sides, Jacobians and limits must still
    // match in each row, warm or not.
    ExpectSameRows(ours.Rows(), bullets.Rows(), true);
}

// A ball joint bent past its swing limit, then twisted past its twist limit instead: the joint keeps
// its four rows, but the fourth now turns about the twist axis and must not start from the swing's
// impulse; held as it was, it starts warm.
TEST(WarmJointSolver, ARowStartsOnlyFromTheImpulseOfARowPushingTheSameWay) {
    btSphereShape shape(0.1f);
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btRigidBody anchor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    btRigidBody limb(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &shape, inertia));
    ConeTwistJoint joint(anchor, limb, btTransform::getIdentity(), btTransform::getIdentity());
    joint.setLimit(0.3f, 0.3f, 0.2f);
    std::vector<btCollisionObject*> bodies{&limb};
    std::vector<btTypedConstraint*> joints{&joint};
    btContactSolverInfo info;
    info.m_timeStep = 0.01f;
    const btQuaternion bent(btVector3(0, 0, 1), 0.5f), twisted(btVector3(1, 0, 0), 0.5f);
    struct Case {
        const char* name;
        btQuaternion next;
        bool warm;
    };
    for (const Case& c : {Case{"held bent", bent, true}, Case{"twisted instead", twisted, false}}) {
        SCOPED_TRACE(c.name);
        Probe<WarmJointSolver> solver;
        limb.setWorldTransform(btTransform(bent));
        limb.setAngularVelocity(btVector3(0, 0, 2));
        solver.solveGroup(bodies.data(), 1, nullptr, 0, joints.data(), 1, info, nullptr, nullptr);
        limb.setWorldTransform(btTransform(c.next));
        solver.Setup(bodies, joints, info);
        ASSERT_EQ(solver.Rows().size(), 4);
        EXPECT_EQ(solver.Rows()[3].m_appliedImpulse != 0, c.warm);
    }
}

}  // namespace
}  // namespace cf::bullet
