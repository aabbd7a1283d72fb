#pragma once
// Base of scene components of which one lives in the loaded scene. `T` is the derived class:
//
//   class Observer : public Singleton<Observer> { ... };
//   Observer* hub = Observer::Instance();
//
// Instance() returns the first active T of the loaded scene (the current world, World::Current),
// and caches it for the next calls. The cache is only a handle: it keeps nothing alive, reads empty
// once that component is destroyed, and is searched again when the scene's world changes, so a scene
// load finds the new scene's T. When there is none, Instance() writes the error line
// "В сцене не найдено синглтона" followed by the type's name and returns null; every such call
// searches and reports again. A second T in the scene is not guarded against.

#include <functional>
#include <mutex>
#include <typeindex>

#include "platform/core/Component.h"

namespace cf {

namespace detail {
// The loaded scene's world (World::Current()), or null.
World* SingletonScene();
// Visits the components of the world's active objects in hierarchy order (as World::FindComponent
// does) until `take` returns true.
void FindSingleton(World& world, const std::function<bool(Component&)>& take);
// Writes the error line for a scene without an active T.
void ReportMissingSingleton(std::type_index type);
}  // namespace detail

template <class T>
class Singleton : public Component {
public:
    // The scene's T, or null (with the error line) when the loaded scene has no active one.
    static T* Instance() {
        std::lock_guard<std::mutex> guard(lock_);
        World* world = detail::SingletonScene();
        if (!instance_ || world_ != world) {
            T* found = nullptr;
            if (world)
                detail::FindSingleton(
                    *world, [&found](Component& c) { return (found = dynamic_cast<T*>(&c)) != nullptr; });
            instance_ = found;
            world_ = world;
        }
        if (!instance_)
            detail::ReportMissingSingleton(typeid(T));
        return instance_.Get();
    }

protected:
    Singleton() = default;

private:
    inline static std::mutex lock_;
    inline static Ref<T> instance_;
    inline static const World* world_ = nullptr;  // where instance_ was searched; identity only
};

}  // namespace cf
