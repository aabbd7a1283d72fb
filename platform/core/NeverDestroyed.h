#pragma once
// A value made where it is declared and never destroyed, for state that other statics may still use
// while the program exits (statics of different files are destroyed in no order one can rely on):
//
//   Registry& TheRegistry() {
//       static NeverDestroyed<Registry> registry;
//       return *registry;
//   }

#include <new>
#include <utility>

namespace cf {

template <class T>
class NeverDestroyed {
public:
    template <class... Args>
    explicit NeverDestroyed(Args&&... args) {
        // Placement new into this object's own storage, which no destructor ever ends.
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    T* operator->() { return &**this; }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace cf
