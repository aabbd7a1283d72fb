// The chain benchmark: N ragdolls linked hand to hand, falling through a field of pegs.
// Prints per N the step time through the engine layer and with raw Bullet calls on the same scene,
// their ratio, and the worst hand-link gap.
//
//   bench_chain [--n 10,50,100] [--steps 500] [--warmup 20] [--raw-only]
//               [--substeps S] [--iterations I] [--joint 6dof2|conetwist|p2p] [--link 6dof2|conetwist|p2p]

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bullet/SubstepWorld.h"
#include "platform/math.h"

namespace {

using namespace cf;

// ---- the scene, as plain data ----

enum Bone { Hips, Spine, Head, Arm0, Arm1, Arm2, Arm3, ThighL, ShinL, ThighR, ShinR, BoneCount };

// A capsule between two end points (caps included), in the ragdoll's standing frame: X right,
// Y up (feet at 0), Z front.
struct BoneDef {
    // The bone runs from a, its joint end, to b, its free end: BuildChain anchors the joint to the
    // parent at a and points the twist axis from a to b. Swapping the two would move the joint to
    // the far end of the bone.
    Vec3 a, b;
    float radius;
    float mass;
    // Index within the same ragdoll. Hips names itself as parent, which marks no joint: BuildChain
    // skips it as the root.
    Bone parent;
};

// Arms 0 and 1 stretch sideways from the shoulders, arms 2 and 3 hang at 45 degrees; the four arm
// tips are the link points. The figures add up to 1.825 m and 15.7 kg.
constexpr float kArmLength = 0.70f;
// Also sets the depth of the hands in the world: BuildChain puts the feet at z = -1 and maps
// standing height to Z, so a shoulder line at 1.45 ends at z = 0.45.
constexpr float kShoulderY = 1.45f;
constexpr float kLowShoulderY = 1.30f;
// Sine and cosine of 45 degrees, so the hanging arms keep the full 0.70 length: arm 2 ends at x =
// 0.16 + 0.495 = 0.655 and y = 1.30 - 0.495 = 0.805.
constexpr float kDiag = 0.70710678f;
// Rows must stay in the order of Bone, since the table, the bodies and the hand links are all
// indexed by it. Each length must exceed twice the radius, because AddBody subtracts both caps;
// the head is the tightest, with 0.30 - 0.22 = 0.08 left.
const BoneDef kBones[BoneCount] = {
    {{-0.20f, 1.00f, 0}, {0.20f, 1.00f, 0}, 0.15f, 3.0f, Hips},
    {{0, 1.10f, 0}, {0, 1.50f, 0}, 0.15f, 3.0f, Hips},
    {{0, 1.525f, 0}, {0, 1.825f, 0}, 0.11f, 1.5f, Spine},
    {{0.175f, kShoulderY, 0}, {0.175f + kArmLength, kShoulderY, 0}, 0.05f, 0.8f, Spine},
    {{-0.175f, kShoulderY, 0}, {-0.175f - kArmLength, kShoulderY, 0}, 0.05f, 0.8f, Spine},
    {{0.16f, kLowShoulderY, 0}, {0.16f + kArmLength * kDiag, kLowShoulderY - kArmLength * kDiag, 0}, 0.05f, 0.8f,
     Spine},
    {{-0.16f, kLowShoulderY, 0}, {-0.16f - kArmLength * kDiag, kLowShoulderY - kArmLength * kDiag, 0}, 0.05f,
     0.8f, Spine},
    {{-0.10f, 0.93f, 0}, {-0.10f, 0.47f, 0}, 0.08f, 1.5f, Hips},
    {{-0.10f, 0.47f, 0}, {-0.10f, 0.0f, 0}, 0.06f, 1.0f, ThighL},
    {{0.10f, 0.93f, 0}, {0.10f, 0.47f, 0}, 0.08f, 1.5f, Hips},
    {{0.10f, 0.47f, 0}, {0.10f, 0.0f, 0}, 0.06f, 1.0f, ThighR},
};
// Both limits are half ranges in degrees: AddJoint converts them to radians and allows -45 to 45
// of swing about two axes and -30 to 30 of twist.
constexpr float kSwingLimit = 45;
constexpr float kTwistLimit = 30;

struct BodyDef {
    Vec3 position;  // capsule centre
    Quat rotation;  // capsule axis along local Y
    float radius, height, mass;  // height: the whole capsule, caps included
};

struct JointDef {
    int bodyA, bodyB;  // indices into ChainScene::bodies
    Vec3 anchor;       // world
    Vec3 twistAxis, swingAxis;
    bool limited;  // ragdoll joint with twist and swing limits, or a free ball joint (hand link)
};

struct PegDef {
    Vec3 position;
};

struct ChainScene {
    std::vector<BodyDef> bodies;
    std::vector<JointDef> joints;  // the ragdolls' joints, then the hand links
    // Index of the first hand link in joints. Each ragdoll has 11 bodies and 10 joints of its own,
    // so for n = 10 this is 100 and the 9 links are joints 100 to 108.
    std::size_t firstLink = 0;
    std::vector<PegDef> pegs;
    static constexpr float pegRadius = 0.3f, pegLength = 4.0f;
    // With the centre half a metre below zero, the top face of the floor lies at y = 0.
    static constexpr Vec3 floorHalfExtents{60, 0.5f, 60};
    static constexpr Vec3 floorCentre{0, -0.5f, 0};
};

// Shortest rotation that turns unit vector from onto unit vector to. The cross product with w = 1
// + dot, once normalised, is the half-angle quaternion: from Up to Right the dot is 0 and the
// cross (0, 0, -1), giving w = 0.707, the cosine of 45 degrees.
Quat AxisRotation(Vec3 from, Vec3 to) {
    Vec3 c = Cross(from, to);
    float d = Dot(from, to);
    // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise,
    // so half a turn about a perpendicular axis is used. Right serves to find that axis unless
    // from is itself close to the X axis.
    if (d < -0.999999f) return Quat::AngleAxis(180, std::fabs(from.x) < 0.9f ? Cross(from, Vec3::Right()) : Cross(from, Vec3::Up()));
    return Normalized(Quat{c.x, c.y, c.z, 1 + d});
}

// Ragdoll k lies with its head towards +Z, its arm line rising 20 degrees to the right for even k and
// to the left for odd k, so that the tip of its arm 0 meets the tip of arm 1 of ragdoll k + 1.
ChainScene BuildChain(int n) {
    // Bodies are appended ragdoll by ragdoll in Bone order, so bone b of ragdoll k is body k *
    // BoneCount + b. The link loop and RawChain's body list both rely on this.
    ChainScene scene;
    const float rise = 20 * kDegToRad;
    // Distance between the tips of arms 0 and 1, 2 * 0.875 = 1.75. The 0.175 repeats the shoulder
    // offset in kBones; if only one of them changed, neighbouring arm tips would no longer
    // coincide and the links would hold arm 1 away from its tip.
    const float armLine = 2 * (0.175f + kArmLength);
    // Height of the link between ragdolls 0 and 1. It clears the top row of pegs, whose centres
    // are at y = 60 and whose radius is 0.3.
    const float lowestLink = 61.5f;
    const float halfWidth = 0.5f * armLine * std::cos(rise);
    // Each ragdoll climbs by 1.75 * sin 20 = about 0.599, so the tip of arm 0 of ragdoll k is at y
    // = 61.5 + 0.599 * k, exactly where arm 1 of ragdoll k + 1 starts.
    const float dy = armLine * std::sin(rise);
    for (int k = 0; k < n; ++k) {
        float side = k % 2 == 0 ? 1.0f : -1.0f;
        Vec3 right{side * std::cos(rise), std::sin(rise), 0};  // standing X
        Vec3 up{0, 0, 1};                                      // standing Y
        Vec3 front = Cross(right, up);                         // standing Z
        // The sign of x flips with every ragdoll, so the chain zigzags between x = -0.822 and
        // 0.822 instead of drifting sideways as it climbs.
        Vec3 arm1Tip{-side * halfWidth, lowestLink - dy + k * dy, 0};
        Vec3 origin = arm1Tip + right * (0.5f * armLine);  // the shoulder line's centre
        origin.z = -1.0f;  // feet at z = -1, shoulders and hands at z = 0.45
        auto toWorld = [&](Vec3 p) { return origin + right * p.x + up * p.y + front * p.z; };
        int base = static_cast<int>(scene.bodies.size());
        for (int b = 0; b < BoneCount; ++b) {
            const BoneDef& bone = kBones[b];
            Vec3 wa = toWorld(bone.a), wb = toWorld(bone.b);
            BodyDef body;
            body.position = (wa + wb) * 0.5f;
            // Up is the local capsule axis, so local +Y points from the joint end to the free end.
            // The link anchor below depends on that direction.
            body.rotation = AxisRotation(Vec3::Up(), Normalized(wb - wa));
            body.radius = bone.radius;
            body.height = Distance(wa, wb);
            body.mass = bone.mass;
            scene.bodies.push_back(body);
            if (b == Hips) continue;
            JointDef joint;
            // The parent is body A and the child body B; the joint sits at the child's joint end
            // with its twist axis along the child bone.
            joint.bodyA = base + bone.parent;
            joint.bodyB = base + b;
            joint.anchor = wa;
            joint.twistAxis = Normalized(wb - wa);
            // Every bone lies in the plane of right and up, so front is perpendicular to the twist
            // axis and this cross product cannot be zero.
            joint.swingAxis = Normalized(Cross(joint.twistAxis, front));
            joint.limited = true;
            scene.joints.push_back(joint);
        }
    }
    // Must be taken after all ragdoll joints and before the first link is added, because RawChain
    // uses it to choose the constraint kind and to find the links it measures.
    scene.firstLink = scene.joints.size();
    for (int k = 0; k + 1 < n; ++k) {
        JointDef link;
        link.bodyA = k * BoneCount + Arm0;
        link.bodyB = (k + 1) * BoneCount + Arm1;
        const BodyDef& a = scene.bodies[link.bodyA];
        // The free end of arm 0, half the capsule height along local Y from its centre.
        link.anchor = a.position + a.rotation * Vec3{0, 0.5f * a.height, 0};
        // A link has no angular limits, so its axes need only be perpendicular to give JointFrame
        // a valid basis.
        link.twistAxis = Vec3::Forward();
        link.swingAxis = Vec3::Up();
        link.limited = false;
        scene.joints.push_back(link);
    }
    // Rows stand 3 apart from y = 3 to 60, ten pegs to a row at a spacing of 2. Odd rows are
    // shifted by 1, half the spacing, so that a gap in one row lies above a peg in the next.
    for (int row = 0; row < 20; ++row) {
        float y = 3.0f * (row + 1);
        float x0 = row % 2 == 0 ? -9.5f : -8.5f;
        for (int i = 0; i < 10; ++i) scene.pegs.push_back({{x0 + 2.0f * i, y, 0}});
    }
    return scene;
}

// ---- options ----

enum class ConstraintKind { SixDof2, ConeTwist, Point2Point };

struct Settings {
    std::vector<int> counts{10, 50, 100, 200, 300};
    int steps = 500;
    int warmup = 20;
    int substeps = 1;
    int iterations = 10;
    ConstraintKind joint = ConstraintKind::SixDof2;
    ConstraintKind link = ConstraintKind::SixDof2;
    bool rawOnly = false;
    // Steps with Bullet's own stepSimulation instead of SubstepWorld::Step; see RawChain::Step.
    bool stock = false;
    std::string broadphase = "dbvt";
    // Goes to the solver settings and also to the limit rows of each 6dof2 joint, so that both
    // correct position errors at the same rate.
    float erp = 0.2f;
    // Solver iterations for the hand links alone; 0 leaves them without an override.
    int linkIterations = 0;
    float warmstart = 0.85f;
    float sor = 1.0f;
};

// Any text other than the two names tested, "6dof2" included, selects SixDof2.
ConstraintKind ParseKind(const char* s) {
    if (!std::strcmp(s, "conetwist")) return ConstraintKind::ConeTwist;
    if (!std::strcmp(s, "p2p")) return ConstraintKind::Point2Point;
    return ConstraintKind::SixDof2;
}

Settings ParseSettings(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option at the end of the command line gets an empty value, which atoi and atof read
        // as 0.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--raw-only") {
            s.rawOnly = true;
            continue;
        }
        if (arg == "--stock") {
            s.stock = true;
            continue;
        }
        // From here on each option takes a value, so the next argument is consumed whether or not
        // the name is known. Options without a value must be handled above this line.
        ++i;
        if (arg == "--n") {
            s.counts.clear();
            // atoi stops at the comma by itself; the inner loop then moves p past it. "10,50"
            // gives 10, then 50, and an empty value leaves the list empty.
            for (const char* p = value; *p;) {
                s.counts.push_back(std::atoi(p));
                while (*p && *p != ',') ++p;
                if (*p == ',') ++p;
            }
        } else if (arg == "--steps") {
            s.steps = std::atoi(value);
        } else if (arg == "--warmup") {
            s.warmup = std::atoi(value);
        } else if (arg == "--substeps") {
            s.substeps = std::atoi(value);
        } else if (arg == "--iterations") {
            s.iterations = std::atoi(value);
        } else if (arg == "--joint") {
            s.joint = ParseKind(value);
        } else if (arg == "--erp") {
            s.erp = std::atof(value);
        } else if (arg == "--broadphase") {
            s.broadphase = value;
        } else if (arg == "--warmstart") {
            s.warmstart = std::atof(value);
        } else if (arg == "--sor") {
            s.sor = std::atof(value);
        } else if (arg == "--link-iterations") {
            s.linkIterations = std::atoi(value);
        } else if (arg == "--link") {
            s.link = ParseKind(value);
        }
    }
    return s;
}

// ---- raw Bullet ----

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// Frame of the joint in the body's local space: X is the twist axis, Y the swing axis, Z completes
// a right-handed set. It reads the body's current transform, so it must be called before the first
// step, while the bodies still stand where the scene placed them.
btTransform JointFrame(const btRigidBody& body, const JointDef& joint) {
    btVector3 x = Bt(joint.twistAxis), y = Bt(joint.swingAxis), z = x.cross(y);
    // The constructor takes its values row by row, so the three axes are interleaved here to
    // become the columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return body.getWorldTransform().inverse() * btTransform(basis, Bt(joint.anchor));
}

// Milliseconds summed until Prof2 clears them. RawChain::Step adds the time up to the end of
// collision detection to slot 0 and the rest of the step to slot 1.
double gT[6];
struct TimedWorld : bullet::SubstepWorld {
    using bullet::SubstepWorld::SubstepWorld;
    template <class F> void T(int i, F f) { auto t0 = std::chrono::steady_clock::now(); f(); gT[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); }
    void performDiscreteCollisionDetection() override { T(0, [&] { bullet::SubstepWorld::updateAabbs(); }); T(1, [&] { computeOverlappingPairs(); }); T(5, [&] { getDispatcher()->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), m_dispatcher1); }); }
    void calculateSimulationIslands() override { T(4, [&] { bullet::SubstepWorld::calculateSimulationIslands(); }); }
    void solveConstraints(btContactSolverInfo& i) override { T(2, [&] { bullet::SubstepWorld::solveConstraints(i); }); }
    void integrateTransforms(btScalar s) override { T(3, [&] { bullet::SubstepWorld::integrateTransforms(s); }); }
    void predictUnconstraintMotion(btScalar s) override { T(3, [&] { bullet::SubstepWorld::predictUnconstraintMotion(s); }); }
};
long gSkipped, gProcessed;
// Near callback that tests the proxies' own boxes before the narrowphase, since a broadphase may
// keep a pair whose boxes have already parted.
void AabbNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btBroadphaseProxy* a = pair.m_pProxy0; const btBroadphaseProxy* b = pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
        ++gSkipped;
        // A skipped pair keeps its cached manifolds. Without clearing them, contact points from an
        // earlier step would still reach the solver.
        if (pair.m_algorithm) { btManifoldArray m; pair.m_algorithm->getAllContactManifolds(m); for (int i = 0; i < m.size(); ++i) m[i]->clearManifold(); }
        return;
    }
    ++gProcessed;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
double gS[5];
struct TimedSolver : btSequentialImpulseConstraintSolver {
    template <class F> auto T(int i, F f) { auto t0 = std::chrono::steady_clock::now(); auto r = f(); gS[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); return r; }
    void convertContacts(btPersistentManifold** m, int n, const btContactSolverInfo& i) override { T(0, [&] { btSequentialImpulseConstraintSolver::convertContacts(m, n, i); return 0; }); }
    void convertJoints(btTypedConstraint** m, int n, const btContactSolverInfo& i) override { T(1, [&] { btSequentialImpulseConstraintSolver::convertJoints(m, n, i); return 0; }); }
    void convertBodies(btCollisionObject** m, int n, const btContactSolverInfo& i) override { T(2, [&] { btSequentialImpulseConstraintSolver::convertBodies(m, n, i); return 0; }); }
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** b, int nb, btPersistentManifold** m, int nm, btTypedConstraint** c, int nc, const btContactSolverInfo& i, btIDebugDraw* d) override { return T(3, [&] { return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(b, nb, m, nm, c, nc, i, d); }); }
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** b, int nb, const btContactSolverInfo& i) override { return T(4, [&] { return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(b, nb, i); }); }
};
class RawChain {
public:
    // Returns a new object that the caller owns. Any name other than "sap" and "deferred" gives
    // the plain dynamic tree.
    static btBroadphaseInterface* MakeBroadphase(const Settings& s) {
        // The sweep needs fixed world bounds. A chain of 300 reaches about y = 61.5 + 299 * 0.599
        // = 240, below the upper bound of 300; longer chains or a wider scene need larger bounds.
        if (s.broadphase == "sap") return new bt32BitAxisSweep3({-100, -20, -100}, {100, 300, 100}, 30000);
        auto* d = new btDbvtBroadphase;
        if (s.broadphase == "deferred") d->m_deferedcollide = true;
        return d;
    }
    RawChain(const ChainScene& scene, const Settings& settings) : substeps_(settings.substeps), stock_(settings.stock), broadphasePtr_(MakeBroadphase(settings)), world_(&dispatcher_, broadphasePtr_.get(), &solver_, &config_) {
        world_.setGravity({0, -9.81f, 0});
        // Read from the environment for each chain, so the box test can be switched on without a
        // new option.
        if (getenv("CHAIN_AABB")) dispatcher_.setNearCallback(AabbNearCallback);
        world_.getSolverInfo().m_numIterations = settings.iterations;
        world_.getSolverInfo().m_erp = settings.erp;
        world_.getSolverInfo().m_warmstartingFactor = settings.warmstart;
        world_.getSolverInfo().m_sor = settings.sor;
        erp_ = settings.erp;
        linkIterations_ = settings.linkIterations;
        AddStatic(new btBoxShape(Bt(ChainScene::floorHalfExtents)), Bt(ChainScene::floorCentre));
        for (const PegDef& peg : scene.pegs)
            AddStatic(new btCylinderShapeZ({ChainScene::pegRadius, ChainScene::pegRadius, ChainScene::pegLength / 2}),
                      Bt(peg.position));
        // Bodies go in before joints, and in scene order, because each JointDef refers to them by
        // index.
        for (const BodyDef& def : scene.bodies) AddBody(def);
        for (std::size_t i = 0; i < scene.joints.size(); ++i) {
            ConstraintKind kind = i < scene.firstLink ? settings.joint : settings.link;
            AddJoint(scene.joints[i], kind, i >= scene.firstLink);
        }
        // Keeps each link's anchor in the local space of both bodies, so the gap can be measured
        // in the same way whichever constraint kind holds the link.
        for (std::size_t i = scene.firstLink; i < scene.joints.size(); ++i) {
            const JointDef& j = scene.joints[i];
            links_.push_back({bodies_[j.bodyA], bodies_[j.bodyB], JointFrame(*bodies_[j.bodyA], j).getOrigin(),
                              JointFrame(*bodies_[j.bodyB], j).getOrigin()});
        }
    }
    ~RawChain() {
        // Constraints refer to the bodies, so they leave the world first. Everything must be out
        // before the members are destroyed: the bodies and shapes are declared after the world and
        // therefore die before it.
        for (auto& c : constraints_) world_.removeConstraint(c.get());
        // Runs backwards because each removal shortens the array; going forwards would skip
        // objects.
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }

    void Step(float dt) {
        if (!stock_) {
            auto t0 = std::chrono::steady_clock::now();
            world_.Step(dt, substeps_, &timer_);
            auto t2 = std::chrono::steady_clock::now();
            gT[0] += std::chrono::duration<double, std::milli>(timer_.t1 - t0).count();
            gT[1] += std::chrono::duration<double, std::milli>(t2 - timer_.t1).count();
            return;
        }
        // With a maximum of 0 substeps, Bullet advances by exactly the time given. Four substeps
        // of a 0.02 s step thus become four full steps of 0.005 s, each with its own collision
        // detection.
        for (int i = 0; i < substeps_; ++i) world_.stepSimulation(dt / substeps_, 0);
    }

    // Averages over 100 further steps, which move the simulation on by 2 s.
    void Prof2() { std::memset(gT,0,sizeof gT); for (int i = 0; i < 100; ++i) Step(0.02f); std::printf("collide %.2f substeps %.2f pairs %d\n", gT[0]/100, gT[1]/100, broadphase_.getOverlappingPairCache()->getNumOverlappingPairs()); }
    void Prof() { const char* n[] = {"aabbs","broadphase","solve","integ+predict","islands","narrowphase"}; std::memset(gT,0,sizeof gT); std::memset(gS,0,sizeof gS); auto t0 = std::chrono::steady_clock::now(); for (int i = 0; i < 100; ++i) Step(0.02f); double tot = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); for (int i = 0; i < 6; ++i) std::printf("%s %.2f ms/step\n", n[i], gT[i] / 100); std::printf("total %.2f skipped %ld processed %ld\n", tot / 100, gSkipped/100, gProcessed/100); gSkipped = gProcessed = 0; const char* m[] = {"contacts","joints","bodies","iterations","finish"}; for (int i = 0; i < 5; ++i) std::printf("  %s %.2f\n", m[i], gS[i] / 100); std::memset(gS, 0, sizeof gS); }
    void Debug() {
        int manifolds = dispatcher_.getNumManifolds(), touching = 0, pairs = broadphase_.getOverlappingPairCache()->getNumOverlappingPairs();
        // Contact distance is negative when shapes overlap, so the minimum is the deepest
        // penetration, and 0 means there is none.
        float deepest = 0;
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            // A manifold can exist without contact points while only the bounding boxes overlap,
            // so it counts as touching only when it holds a point.
            if (m->getNumContacts()) ++touching;
            for (int j = 0; j < m->getNumContacts(); ++j) deepest = std::min(deepest, m->getContactPoint(j).getDistance());
        }
        float miny = 1e9f, maxv = 0;
        for (auto* b : bodies_) { miny = std::min(miny, b->getWorldTransform().getOrigin().y()); maxv = std::max(maxv, b->getLinearVelocity().length()); }
        std::printf("pairs %d manifolds %d touching %d deepest %.3f miny %.2f maxv %.2f\n", pairs, manifolds, touching, deepest, miny, maxv);
    }
    // Largest distance between the two world positions of one link's anchor, which coincide when
    // the scene is built. A chain of one ragdoll has no links and gives 0.
    float WorstLinkGap() const {
        float worst = 0;
        for (const Link& l : links_)
            worst = std::max(worst, (l.a->getWorldTransform() * l.pivotA - l.b->getWorldTransform() * l.pivotB).length());
        return worst;
    }

private:
    struct Link {
        btRigidBody* a;
        btRigidBody* b;
        btVector3 pivotA, pivotB;
    };

    // Takes ownership of the shape. Zero mass makes the body static, and without a motion state
    // its position comes from the start transform.
    void AddStatic(btCollisionShape* shape, btVector3 position) {
        shapes_.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = 1;
        auto body = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(body.get());
        statics_.push_back(std::move(body));
    }

    void AddBody(const BodyDef& def) {
        // Bullet wants the length between the cap centres, not the whole height: the hips, 0.40
        // long with radius 0.15, get 0.10.
        auto* shape = new btCapsuleShape(def.radius, def.height - 2 * def.radius);
        shapes_.emplace_back(shape);
        btVector3 inertia;
        shape->calculateLocalInertia(def.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(Bt(def.rotation), Bt(def.position));
        info.m_friction = 1;
        info.m_restitution = 0;
        info.m_linearDamping = 0.1f;
        info.m_angularDamping = 0.1f;
        auto body = std::make_unique<btRigidBody>(info);
        // Keeps ragdolls that have come to rest from falling asleep, which would make later steps
        // cheaper and the timings depend on how the chain landed.
        body->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(body.get());
        // The position in this list must equal the index in ChainScene::bodies, so static bodies
        // are kept in a list of their own.
        bodies_.push_back(body.get());
        owned_.push_back(std::move(body));
    }

    void AddJoint(const JointDef& def, ConstraintKind kind, bool isLink) {
        btRigidBody& a = *bodies_[def.bodyA];
        btRigidBody& b = *bodies_[def.bodyB];
        // Both frames describe the same world anchor and axes, so every joint starts with no error
        // and at the middle of its limits.
        btTransform fa = JointFrame(a, def), fb = JointFrame(b, def);
        std::unique_ptr<btTypedConstraint> c;
        // A free joint gets half a turn each way, which matters only for the cone twist kind; the
        // 6dof2 branch frees its axes in its own way.
        float twist = def.limited ? kTwistLimit * kDegToRad : SIMD_PI;
        float swing = def.limited ? kSwingLimit * kDegToRad : SIMD_PI;
        switch (kind) {
            case ConstraintKind::SixDof2: {
                auto d = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb);
                d->setLinearLowerLimit(btVector3(0, 0, 0));
                d->setLinearUpperLimit(btVector3(0, 0, 0));
                for (int ax = 0; ax < 6; ++ax) d->setParam(BT_CONSTRAINT_STOP_ERP, erp_, ax);
                if (def.limited) {
                    d->setAngularLowerLimit(btVector3(-twist, -swing, -swing));
                    d->setAngularUpperLimit(btVector3(twist, swing, swing));
                } else {
                    // A lower limit above the upper one tells Bullet that the axis is free.
                    d->setAngularLowerLimit(btVector3(1, 1, 1));
                    d->setAngularUpperLimit(btVector3(-1, -1, -1));
                }
                c = std::move(d);
                break;
            }
            case ConstraintKind::ConeTwist: {
                auto d = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
                // The order is swing, swing, twist; the twist turns about the frame's X axis, as
                // in the 6dof2 case.
                d->setLimit(swing, swing, twist);
                c = std::move(d);
                break;
            }
            case ConstraintKind::Point2Point:
                // Holds the anchors together and nothing else, so choosing p2p for the ragdoll
                // joints drops their twist and swing limits.
                c = std::make_unique<btPoint2PointConstraint>(a, b, fa.getOrigin(), fb.getOrigin());
                break;
        }
        if (isLink && linkIterations_) c->setOverrideNumSolverIterations(linkIterations_);
        // True turns off collision between the two joined bodies. Their capsules overlap at the
        // joint, as thigh and shin do at the knee, and contacts there would fight the constraint.
        world_.addConstraint(c.get(), true);
        constraints_.push_back(std::move(c));
    }

    // Stamps the moment collision detection ends, which Step uses to split its time in two.
    struct Timer : bullet::StepListener { std::chrono::steady_clock::time_point t1; void AfterCollision() override { t1 = std::chrono::steady_clock::now(); } } timer_;
    int substeps_;
    bool stock_;
    float erp_;
    int linkIterations_;
    // The order of the members from here to world_ matters: each is built from those above it, and
    // world_ keeps pointers to them, so it must come last and be destroyed first.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    std::unique_ptr<btBroadphaseInterface> broadphasePtr_;
    btBroadphaseInterface& broadphase_ = *broadphasePtr_;
    bullet::WarmJointSolver solver_;
    bullet::SubstepWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> statics_, owned_;
    std::vector<btRigidBody*> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    std::vector<Link> links_;
};

// ---- measuring ----

struct Figures {
    double meanMs = 0, p99Ms = 0;
    double medianGap = 0, maxGap = 0;
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

template <class Sim>
Figures Measure(Sim& sim, const Settings& settings) {
    const float dt = 0.02f;
    // Untimed steps, 0.4 s of simulated time by default, so that first allocations and cold caches
    // stay out of the figures.
    for (int i = 0; i < settings.warmup; ++i) sim.Step(dt);
    // The debug and profile runs advance the same simulation by 500 and 400 steps, so with either
    // one set the figures describe a later part of the fall.
    if (getenv("CHAIN_DEBUG")) for (int i = 0; i < 500; ++i) { sim.Step(dt); if (i % 25 == 0) sim.Debug(); }
    if (getenv("CHAIN_PROF")) { for (int i = 0; i < 300; ++i) sim.Step(dt); sim.Prof2(); }
    std::vector<double> times, gaps;
    for (int i = 0; i < settings.steps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        sim.Step(dt);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Measured after the second time stamp, so the gap search does not count towards the step
        // time.
        gaps.push_back(sim.WorstLinkGap());
    }
    Figures f;
    for (double t : times) f.meanMs += t;
    f.meanMs /= times.size();
    f.p99Ms = Percentile(times, 0.99);
    f.medianGap = Percentile(gaps, 0.5);
    f.maxGap = Percentile(gaps, 1.0);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings = ParseSettings(argc, argv);
    std::printf("substeps %d, iterations %d, %d steps of 0.02 s after %d warm-up steps\n", settings.substeps,
                settings.iterations, settings.steps, settings.warmup);
    std::printf("%5s | %9s %9s | %9s %9s | %9s %9s\n", "N", "raw mean", "raw p99", "gap med", "gap max", "", "");
    for (int n : settings.counts) {
        // Scene and world are built afresh for each N, so no contacts or cached impulses carry
        // over from the previous chain.
        ChainScene scene = BuildChain(n);
        RawChain raw(scene, settings);
        Figures r = Measure(raw, settings);
        std::printf("%5d | %9.2f %9.2f | %9.3f %9.3f\n", n, r.meanMs, r.p99Ms, r.medianGap, r.maxGap);
        // Shows each row as soon as it is done, even when the output goes to a pipe, since long
        // chains take a while.
        std::fflush(stdout);
    }
    return 0;
}
