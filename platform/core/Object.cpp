/*
 * Keeps an object's place in the tree, its active state and its transform consistent with one
 * another. Local position, rotation and scale are what is stored; WorldPoseOf composes world
 * values from the ancestors on demand and caches them, and moves drop the cache through MarkMoved.
 * World-space setters first convert into the parent's space. The world is told to activate or
 * deactivate only when the effective state changes, and not for an asset store.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <ostream>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace cf {
namespace {

// An axis whose divisor is within 1e-12 of zero yields 0 instead of an infinity: (6, 5, 4) over
// (2, 0, 1) gives (3, 0, 4).
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return std::fabs(y) > 1e-12f ? x / y : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Object& object) {
    return out << object.Name();
}

Object::Object(PassKey<World>, World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Members go in reverse order of declaration, so components still held are destroyed before
// children, and the Tracked base marks handles dead after both.
Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    if (!parentActive || world_->IsAssetStore())
        return;
    if (active)
        world_->Activate(*this);
    else
        world_->Deactivate(*this);
}

Object& Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool Object::IsDescendantOf(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

// An empty path returns this object. Among siblings sharing a name the first wins, with no return
// to the others if the rest fails. For "arm/hand" the first turn finds "arm" and leaves "hand";
// the second finds no slash and empties the path.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(current);
}

// Refreshes stale ancestors first, since the pose builds on the parent's. Without rotation, a
// parent at x = 10 with scale 2 puts a child at local x = 1 at 10 + 2 * 1 = 12. The reference
// points into the cache, which a later refresh overwrites.
const Object::WorldPose& WorldPoseOf(const Object& o) {
    if (!o.worldStale_)
        return o.worldPose_;
    if (const Object* parent = o.Parent()) {
        const Object::WorldPose& p = WorldPoseOf(*parent);
        o.worldPose_ = {p.position + p.rotation * Scale(p.scale, o.localPosition_),
                        p.rotation * o.localRotation_, Scale(p.scale, o.localScale_)};
    } else {
        o.worldPose_ = {o.localPosition_, o.localRotation_, o.localScale_};
    }
    o.worldStale_ = false;
    return o.worldPose_;
}

void Object::MarkMoved() {
    if (worldStale_)
        return;
    worldStale_ = true;
    for (const auto& child : children_) child->MarkMoved();
}

Vec3 Object::Position() const {
    return WorldPoseOf(*this).position;
}
Quat Object::Rotation() const {
    return WorldPoseOf(*this).rotation;
}
Vec3 Object::LossyScale() const {
    return WorldPoseOf(*this).scale;
}

void Object::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Object::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? Inverse(parent_->Rotation()) * q : q);
}

// As SetPosition then SetRotation, reading the parent's pose once.
void Object::SetPositionAndRotation(Vec3 p, Quat q) {
    if (parent_) {
        const Object::WorldPose& up = WorldPoseOf(*parent_);
        const Quat toLocal = Inverse(up.rotation);
        localPosition_ = SafeDivide(toLocal * (p - up.position), up.scale);
        localRotation_ = Normalized(toLocal * q);
    } else {
        localPosition_ = p;
        localRotation_ = Normalized(q);
    }
    MarkMoved();
}

Mat4 Object::LocalToWorld() const {
    const Object::WorldPose& p = WorldPoseOf(*this);
    return Mat4::TRS(p.position, p.rotation, p.scale);
}

Vec3 Object::TransformPoint(Vec3 local) const {
    const Object::WorldPose& p = WorldPoseOf(*this);
    return p.position + p.rotation * Scale(p.scale, local);
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    const Object::WorldPose& p = WorldPoseOf(*this);
    return SafeDivide(Inverse(p.rotation) * (world - p.position), p.scale);
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_)
        return;
    // IsDescendantOf counts the object itself, so this also refuses self-parenting; where asserts
    // are compiled out, the tree is left untouched.
    if (parent && parent->IsDescendantOf(*this)) {
        assert(!"an object cannot become a child of its own descendant");
        return;
    }
    assert(!parent || parent->world_ == world_);
    // Pose and activity must be read while the old parent is still linked, since both are derived
    // through parent_.
    const Object::WorldPose world = WorldPoseOf(*this);
    bool wasActive = ActiveInHierarchy();

    auto& from = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != from.end());
    // Holds ownership between the two lists; erasing an entry that still owned this object would
    // destroy it.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    ++world_->reparents_;
    (parent ? parent->children_ : world_->roots_).push_back(std::move(self));

    if (keepWorldPose) {
        const Object::WorldPose p = parent ? WorldPoseOf(*parent) : Object::WorldPose{};
        localPosition_ = SafeDivide(Inverse(p.rotation) * (world.position - p.position), p.scale);
        localRotation_ = Normalized(Inverse(p.rotation) * world.rotation);
        // A world scale of 6 under a new parent scale of 2 is stored as local 3.
        localScale_ = SafeDivide(world.scale, p.scale);
    }
    MarkMoved();

    bool isActive = ActiveInHierarchy();
    if (world_->IsAssetStore() || wasActive == isActive)
        return;
    if (isActive)
        world_->Activate(*this);
    else
        world_->Deactivate(*this);
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The reference c survives this move, which hands over ownership without relocating the
    // component. It is listed before Attached runs, and attached before it is activated.
    components_.push_back(std::move(component));
    c.Attached(*this);
    if (!world_->IsAssetStore() && ActiveInHierarchy())
        world_->ActivateComponent(c);
    return c;
}

void Destroy(Object& o) {
    o.GetWorld().Destroy(o);
}

void DestroyImmediate(Object& o) {
    o.GetWorld().DestroyImmediate(o);
}

}  // namespace cf
