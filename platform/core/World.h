#pragma once
// Scene objects, transforms, components and their lifecycle; the world that owns them and runs
// the frame.
//
// Frame order (World::Frame), with frame time dt in scaled game time:
//   1. systems' BeginFrame (input sampling, pointer drag events to the UI)
//   2. start hooks of components that became active since the last frame
//   3. as many physics steps as the accumulated time allows; each step runs OnPhysicsStep of every
//      active component, then the systems' StepPhysics (the physics world advances and delivers
//      contacts), then routines waiting for a physics step resume
//   4. OnFrame of every active component, then routines waiting for a frame or for time resume,
//      then the systems' AdvanceFrame (tweens, animators, layout groups)
//   5. OnOverlay of every active component and the systems' Overlay, then the systems' Draw
//   6. end of frame: deferred destructions take effect, then the systems' EndFrame (scene loads)
// Hooks of one kind run in the order in which the components became active (a component whose type
// leaves a hook empty is not visited in that hook's pass: see FrameHooks); the systems of each
// step run in the one order of SystemOrder (SystemOrder.h).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PassKey.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SystemOrder.h"

namespace cf {

class World;
class Object;
class Component;
class Collider;
struct Collision;
class Routine;

// An engine service that takes part in the frame: physics, input, UI, animation, drawing, scenes.
// Systems are created on first use by World::Get<T>() and run in the order of SystemOrder.
class System {
public:
    virtual ~System() = default;
    // The system's place in the frame: an engine system's own value of SystemOrder, or a place
    // beside one (SystemOrder.h).
    virtual SystemPlace Order() const = 0;
    virtual void BeginFrame() {}
    virtual void StepPhysics(float /*step*/) {}
    virtual void AdvanceFrame(float /*dt*/) {}
    virtual void Overlay() {}
    virtual void Draw() {}
    virtual void EndFrame() {}
    // Called once per object just before it is really destroyed (its components are gone already).
    virtual void OnObjectDestroyed(Object& /*object*/) {}
};

// A behaviour attached to a scene object. The engine calls the hooks below at fixed points of the
// frame (see the frame order above); all calls come on the main thread.
class Component : public Tracked {
public:
    ~Component() override;

    Object& GetObject() const { return *object_; }
    World& GetWorld() const;

    // The component's own switch. Hooks run only while it is enabled and its object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy was called; the component still reads as present until the end of the frame.
    bool DestroyRequested() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    // Runs `routine` at once until its first suspension; it then belongs to this component and
    // ends when the component's object is deactivated or destroyed.
    void StartRoutine(Routine routine);

    // The registered type name (empty for components created only in code).
    std::string_view TypeName() const;

protected:
    Component() = default;

    // Once, when the component first becomes active in the hierarchy (at creation when its object
    // is active, otherwise at the object's first activation). Other components of the same copy
    // already exist, but may not have had their own OnCreate yet.
    virtual void OnCreate() {}
    // Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    // Once, before the component's first physics step or frame hook.
    virtual void OnStart() {}
    // Once per physics step, before the physics world advances.
    virtual void OnPhysicsStep() {}
    // Once per frame.
    virtual void OnFrame() {}
    // Once per frame in the overlay pass (immediate-mode debug drawing).
    virtual void OnOverlay() {}
    // Each time the component stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, when the component or its object is really destroyed, if OnCreate ran.
    virtual void OnDestroy() {}

public:
    // Contact hooks, called after the physics world has stepped. `other` is the collider of the
    // other party. The scene may be changed from here: destructions stay deferred to the frame end.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The contact hooks its type overrides (a mask of kTriggerEnterHook...); all of them for a type not
    // registered.
    std::uint8_t ContactHooks() const { return contactHooks_; }
    // The frame hooks its type overrides (a mask of kPhysicsStepHook...); all of them for a type not
    // registered. The frame loop visits a component only in the passes of these hooks.
    std::uint8_t FrameHooks() const { return frameHooks_; }

private:
    friend class World;
    friend class Object;
    void Attached(Object& object);

    Object* object_ = nullptr;
    std::uint8_t contactHooks_ = kAllContactHooks;
    std::uint8_t frameHooks_ = kAllFrameHooks;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate ran
    bool started_ = false;     // OnStart ran
    bool active_ = false;      // OnEnable ran without a matching OnDisable
    bool destroying_ = false;  // Destroy was requested
    int routineCount_ = 0;
    // While started and active: its index in the world's list of each frame hook it overrides.
    std::size_t activeSlots_[3] = {0, 0, 0};  // by World::HookPass
};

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

// Fixed-step accumulator: turns frame times into a whole number of physics steps. A long frame
// is clamped, and the steps of one frame are capped (the time beyond them is dropped), so that the
// game slows down instead of spiralling or stalling on a tiny step.
struct StepAccumulator {
    float step = 0.02f;
    float maxFrameTime = 0.1f;  // frame time counted at most per frame
    int maxSteps = 20;          // physics steps at most per frame
    double residual = 0;

    int Advance(float dt);
};

// Owns the scene: its root objects, the systems, the frame loop and deferred destruction.
// An asset store is a world that never runs hooks: templates live there.
class World {
public:
    explicit World(bool assetStore = false);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool IsAssetStore() const { return assetStore_; }

    // The world of the loaded scene, for code that has no object at hand (scene singletons): the
    // world that most recently began a frame or made a component active (its create and enable
    // hooks), or else was created; worlds that no longer exist and asset stores never count. Null
    // when no such world exists.
    static World* Current();

    // Runs one frame of `unscaledDt` seconds of real time (see the frame order above).
    void Frame(float unscaledDt);

    // Time. Game time and frame time are scaled by the time scale.
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    double GameTime() const { return gameTime_; }
    float FrameTime() const { return frameTime_; }
    float FixedStep() const { return accumulator_.step; }
    void SetFixedStep(float step) { accumulator_.step = step; }
    StepAccumulator& Accumulator() { return accumulator_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    bool InPhysicsStep() const { return inPhysicsStep_; }

    // Objects. A new object is active; under `parent` it keeps its local pose at zero.
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // A deep copy of `original` (from this world or an asset store), with the original's name.
    // References inside the copied tree point to the copies; those outside stay. The position and
    // rotation, when given, are world values; otherwise the copy takes the original's local pose
    // under `parent`, or its world pose when keepWorldPose is set.
    Object& Instantiate(const Object& original, Object* parent = nullptr, bool keepWorldPose = false);
    Object& Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);

    // Destroy takes effect at the end of the frame; until then the target reads as present.
    void Destroy(Object& object);
    void Destroy(Component& component);
    void DestroyImmediate(Object& object);
    void DestroyImmediate(Component& component);
    // Destroys every root object at once (a scene unload).
    void Clear();
    // Makes a loaded scene's inactive `roots` active: all of them read as active at once, so that
    // lookups made by the hooks of one root already find the others, and then their hooks run root
    // by root, in order. A root that an earlier hook deactivated or destroyed is skipped.
    void ActivateRoots(const std::vector<Ref<Object>>& roots);

    // How many times an object changed parent since the world began: an order of objects by their
    // places in the hierarchy holds while this count stays the same (new objects aside).
    std::uint64_t ReparentCount() const { return reparents_; }

    std::size_t RootCount() const { return roots_.size(); }
    Object& RootAt(std::size_t i) const { return *roots_[i]; }

    // Finding. Searches visit active objects in hierarchy order (roots in creation order, then
    // children in order, depth first).
    Object* Find(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents() const;

    // Systems, created on first use. Get throws std::logic_error when the new system's Order() is
    // taken by a system the world already has.
    template <class T>
    T& Get();
    template <class T>
    T* TryGet() const;
    // The systems created so far, in the order the frame calls them.
    std::vector<const System*> Systems() const;

    // Routine scheduling, used by routine.h.
    enum class WaitKind { Frame, Time, PhysicsStep };
    void ScheduleRoutine(void* handle, Component& owner, WaitKind kind, double until);

    // Visits every active object in hierarchy order; stops when `visit` returns true.
    template <class Visit>
    bool VisitActive(Visit&& visit) const {
        for (const auto& root : roots_)
            if (VisitTree(*root, visit))
                return true;
        return false;
    }

private:
    friend class Object;
    friend class Component;
    template <class Visit>
    static bool VisitTree(Object& object, Visit& visit) {
        if (!object.activeSelf_)
            return false;
        if (visit(object))
            return true;
        for (const auto& child : object.children_)
            if (VisitTree(*child, visit))
                return true;
        return false;
    }
    // A suspended routine: its coroutine frame address and what it waits for.
    struct PendingRoutine {
        void* handle;
        Ref<Component> owner;
        double until;         // game time, for time waits
        std::uint64_t frame;  // frame in which the wait began
        std::uint64_t step;   // physics steps done when the wait began
        std::uint64_t order;  // start of the wait, for resuming in that order
    };

    void RegisterSystem(std::type_index type, std::unique_ptr<System> system);
    System* FindSystem(std::type_index type) const;

    // Lifecycle, written once here.
    void Activate(Object& object);    // the subtree became active in the hierarchy
    void Deactivate(Object& object);  // the subtree stopped being active
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void ActivateTree(Object& object);
    void RunPendingStarts();
    void FlushDestructions();
    void DestroyTree(Object& object);
    void ReleaseComponent(Component& component);
    void StopRoutines(Component& owner);
    void ResumeRoutines(WaitKind kind);
    void ResumeRoutine(PendingRoutine& routine);
    static bool LaterWait(const PendingRoutine& a, const PendingRoutine& b);
    std::vector<PendingRoutine> TakeDueFrameWaits();
    // The frame hooks' passes, numbered so that a pass's bit in a component's frame-hook mask is
    // 1 << pass (kPhysicsStepHook, kFrameHook, kOverlayHook).
    enum HookPass : std::size_t { kPhysicsStepPass, kFramePass, kOverlayPass, kHookPassCount };
    void RunHooks(HookPass pass, void (Component::*hook)());
    void CompactActive();
    void AddToActive(Component& component);
    void RemoveFromActive(Component& component);
    Object& InstantiateWith(const Object& original, Object* parent,
                            const std::function<void(Object&)>& place);

    bool assetStore_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
    // The systems in running order, replaced (never changed) when one is created: a phase walks the
    // list it started with, so a system made during it (a hook's first Get<T>) joins from the next
    // phase on and the list being walked stays whole.
    std::shared_ptr<const std::vector<System*>> systemOrder_ = std::make_shared<std::vector<System*>>();

    template <class Phase>
    void EachSystem(Phase&& phase) {
        const auto order = systemOrder_;
        for (System* system : *order) phase(*system);
    }
    // The started, active components of each frame hook's pass (physics step, frame, overlay) whose
    // type overrides it, in activation order; null where deactivated.
    std::vector<Component*> active_[kHookPassCount];
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<PendingRoutine> frameWaits_;  // in order of their start
    std::vector<PendingRoutine> stepWaits_;   // in order of their start
    std::vector<PendingRoutine> timeWaits_;   // a min-heap by (until, order)
    std::uint64_t nextWaitOrder_ = 0;
    StepAccumulator accumulator_;
    float timeScale_ = 1;
    float frameTime_ = 0;
    double gameTime_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t physicsStepCount_ = 0;
    std::uint64_t nextCreationIndex_ = 0;
    std::uint64_t reparents_ = 0;
    bool inPhysicsStep_ = false;
    bool destroyingAll_ = false;
};

// The text form of a scene object for log lines: its name.
std::ostream& operator<<(std::ostream& out, const Object& object);

// Convenience forms that find the world through the target.
inline void Destroy(Object& o) {
    o.GetWorld().Destroy(o);
}
inline void Destroy(Component& c) {
    c.GetWorld().Destroy(c);
}
inline void DestroyImmediate(Object& o) {
    o.GetWorld().DestroyImmediate(o);
}
inline void DestroyImmediate(Component& c) {
    c.GetWorld().DestroyImmediate(c);
}

// ---- templates ----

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

template <class T>
T* World::FindComponent() const {
    T* found = nullptr;
    VisitActive([&](Object& o) { return (found = o.GetComponent<T>()) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> World::FindComponents() const {
    std::vector<T*> out;
    VisitActive([&](Object& o) {
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        return false;
    });
    return out;
}

template <class T>
void FieldCodec<Ref<T>>::Read(Ref<T>& value, const Json& json, LoadContext& ctx) {
    value = nullptr;
    std::string path;
    if (IsNull(json) || !ExpectString(json, ctx, &path))
        return;
    ctx.DeferObject(path, [&value, &ctx, path](Object& target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            value = &target;
        } else {
            T* component = target.GetComponent<T>();
            if (!component)
                ctx.Fail("object '" + path + "' has no component of the field's type");
            value = component;
        }
    });
}

template <class T>
T& World::Get() {
    if (System* s = FindSystem(typeid(T)))
        return static_cast<T&>(*s);
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    RegisterSystem(typeid(T), std::move(system));
    return ref;
}

template <class T>
T* World::TryGet() const {
    return static_cast<T*>(FindSystem(typeid(T)));
}

}  // namespace cf
