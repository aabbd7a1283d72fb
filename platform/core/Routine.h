#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Door::Open() {
//       co_await WaitSeconds(0.5f);   // scaled game time; resumes in the first frame that reaches it
//       co_await NextFrame();
//       co_await NextPhysicsStep();   // after the next physics step's contact callbacks
//   }
//   StartRoutine(Open());
//
// A routine runs at once until its first suspension. It ends when it returns, or when its
// component's object is deactivated or destroyed: its frame is then destroyed, never resumed.
// A wait of 0 seconds resumes in the next frame. Routines resume on the main thread, in the order
// in which they started waiting.

#include <coroutine>
#include <exception>

#include "platform/core/Component.h"

namespace cf {

// What a suspended routine waits for (World::ScheduleRoutine).
enum class RoutineWait { Frame, Time, PhysicsStep };

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    // Hands the coroutine over to its owner; used by Component::StartRoutine.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
struct Wait {
    RoutineWait kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::Wait WaitSeconds(double seconds) {
    return {RoutineWait::Time, seconds};
}
inline detail::Wait NextFrame() {
    return {RoutineWait::Frame, 0};
}
inline detail::Wait NextPhysicsStep() {
    return {RoutineWait::PhysicsStep, 0};
}

}  // namespace cf
