#pragma once
// Handles to scene objects and components that read empty once their target is destroyed.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace cf {

// Liveness shared by an object or component and every handle to it. The owner clears `alive`
// when it is really destroyed (at the end of the frame for a deferred destruction).
struct Life {
    bool alive = true;
};

// Base of everything a handle can point at.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { life_->alive = false; }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Life>& LifeToken() const { return life_; }

private:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// A handle to an object or component: Get() returns the target while it lives, null afterwards.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        assert(Get() && "dereferencing an empty handle");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    // The target the handle was made for, alive or not; for identity only, never dereferenced.
    const T* Identity() const { return ptr_; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace cf
