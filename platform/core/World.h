#pragma once
// The world that owns the scene's objects and systems and runs the frame.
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
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/StepAccumulator.h"
#include "platform/core/System.h"

namespace cf {

enum class RoutineWait;  // Routine.h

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
    using WaitKind = RoutineWait;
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
