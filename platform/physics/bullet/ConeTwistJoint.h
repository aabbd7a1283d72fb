#pragma once
// A cone-twist constraint that works out its swing and twist once per solve.
//
// Bullet's cone-twist constraint computes its angle info (swing and twist angles, limit axes and
// corrections) in getInfo1 to count its rows and again in getInfo2 to fill them. The sequential
// impulse solver calls getInfo1 for every joint and then getInfo2 for every joint, with the bodies'
// transforms unchanged in between, so the second computation repeats the first exactly. This
// constraint works the info out once in getInfo1, keeps it, and fills the rows from it in getInfo2:
// the same rows, bit for bit, at about half the cost. The frames' rotations are kept as quaternions
// rather than converted from the frames' bases in every solve. It also skips the parts of the info that
// only the obsolete per-iteration solve reads (impulse denominators, limit ratios).
//
// Contract: getInfo2 uses the angle info of the latest getInfo1, so every getInfo2 must follow a
// getInfo1 made with the same body transforms (as Bullet's solvers do). The base class's own angle
// state (isPastSwingLimit, getTwistAngle, ...) is not updated. Motors and the obsolete
// per-iteration solve are not supported.

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

namespace cf::bullet {

class ConeTwistJoint : public btConeTwistConstraint {
public:
    ConeTwistJoint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB);

    void setFrames(const btTransform& frameA, const btTransform& frameB) override;
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    // What the rows of one solve need from the current angles.
    struct AngleInfo {
        bool solveSwing = false;
        bool solveTwist = false;
        btScalar swingCorrection = 0;
        btScalar twistCorrection = 0;
        btVector3 swingAxis{0, 0, 0};
        btVector3 twistAxis{0, 0, 0};
    };

    bool FixedSwing();
    void CalcAngleInfo(const btTransform& transA, const btTransform& transB);
    void CalcConeSwing(const btQuaternion& qABCone, const btQuaternion& qB);
    void CalcHingeOrFixedSwing(const btTransform& transA, const btTransform& transB);
    void CalcTwist(const btQuaternion& qABTwist, const btQuaternion& qB);
    void FillLinearRows(btConstraintInfo2* info, const btTransform& transA, const btTransform& transB);
    int FillFixedSwingRows(btConstraintInfo2* info, const btTransform& transA, int srow);
    void FillAngularRow(btConstraintInfo2* info, int srow, const btVector3& axis, btScalar correction);
    int FillSwingRow(btConstraintInfo2* info, int srow);
    void FillTwistRow(btConstraintInfo2* info, int srow);

    void CacheFrameRotations();

    AngleInfo angles_;
    // The frames' rotations, which the angle info needs in every solve.
    btQuaternion frameRotationA_;
    btQuaternion frameRotationB_;
};

}  // namespace cf::bullet
