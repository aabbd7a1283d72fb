/*
 * Runs a scene: builds, copies, activates and destroys object trees, and drives their components,
 * systems and routines through the frame. Activation calls the create and enable hooks at once but
 * queues the start hook, and only started components enter the per-pass lists that Frame walks.
 * Deactivation leaves nulls in those lists, so a pass under way keeps its indices until
 * CompactActive closes the gaps. Waiting routines are taken out as a batch before the first one
 * resumes, so a routine that waits again is queued for a later turn. Destroy only marks and queues
 * its target; FlushDestructions does the work after drawing.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/core/Registry.h"
#include "platform/core/Routine.h"

namespace cf {

// ---- World: routines ----

// Orders the time-wait heap so that the earliest target (then the earliest start) is on top.
bool World::LaterWait(const PendingRoutine& a, const PendingRoutine& b) {
    // The standard heap keeps its greatest element on top, so the test is reversed: a wait until
    // 2.0 ranks below one until 1.5.
    return a.until != b.until ? a.until > b.until : a.order > b.order;
}

// Stamps the wait with the current frame and physics step counts, which the resume code compares
// to tell old waits from those begun just now. The owner's routine count goes up here and comes
// down in ResumeRoutine.
void World::ScheduleRoutine(void* handle, Component& owner, WaitKind kind, double until) {
    PendingRoutine r{handle, Ref<Component>(owner), until, frameCount_, physicsStepCount_, nextWaitOrder_++};
    ++owner.routineCount_;
    switch (kind) {
        case WaitKind::Frame:
            frameWaits_.push_back(std::move(r));
            break;
        case WaitKind::PhysicsStep:
            stepWaits_.push_back(std::move(r));
            break;
        case WaitKind::Time:
            timeWaits_.push_back(std::move(r));
            std::push_heap(timeWaits_.begin(), timeWaits_.end(), LaterWait);
            break;
    }
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the exception does not cross the frame loop.
}

// The target is counted from game time, so a time wait stretches when the time scale drops. Game
// time moves once per frame, so equal waits begun in the same frame share one target.
void detail::Wait::await_suspend(Routine::Handle h) const {
    Component& owner = *h.promise().owner;
    World& world = owner.GetWorld();
    world.ScheduleRoutine(h.address(), owner, kind, world.GameTime() + seconds);
}

void World::StopRoutines(Component& owner) {
    // The count spares components without waiting routines a scan of all three lists.
    if (owner.routineCount_ == 0)
        return;
    for (auto* list : {&frameWaits_, &stepWaits_, &timeWaits_}) {
        for (PendingRoutine& r : *list) {
            // A stopped entry stays in its list with a null handle until it comes due, and
            // ResumeRoutine then skips it. Erasing it here would disturb the order of the time
            // heap.
            if (r.handle && r.owner.Identity() == &owner) {
                Routine::Handle::from_address(r.handle).destroy();
                r.handle = nullptr;  // the heap order does not depend on the handle
            }
        }
    }
    owner.routineCount_ = 0;
}

void World::ResumeRoutine(PendingRoutine& r) {
    if (!r.handle)
        return;  // stopped while waiting
    auto handle = Routine::Handle::from_address(r.handle);
    // A routine resumes only while its owner exists, is not marked for destruction and sits on an
    // active object; otherwise its coroutine frame is freed without running further. Whether the
    // component is enabled is not tested here.
    Component* owner = r.owner.Get();
    if (owner)
        --owner->routineCount_;
    if (!owner || owner->destroying_ || !owner->GetObject().ActiveInHierarchy()) {
        handle.destroy();
        return;
    }
    // The owner's count was lowered before this call because the routine may wait again at once,
    // which raises it again. Such a routine is not done, and its handle already sits in a queue,
    // so only a finished one is freed.
    handle.resume();
    if (handle.done())
        handle.destroy();
}

// Frame and time waits that began before this frame and are due now, in the order they began.
std::vector<World::PendingRoutine> World::TakeDueFrameWaits() {
    std::vector<PendingRoutine> due;
    // Waits are appended as they begin, so frame numbers do not decrease along the list and one
    // split point separates the older waits from this frame's.
    auto firstNew = std::find_if(frameWaits_.begin(), frameWaits_.end(),
                                 [this](const PendingRoutine& r) { return r.frame >= frameCount_; });
    std::move(frameWaits_.begin(), firstNew, std::back_inserter(due));
    frameWaits_.erase(frameWaits_.begin(), firstNew);

    // A zero-second wait begun in this frame's start hooks is already due by time but must hold
    // until the next frame. Such waits are set aside and pushed back after the loop; pushed back
    // inside it, they would return to the top and the loop would not end.
    std::vector<PendingRoutine> keep;
    // The small tolerance lets a wait come due when the summed frame times land a hair short of
    // its target.
    while (!timeWaits_.empty() && timeWaits_.front().until <= gameTime_ + 1e-9) {
        std::pop_heap(timeWaits_.begin(), timeWaits_.end(), LaterWait);
        PendingRoutine r = std::move(timeWaits_.back());
        timeWaits_.pop_back();
        (r.frame < frameCount_ ? due : keep).push_back(std::move(r));
    }
    for (PendingRoutine& r : keep) {
        timeWaits_.push_back(std::move(r));
        std::push_heap(timeWaits_.begin(), timeWaits_.end(), LaterWait);
    }
    // Frame waits and time waits were collected apart; sorting by start order merges them into one
    // sequence.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    return due;
}

void World::ResumeRoutines(WaitKind kind) {
    std::vector<PendingRoutine> due;
    if (kind == WaitKind::PhysicsStep) {
        // Frame raises the step count before calling this, so a wait begun in OnPhysicsStep of
        // step 7 is stamped 7, sees a count of 8 and resumes at the end of that same step. One
        // begun while routines resume is stamped 8 and holds until the next step.
        auto firstNew = std::find_if(stepWaits_.begin(), stepWaits_.end(),
                                     [this](const PendingRoutine& r) { return r.step >= physicsStepCount_; });
        std::move(stepWaits_.begin(), firstNew, std::back_inserter(due));
        stepWaits_.erase(stepWaits_.begin(), firstNew);
    } else {
        due = TakeDueFrameWaits();
    }
    for (PendingRoutine& r : due) ResumeRoutine(r);
}

// ---- World: lifecycle ----

namespace {
// Live scene worlds, the current one last.
std::vector<World*>& SceneWorlds() {
    // Built on first use, so the list exists even for a world created during static
    // initialization.
    static std::vector<World*> worlds;
    return worlds;
}

void MakeCurrent(World& world) {
    auto& worlds = SceneWorlds();
    if (!worlds.empty() && worlds.back() == &world)
        return;
    // Moves the world to the back instead of adding it twice. With A and B listed and B current, a
    // frame of A gives B, A; if A is then destroyed, B is current again.
    std::erase(worlds, &world);
    worlds.push_back(&world);
}
}  // namespace

World::World(bool assetStore) : assetStore_(assetStore) {
    if (!assetStore_)
        MakeCurrent(*this);
}

World::~World() {
    // Objects go first, while the systems still exist to hear OnObjectDestroyed. The running order
    // is emptied before the systems are freed, so a phase started during their teardown walks an
    // empty list instead of dangling pointers. The world leaves the scene list last, so it can
    // still be found from the destroy hooks.
    Clear();
    systemOrder_ = std::make_shared<std::vector<System*>>();
    systems_.clear();
    std::erase(SceneWorlds(), this);
}

World* World::Current() {
    auto& worlds = SceneWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

// Keeps systems_ sorted by inserting ahead of the first system whose place is not smaller. An
// equal place throws before anything changes. Order() is asked again at each registration, so a
// system must return the same place for its whole life.
void World::RegisterSystem(std::type_index type, std::unique_ptr<System> system) {
    const SystemPlace place = system->Order();
    auto it = std::find_if(systems_.begin(), systems_.end(),
                           [place](const auto& s) { return s.second->Order() >= place; });
    if (it != systems_.end() && it->second->Order() == place)
        throw std::logic_error(std::string("systems ") + it->first.name() + " and " + type.name() +
                               " take the same place in the frame (" + place.Describe() + ")");
    systems_.insert(it, {type, std::move(system)});
    auto order = std::make_shared<std::vector<System*>>();
    for (const auto& [t, s] : systems_) order->push_back(s.get());
    systemOrder_ = std::move(order);
}

std::vector<const System*> World::Systems() const {
    std::vector<const System*> systems;
    for (const auto& [type, system] : systems_) systems.push_back(system.get());
    return systems;
}

System* World::FindSystem(std::type_index type) const {
    // Matches the exact type a system was registered under: asking for a base class does not find
    // a derived system.
    for (const auto& [t, s] : systems_)
        if (t == type)
            return s.get();
    return nullptr;
}

void World::ActivateComponent(Component& c) {
    if (c.destroying_)
        return;
    if (!assetStore_)
        MakeCurrent(*this);  // the create and enable hooks look things up in their own scene
    if (!c.created_) {
        // Set before the hook, so that an activation made from inside OnCreate does not run it a
        // second time.
        c.created_ = true;
        c.OnCreate();
    }
    // Tested after OnCreate, because that hook may have disabled the component, destroyed it, or
    // already led to its activation.
    if (!c.enabled_ || c.active_ || c.destroying_ || !c.object_->ActiveInHierarchy())
        return;
    c.active_ = true;
    c.OnEnable();
    if (!c.active_)
        return;  // OnEnable switched it off again
    // A component that started earlier goes straight back into the pass lists, at their end; a new
    // one first waits for RunPendingStarts to call OnStart.
    if (c.started_)
        AddToActive(c);
    else
        pendingStart_.push_back(&c);
}

void World::DeactivateComponent(Component& c) {
    if (!c.active_)
        return;
    // The flag and the list entries are cleared before OnDisable, so the hook sees the component
    // as inactive and a nested call returns at once.
    c.active_ = false;
    RemoveFromActive(c);
    c.OnDisable();
}

void World::Activate(Object& object) {
    if (!object.activeSelf_ || object.destroying_)
        return;
    // Walks by index and reads the size each time, since a hook may add components or children and
    // so invalidate iterators. An object's own components come before its children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) ActivateComponent(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) Activate(*object.children_[i]);
}

void World::ActivateRoots(const std::vector<Ref<Object>>& roots) {
    for (const Ref<Object>& root : roots)
        if (Object* o = root.Get())
            o->activeSelf_ = true;
    // In an asset store only the flags change; no hooks run there.
    if (assetStore_)
        return;
    for (const Ref<Object>& root : roots)
        if (Object* o = root.Get())
            Activate(*o);
}

void World::Deactivate(Object& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        DeactivateComponent(c);
        // Called for disabled components too: DeactivateComponent returns early for them, yet they
        // may still have routines waiting.
        StopRoutines(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        if (object.children_[i]->activeSelf_)
            Deactivate(*object.children_[i]);
}

void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        // Swapping the list out lets start hooks activate further components without disturbing
        // this walk; the outer loop then starts those in the same frame.
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // RemoveFromActive clears entries in pendingStart_ but not in this batch, so the
            // active flag catches a component that an earlier start hook switched off. The started
            // flag catches one that was queued twice.
            if (!c || !c->active_ || c->started_)
                continue;
            c->started_ = true;
            c->OnStart();
            if (c->active_)
                AddToActive(*c);
        }
    }
}

void World::RunHooks(HookPass pass, void (Component::*hook)()) {
    const std::vector<Component*>& list = active_[pass];
    // The count is fixed up front, so components added by a hook wait for the next pass. Each
    // entry is read when its turn comes, so one deactivated earlier in the pass is already null
    // and is skipped.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = list[i])
            (c->*hook)();
}

void World::AddToActive(Component& c) {
    for (std::size_t pass = 0; pass < std::size_t{kHookPassCount}; ++pass) {
        if (!(c.frameHooks_ & (1u << pass)))
            continue;
        // Remembering the position lets RemoveFromActive clear the entry without searching the
        // list.
        c.activeSlots_[pass] = active_[pass].size();
        active_[pass].push_back(&c);
    }
}

void World::RemoveFromActive(Component& c) {
    for (std::size_t pass = 0; pass < std::size_t{kHookPassCount}; ++pass) {
        std::vector<Component*>& list = active_[pass];
        const std::size_t slot = c.activeSlots_[pass];
        // A remembered slot may be stale, or the component may not have been added to this pass at
        // all, so the entry is cleared only if it still holds this component.
        if (slot < list.size() && list[slot] == &c)
            list[slot] = nullptr;
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

void World::CompactActive() {
    for (std::size_t pass = 0; pass < std::size_t{kHookPassCount}; ++pass) {
        std::vector<Component*>& list = active_[pass];
        std::erase(list, nullptr);
        // Closing gaps moves components, so their slots are written anew: in a list of a, null, b,
        // the slot of b goes from 2 to 1. Running this inside a pass would shift the entries under
        // RunHooks.
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->activeSlots_[pass] = i;
    }
    std::erase(pendingStart_, nullptr);
}

// ---- World: objects ----

Object& World::CreateObject(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(PassKey<World>(), *this, std::move(name));
    Object& ref = *object;
    ref.creationIndex_ = nextCreationIndex_++;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    return ref;
}

namespace {

class TreeCloneMap final : public CloneMap {
public:
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    // Null means the original lies outside the copied tree.
    Object* MapObject(const Object* original) const override {
        auto it = objects.find(original);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* MapComponent(const Component* original) const override {
        auto it = components.find(original);
        return it == components.end() ? nullptr : it->second;
    }
};

// Builds the copy's objects and empty components, every object inactive so that no hook runs,
// and records the original-to-copy pairs.
Object& CloneStructure(World& world, const Object& original, Object* parent, TreeCloneMap& map,
                       std::vector<std::pair<const Component*, std::unique_ptr<Component>>>& pairs) {
    Object& copy = world.CreateObject(original.Name(), parent);
    // A new object starts active, so it is switched off while it has no components and no
    // children.
    copy.SetActive(false);
    copy.SetTag(original.Tag());
    copy.SetLocalPosition(original.LocalPosition());
    copy.SetLocalRotation(original.LocalRotation());
    copy.SetLocalScale(original.LocalScale());
    map.objects[&original] = &copy;
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        Object& child = CloneStructure(world, original.Child(i), &copy, map, pairs);
        // The child's own flag can be restored already: its parent's copy is still inactive, so
        // the child does not become active in the hierarchy.
        child.SetActive(original.Child(i).ActiveSelf());
    }
    for (std::size_t i = 0; i < original.ComponentCount(); ++i) {
        const Component& source = original.ComponentAt(i);
        // The typeid of a reference to a polymorphic object gives its dynamic type, so the derived
        // component's entry is looked up.
        const TypeInfo* info = Registry::Find(typeid(source));
        assert(info && info->createComponent && "only registered components can be copied");
        if (!info || !info->createComponent)
            continue;
        pairs.emplace_back(&source, info->createComponent());
        map.components[&source] = pairs.back().second.get();
    }
    return copy;
}

}  // namespace

Object& World::InstantiateWith(const Object& original, Object* parent,
                               const std::function<void(Object&)>& place) {
    TreeCloneMap map;
    std::vector<std::pair<const Component*, std::unique_ptr<Component>>> pairs;
    // The copy is built as a root and parented only later. Were it placed under a parent inside
    // the original, the walk over the original's children would meet the growing copy and not end.
    Object& root = CloneStructure(*this, original, nullptr, map, pairs);
    // All empty components exist before the first field is copied, so a reference to a component
    // later in the list already finds its copy.
    for (auto& [source, owned] : pairs) {
        Component& copy = *owned;
        Registry::Find(typeid(*source))->CopyFields(*source, copy, map);
        copy.enabled_ = source->enabled_;
        Object& object = *map.MapObject(&source->GetObject());
        object.components_.push_back(std::move(owned));
        copy.Attached(object);
    }
    root.SetParent(parent, false);
    place(root);
    // Activation last: every hook sees the whole tree, its fields and its final pose.
    root.SetActive(original.ActiveSelf());
    return root;
}

Object& World::Instantiate(const Object& original, Object* parent, bool keepWorldPose) {
    return InstantiateWith(original, parent, [&](Object& copy) {
        // Without a parent the copy needs the original's world pose: an original at local x 1
        // under an unrotated, unscaled parent at x 5 is copied to x 6.
        if (parent && !keepWorldPose)
            return;  // keeps the original's local pose under the parent
        copy.SetPositionAndRotation(original.Position(), original.Rotation());
    });
}

Object& World::Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    return InstantiateWith(original, parent,
                           [&](Object& copy) { copy.SetPositionAndRotation(position, rotation); });
}

void World::Destroy(Object& object) {
    if (object.destroying_)
        return;
    // The mark keeps a second request out of the queue. The queue holds Refs because the target
    // may be destroyed in another way before the flush, for example along with its parent.
    object.destroying_ = true;
    destroyObjects_.push_back(Ref<Object>(object));
}

void World::Destroy(Component& component) {
    if (component.destroying_)
        return;
    component.destroying_ = true;
    destroyComponents_.push_back(Ref<Component>(component));
}

void World::FlushDestructions() {
    // Destroy hooks may ask for more destructions; those go in the same flush.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each round works on swapped-out lists, so hooks can queue more without disturbing the
        // walk. Components go before objects, and those already gone are skipped by the Get test.
        std::vector<Ref<Component>> components;
        components.swap(destroyComponents_);
        for (const auto& c : components)
            if (Component* component = c.Get())
                DestroyImmediate(*component);
        std::vector<Ref<Object>> objects;
        objects.swap(destroyObjects_);
        for (const auto& o : objects)
            if (Object* object = o.Get())
                DestroyImmediate(*object);
    }
}

// Removes the world's routines and list entries for the component, which must happen before its
// memory is freed.
void World::ReleaseComponent(Component& c) {
    StopRoutines(c);
    RemoveFromActive(c);
}

void World::DestroyImmediate(Component& component) {
    component.destroying_ = true;
    DeactivateComponent(component);
    // A component whose OnCreate did not run gets no OnDestroy. The flag is cleared first so that
    // a nested call cannot run the hook twice.
    if (component.created_) {
        component.created_ = false;
        component.OnDestroy();
    }
    ReleaseComponent(component);
    auto& list = component.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end())
        list.erase(it);
}

// Runs the destroy hooks of a subtree whose disable hooks already ran.
void World::DestroyTree(Object& object) {
    object.destroying_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.destroying_ = true;
        if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
        }
        ReleaseComponent(c);
    }
    // Children go before this object's components are freed, so their destroy hooks can still
    // reach the components above them. Systems therefore hear of the children before their parent.
    for (std::size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
    object.components_.clear();
    EachSystem([&](System& system) { system.OnObjectDestroyed(object); });
}

void World::DestroyImmediate(Object& object) {
    // Deactivating the whole subtree first means its disable hooks run before the first destroy
    // hook.
    if (object.ActiveInHierarchy() && !assetStore_)
        Deactivate(object);
    DestroyTree(object);
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != siblings.end())
        siblings.erase(it);  // frees the subtree
}

void World::Clear() {
    while (!roots_.empty()) DestroyImmediate(*roots_.back());
    // The requests still queued were for objects of the unloaded scene, so they are dropped.
    destroyObjects_.clear();
    destroyComponents_.clear();
    CompactActive();
}

// ---- World: finding ----

Object* World::Find(std::string_view name) const {
    Object* found = nullptr;
    // The assignment yields a non-null pointer, which counts as true and ends the search at the
    // first match.
    VisitActive([&](Object& o) { return o.Name() == name && (found = &o); });
    return found;
}

Object* World::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    VisitActive([&](Object& o) { return o.CompareTag(tag) && (found = &o); });
    return found;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    VisitActive([&](Object& o) {
        if (o.CompareTag(tag))
            out.push_back(&o);
        return false;
    });
    return out;
}

// ---- World: the frame ----

void World::Frame(float unscaledDt) {
    if (!assetStore_)
        MakeCurrent(*this);
    // A negative result counts as no time. At time scale 0 the frame hooks and frame waits still
    // run, while game time and the time waits stand still.
    float scaled = std::max(0.0f, unscaledDt * timeScale_);
    // Game time is clamped like the accumulator's input: with the default limit of 0.1, a frame of
    // 0.5 s at scale 0.5 gives 0.25 scaled but moves game time by 0.1.
    frameTime_ = std::min(scaled, accumulator_.maxFrameTime);
    gameTime_ += frameTime_;
    // Raised before any hook runs, so waits begun during this frame carry its number and do not
    // resume in it.
    ++frameCount_;

    EachSystem([&](System& system) { system.BeginFrame(); });
    RunPendingStarts();

    int steps = accumulator_.Advance(scaled);
    for (int i = 0; i < steps; ++i) {
        inPhysicsStep_ = true;
        RunHooks(kPhysicsStepPass, &Component::OnPhysicsStep);
        EachSystem([&](System& system) { system.StepPhysics(accumulator_.step); });
        // Must come before the routines resume, or waits begun in this step's hooks would not
        // count as due.
        ++physicsStepCount_;
        inPhysicsStep_ = false;
        ResumeRoutines(WaitKind::PhysicsStep);
    }

    RunHooks(kFramePass, &Component::OnFrame);
    ResumeRoutines(WaitKind::Frame);
    EachSystem([&](System& system) { system.AdvanceFrame(frameTime_); });

    RunHooks(kOverlayPass, &Component::OnOverlay);
    EachSystem([&](System& system) { system.Overlay(); });
    EachSystem([&](System& system) { system.Draw(); });

    // Runs after drawing, so a destroyed object is still drawn in its last frame, and before
    // EndFrame, so a scene load finds the requested destructions done.
    FlushDestructions();
    EachSystem([&](System& system) { system.EndFrame(); });
    CompactActive();
}

}  // namespace cf
