#pragma once
// Notification lists addressed by type, shared by the whole process:
//
//   struct Scored {};                                     // any type serves as the address
//   Channel<Scored, int>::Get().Add(counter, &Counter::AddScore);
//   Channel<Scored, int>::Get().Raise(5);                 // every live listener of that address
//
// Each (Address, Args...) names one list, made on first use and kept until the process ends, so it
// survives scene loads. Handlers tied to a listener go with it (platform/core/Notification.h): a
// channel never calls into a component that a scene load destroyed, even when the listener never
// removed its handler. Raising a channel without listeners does nothing. Main thread only.

#include "platform/core/Notification.h"

namespace cf {

template <class Address, class... Args>
class Channel {
public:
    static Notification<Args...>& Get() {
        static Notification<Args...> list;
        return list;
    }
};

}  // namespace cf
