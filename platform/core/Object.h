#pragma once
// Scene objects: the named, tagged nodes of the scene graph with their transforms, children and
// components.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PassKey.h"

namespace cf {

// A named, tagged node of the scene graph with a transform, children and components.
class Object : public Tracked {
public:
    // Objects are made by World::CreateObject.
    Object(PassKey<World>, World& world, std::string name);
    ~Object() override;

    World& GetWorld() const { return *world_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Own active flag and the effective one (false when any ancestor is inactive).
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy.
    Object* Parent() const { return parent_; }
    // The order in which the objects of a world were made, counting from 0.
    std::uint64_t CreationIndex() const { return creationIndex_; }
    Object& Root();
    std::size_t ChildCount() const { return children_.size(); }
    Object& Child(std::size_t i) const { return *children_[i]; }
    // Re-parents this object; with keepWorldPose its world position, rotation and scale stay.
    void SetParent(Object* parent, bool keepWorldPose = true);
    // A direct child by name, or a path of names separated by '/'.
    Object* Find(std::string_view path) const;
    bool IsDescendantOf(const Object& ancestor) const;

    // Transform. Rotations are unit quaternions; Euler angles are degrees (Z, then X, then Y).
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        MarkMoved();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = Normalized(q);
        MarkMoved();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        MarkMoved();
    }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Quat::Euler(degrees);
        MarkMoved();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 LossyScale() const;
    Mat4 LocalToWorld() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components. AddComponent runs OnCreate and OnEnable at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component);
    // Builds a T, lets `configure` set its fields, then attaches it as AddComponent does, so that
    // its hooks already see the configured values (a joint made at once with its connected body).
    template <class T, class Configure>
    T& AddComponentWith(Configure&& configure);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // On this object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    // On this object and its descendants, depth first; inactive objects only when asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t i) const { return *components_[i]; }
    // The contact hooks that some component attached to it overrides (never cleared on removal).
    std::uint8_t ContactHooks() const { return contactHooks_; }

private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroying_ = false;
    std::uint8_t contactHooks_ = 0;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    std::uint64_t creationIndex_ = 0;

    // The world pose, worked out when asked for and kept until the local pose or the parent of
    // this object or of an ancestor changes. A stale object's descendants are all stale too, so
    // marking stops at the first object that already is.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
    };
    friend const WorldPose& WorldPoseOf(const Object& o);
    void MarkMoved();
    mutable WorldPose worldPose_;
    mutable bool worldStale_ = true;
};

// The text form of a scene object for log lines: its name.
std::ostream& operator<<(std::ostream& out, const Object& object);

// The form of World::Destroy and World::DestroyImmediate that finds the world through the target.
void Destroy(Object& o);
void DestroyImmediate(Object& o);

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T, class Configure>
T& Object::AddComponentWith(Configure&& configure) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    configure(*component);
    return static_cast<T&>(AddComponent(std::move(component)));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>())
            return t;
    return nullptr;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf_)
        return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy())
        return out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : children_) {
        if (!includeInactive && !child->activeSelf_)
            continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

}  // namespace cf
