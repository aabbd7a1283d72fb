// The angle info and the row filling below are adapted from btConeTwistConstraint::calcAngleInfo2,
// getInfo1 and getInfo2NonVirtual (Bullet 3.24):
//
//   Bullet Continuous Collision Detection and Physics Library
//   btConeTwistConstraint is Copyright (c) 2007 Starbreeze Studios
//
//   This software is provided 'as-is', without any express or implied warranty.
//   In no event will the authors be held liable for any damages arising from the use
//   of this software. Permission is granted to anyone to use this software for any
//   purpose, including commercial applications, and to alter it and redistribute it
//   freely, subject to the following restrictions:
//
//   1. The origin of this software must not be misrepresented; you must not claim
//   that you wrote the original software. If you use this software in a product, an
//   acknowledgment in the product documentation would be appreciated but is not
//   required.
//   2. Altered source versions must be plainly marked as such, and must not be
//   misrepresented as being the original software.
//   3. This notice may not be removed or altered from any source distribution.
//
//   Written by: Marcus Hennix
//
// Altered: split into functions; the angle info is kept in this class, computed once in getInfo1
// and used by getInfo2; the motor path and what only the obsolete solve reads are left out.

#include "platform/physics/bullet/ConeTwistJoint.h"

namespace cf::bullet {
namespace {

// The twist axis in the constraint's frames.
const btVector3 kTwistAxis(1, 0, 0);

// Clamps the hinge angle atan2(s, c) into [-span, span], keeping (c, s) on the unit circle.
void ClampHinge(btScalar& c, btScalar& s, btScalar span) {
    const btScalar angle = btAtan2(s, c);
    if (angle > span) {
        c = btCos(span);
        s = btSin(span);
    } else if (angle < -span) {
        c = btCos(span);
        s = -btSin(span);
    }
}

}  // namespace

ConeTwistJoint::ConeTwistJoint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                               const btTransform& frameB)
    : btConeTwistConstraint(a, b, frameA, frameB) {
    CacheFrameRotations();
}

void ConeTwistJoint::setFrames(const btTransform& frameA, const btTransform& frameB) {
    btConeTwistConstraint::setFrames(frameA, frameB);
    CacheFrameRotations();
}

void ConeTwistJoint::CacheFrameRotations() {
    frameRotationA_ = getAFrame().getRotation();
    frameRotationB_ = getBFrame().getRotation();
}

bool ConeTwistJoint::FixedSwing() {
    return getSwingSpan1() < getFixThresh() && getSwingSpan2() < getFixThresh();
}

void ConeTwistJoint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = 3;
    info->nub = 3;
    CalcAngleInfo(m_rbA.getCenterOfMassTransform(), m_rbB.getCenterOfMassTransform());
    if (angles_.solveSwing) {
        info->m_numConstraintRows++;
        info->nub--;
        if (FixedSwing()) {
            info->m_numConstraintRows++;
            info->nub--;
        }
    }
    if (angles_.solveTwist) {
        info->m_numConstraintRows++;
        info->nub--;
    }
}

void ConeTwistJoint::getInfo2(btConstraintInfo2* info) {
    const btTransform& transA = m_rbA.getCenterOfMassTransform();
    const btTransform& transB = m_rbB.getCenterOfMassTransform();
    FillLinearRows(info, transA, transB);
    int srow = 3 * info->rowskip;
    if (angles_.solveSwing) {
        if (FixedSwing())
            srow = FillFixedSwingRows(info, transA, srow);
        else
            srow = FillSwingRow(info, srow);
    }
    if (angles_.solveTwist)
        FillTwistRow(info, srow);
}

// Splits the rotation of A relative to B (in the constraint's frames) into swing and twist.
void ConeTwistJoint::CalcAngleInfo(const btTransform& transA, const btTransform& transB) {
    angles_.swingCorrection = btScalar(0.);
    angles_.solveTwist = false;
    angles_.solveSwing = false;
    const btQuaternion qA = transA.getRotation() * frameRotationA_;
    const btQuaternion qB = transB.getRotation() * frameRotationB_;
    const btQuaternion qAB = qB.inverse() * qA;
    btVector3 vConeNoTwist = quatRotate(qAB, kTwistAxis);
    vConeNoTwist.normalize();
    btQuaternion qABCone = shortestArcQuat(kTwistAxis, vConeNoTwist);
    qABCone.normalize();
    btQuaternion qABTwist = qABCone.inverse() * qAB;
    qABTwist.normalize();
    if (getSwingSpan1() >= getFixThresh() && getSwingSpan2() >= getFixThresh())
        CalcConeSwing(qABCone, qB);
    else
        CalcHingeOrFixedSwing(transA, transB);
    if (getTwistSpan() >= btScalar(0.f))
        CalcTwist(qABTwist, qB);
}

// Both swing spans wide enough: an elliptic cone.
void ConeTwistJoint::CalcConeSwing(const btQuaternion& qABCone, const btQuaternion& qB) {
    btScalar swingAngle, swingLimit = 0;
    btVector3 swingAxis;
    computeConeLimitInfo(qABCone, swingAngle, swingAxis, swingLimit);
    if (!(swingAngle > swingLimit * getLimitSoftness()))
        return;
    angles_.solveSwing = true;
    // The correction pulls back to the start of the soft limit, along the ellipse's normal.
    angles_.swingCorrection = swingAngle - (swingLimit * getLimitSoftness());
    adjustSwingAxisToUseEllipseNormal(swingAxis);
    angles_.swingAxis = quatRotate(qB, -swingAxis);
}

// A swing span too small for a cone: a hinge about the other swing axis, or fixed when both are.
void ConeTwistJoint::CalcHingeOrFixedSwing(const btTransform& transA, const btTransform& transB) {
    const btScalar span1 = getSwingSpan1(), span2 = getSwingSpan2(), fixThresh = getFixThresh();
    const btVector3 ivA = transA.getBasis() * getAFrame().getBasis().getColumn(0);
    const btVector3 jvA = transA.getBasis() * getAFrame().getBasis().getColumn(1);
    const btVector3 kvA = transA.getBasis() * getAFrame().getBasis().getColumn(2);
    const btVector3 ivB = transB.getBasis() * getBFrame().getBasis().getColumn(0);
    btVector3 target;
    btScalar x = ivB.dot(ivA);
    btScalar y = ivB.dot(jvA);
    btScalar z = ivB.dot(kvA);
    if (span1 < fixThresh && span2 < fixThresh) {
        if (!btFuzzyZero(y) || !btFuzzyZero(z)) {
            angles_.solveSwing = true;
            angles_.swingAxis = -ivB.cross(ivA);
        }
        return;
    }
    if (span1 < fixThresh) {  // a hinge about Y
        if (!btFuzzyZero(x) || !btFuzzyZero(z)) {
            angles_.solveSwing = true;
            if (span2 >= fixThresh) {
                y = btScalar(0.f);
                ClampHinge(x, z, span2);
            }
        }
    } else {  // a hinge about Z
        if (!btFuzzyZero(x) || !btFuzzyZero(y)) {
            angles_.solveSwing = true;
            if (span1 >= fixThresh) {
                z = btScalar(0.f);
                ClampHinge(x, y, span1);
            }
        }
    }
    target[0] = x * ivA[0] + y * jvA[0] + z * kvA[0];
    target[1] = x * ivA[1] + y * jvA[1] + z * kvA[1];
    target[2] = x * ivA[2] + y * jvA[2] + z * kvA[2];
    target.normalize();
    angles_.swingAxis = -ivB.cross(target);
    angles_.swingCorrection = angles_.swingAxis.length();
    if (!btFuzzyZero(angles_.swingCorrection))
        angles_.swingAxis.normalize();
}

void ConeTwistJoint::CalcTwist(const btQuaternion& qABTwist, const btQuaternion& qB) {
    btScalar twistAngle;
    btVector3 twistAxis;
    computeTwistLimitInfo(qABTwist, twistAngle, twistAxis);
    if (!(twistAngle > getTwistSpan() * getLimitSoftness()))
        return;
    angles_.solveTwist = true;
    // The correction pulls back to the start of the soft limit.
    angles_.twistCorrection = twistAngle - (getTwistSpan() * getLimitSoftness());
    angles_.twistAxis = quatRotate(qB, -twistAxis);
}

// Three rows holding the two anchors together.
void ConeTwistJoint::FillLinearRows(btConstraintInfo2* info, const btTransform& transA,
                                    const btTransform& transB) {
    const int skip = info->rowskip;
    info->m_J1linearAxis[0] = 1;
    info->m_J1linearAxis[skip + 1] = 1;
    info->m_J1linearAxis[2 * skip + 2] = 1;
    const btVector3 a1 = transA.getBasis() * getAFrame().getOrigin();
    {
        auto* angular0 = reinterpret_cast<btVector3*>(info->m_J1angularAxis);
        auto* angular1 = reinterpret_cast<btVector3*>(info->m_J1angularAxis + skip);
        auto* angular2 = reinterpret_cast<btVector3*>(info->m_J1angularAxis + 2 * skip);
        const btVector3 a1neg = -a1;
        a1neg.getSkewSymmetricMatrix(angular0, angular1, angular2);
    }
    info->m_J2linearAxis[0] = -1;
    info->m_J2linearAxis[skip + 1] = -1;
    info->m_J2linearAxis[2 * skip + 2] = -1;
    const btVector3 a2 = transB.getBasis() * getBFrame().getOrigin();
    {
        auto* angular0 = reinterpret_cast<btVector3*>(info->m_J2angularAxis);
        auto* angular1 = reinterpret_cast<btVector3*>(info->m_J2angularAxis + skip);
        auto* angular2 = reinterpret_cast<btVector3*>(info->m_J2angularAxis + 2 * skip);
        a2.getSkewSymmetricMatrix(angular0, angular1, angular2);
    }
    const btScalar linErp =
        (getFlags() & BT_CONETWIST_FLAGS_LIN_ERP) ? getParam(BT_CONSTRAINT_ERP, 0) : info->erp;
    const btScalar k = info->fps * linErp;
    for (int j = 0; j < 3; j++) {
        info->m_constraintError[j * skip] =
            k * (a2[j] + transB.getOrigin()[j] - a1[j] - transA.getOrigin()[j]);
        info->m_lowerLimit[j * skip] = -SIMD_INFINITY;
        info->m_upperLimit[j * skip] = SIMD_INFINITY;
        if (getFlags() & BT_CONETWIST_FLAGS_LIN_CFM)
            info->cfm[j * skip] = getParam(BT_CONSTRAINT_CFM, 0);
    }
}

// Two rows locking the swing when both swing spans are too small to be a cone; returns the next row.
int ConeTwistJoint::FillFixedSwingRows(btConstraintInfo2* info, const btTransform& transA, int srow) {
    btScalar* J1 = info->m_J1angularAxis;
    btScalar* J2 = info->m_J2angularAxis;
    const btTransform trA = transA * getAFrame();
    const btVector3 p = trA.getBasis().getColumn(1);
    const btVector3 q = trA.getBasis().getColumn(2);
    const int srow1 = srow + info->rowskip;
    for (int i = 0; i < 3; ++i) {
        J1[srow + i] = p[i];
        J1[srow1 + i] = q[i];
        J2[srow + i] = -p[i];
        J2[srow1 + i] = -q[i];
    }
    const btScalar fact = info->fps * getRelaxationFactor();
    info->m_constraintError[srow] = fact * angles_.swingAxis.dot(p);
    info->m_constraintError[srow1] = fact * angles_.swingAxis.dot(q);
    info->m_lowerLimit[srow] = -SIMD_INFINITY;
    info->m_upperLimit[srow] = SIMD_INFINITY;
    info->m_lowerLimit[srow1] = -SIMD_INFINITY;
    info->m_upperLimit[srow1] = SIMD_INFINITY;
    return srow1 + info->rowskip;
}

// One angular row along `axis` (scaled by the relaxation factor squared) that removes `correction`.
void ConeTwistJoint::FillAngularRow(btConstraintInfo2* info, int srow, const btVector3& axis,
                                    btScalar correction) {
    btScalar* J1 = info->m_J1angularAxis;
    btScalar* J2 = info->m_J2angularAxis;
    const btVector3 ax1 = axis * getRelaxationFactor() * getRelaxationFactor();
    for (int i = 0; i < 3; ++i) {
        J1[srow + i] = ax1[i];
        J2[srow + i] = -ax1[i];
    }
    const btScalar k = info->fps * getBiasFactor();
    info->m_constraintError[srow] = k * correction;
    if (getFlags() & BT_CONETWIST_FLAGS_ANG_CFM)
        info->cfm[srow] = getParam(BT_CONSTRAINT_CFM, 3);
}

// One row pushing the swing back inside the cone; returns the next row.
int ConeTwistJoint::FillSwingRow(btConstraintInfo2* info, int srow) {
    FillAngularRow(info, srow, angles_.swingAxis, angles_.swingCorrection);
    // The swing correction is never negative.
    info->m_lowerLimit[srow] = 0;
    info->m_upperLimit[srow] = SIMD_INFINITY;
    return srow + info->rowskip;
}

// One row pushing the twist back inside its range.
void ConeTwistJoint::FillTwistRow(btConstraintInfo2* info, int srow) {
    FillAngularRow(info, srow, angles_.twistAxis, angles_.twistCorrection);
    if (getTwistSpan() > 0.0f) {
        if (angles_.twistCorrection > 0.0f) {
            info->m_lowerLimit[srow] = 0;
            info->m_upperLimit[srow] = SIMD_INFINITY;
        } else {
            info->m_lowerLimit[srow] = -SIMD_INFINITY;
            info->m_upperLimit[srow] = 0;
        }
    } else {
        info->m_lowerLimit[srow] = -SIMD_INFINITY;
        info->m_upperLimit[srow] = SIMD_INFINITY;
    }
}

}  // namespace cf::bullet
