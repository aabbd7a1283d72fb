/*
 * Condenses a world into text lines that can be compared between runs. Summary gathers the counts
 * and hashes, then hands its list of lines to the registered reporters. The object figures come
 * from a walk over the object tree, the body figures from the Physics component, which a world may
 * lack.
 */
#include "platform/run/HeadlessReport.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace cf {
namespace {

struct NamedReporter {
    std::string name;
    HeadlessReport::Reporter reporter;
};

// A local static is built on the first call, so reporters can register from statics in other
// source files whatever order those are initialised in.
std::vector<NamedReporter>& Reporters() {
    static std::vector<NamedReporter> reporters;
    return reporters;
}

class Fnv1a {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Each byte is mixed in before the multiplication, so the result depends on byte order.
        // The unsigned product wraps at 64 bits, as the hash intends.
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    void Add(float value) {
        if (value == 0)
            value = 0;  // -0 and +0 hash alike
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Visits a parent before its children. The visitor is passed by reference, so one hash or counter
// runs through the whole recursion.
template <class Visit>
void VisitAll(const Object& object, Visit& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) VisitAll(object.Child(i), visit);
}

template <class Visit>
void VisitAll(const World& world, Visit&& visit) {
    for (std::size_t i = 0; i < world.RootCount(); ++i) VisitAll(world.RootAt(i), visit);
}

}  // namespace

bool HeadlessReport::AddReporter(std::string name, Reporter reporter) {
    Reporters().push_back({std::move(name), std::move(reporter)});
    return true;
}

std::uint64_t HeadlessReport::StateHash(const World& world) {
    Fnv1a hash;
    VisitAll(world, [&](const Object& o) {
        // The + 1 also hashes the terminating zero, which marks where the name ends and the
        // position begins.
        hash.Add(o.Name().data(), o.Name().size() + 1);
        Vec3 p = o.Position();
        Quat q = o.Rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.Add(v);
    });
    return hash.Value();
}

std::size_t HeadlessReport::ObjectCount(const World& world) {
    std::size_t count = 0;
    VisitAll(world, [&](const Object&) { ++count; });
    return count;
}

std::uint64_t HeadlessReport::BodyHash(const World& world) {
    Fnv1a hash;
    // Without Physics nothing is added, so the result is the hash's starting value, not zero.
    if (const Physics* physics = world.TryGet<Physics>()) {
        for (const RigidBody* body : physics->AllBodies()) {
            const Object& o = body->GetObject();
            hash.Add(o.Name().data(), o.Name().size() + 1);
            Vec3 p = o.Position();
            Quat q = o.Rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.Add(v);
        }
    }
    return hash.Value();
}

std::size_t HeadlessReport::BodyCount(const World& world) {
    const Physics* physics = world.TryGet<Physics>();
    return physics ? physics->AllBodies().size() : 0;
}

std::size_t HeadlessReport::SleepingCount(const World& world) {
    const Physics* physics = world.TryGet<Physics>();
    if (!physics)
        return 0;
    // Kept in a local so that begin and end belong to the same vector.
    const std::vector<RigidBody*> bodies = physics->AllBodies();
    return static_cast<std::size_t>(
        std::count_if(bodies.begin(), bodies.end(), [](const RigidBody* b) { return b->IsSleeping(); }));
}

std::string HeadlessReport::Hex(std::uint64_t hash) {
    // Sixteen digits and the terminating zero. Padding keeps the width fixed: 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> HeadlessReport::Summary(World& world) {
    char text[64];
    std::vector<std::string> lines;
    lines.push_back("frames: " + std::to_string(world.FrameCount()));
    std::snprintf(text, sizeof text, "game time: %.3f s", world.GameTime());
    lines.emplace_back(text);
    lines.push_back("objects: " + std::to_string(ObjectCount(world)));
    lines.push_back("state hash: " + Hex(StateHash(world)));
    lines.push_back("bodies: " + std::to_string(BodyCount(world)));
    lines.push_back("body hash: " + Hex(BodyHash(world)));
    lines.push_back("asleep: " + std::to_string(SleepingCount(world)));
    // Reporters run last, so nothing they do to the world can alter the figures above. They get
    // the whole list, not just their own lines.
    for (const NamedReporter& r : Reporters()) r.reporter(world, lines);
    return lines;
}

}  // namespace cf
