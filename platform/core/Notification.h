#pragma once
// Notification lists: handlers called one after another, in the order in which they were added.
//
//   Notification<int> onScore;
//   onScore.Add(counter, &Counter::AddScore);  // tied to `counter`
//   onScore.Add([](int) { Log::Info("scored"); });  // owned by the list
//   onScore.Raise(5);
//
// A handler tied to a listener (an object, a component, anything tracked) is dropped once the
// listener is destroyed, so a list never calls into a destroyed component however long the list
// lives (a static channel, a hub that outlives a panel). A handler without a listener lives as long
// as the list.
//
// Changes during a raise are defined. A raise calls the handlers present when it began, in order:
//   - a handler removed meanwhile (Remove, RemoveAll, Clear, or its listener destroyed) is skipped
//     if it has not run yet;
//   - a handler added meanwhile is not called by this raise, only by later ones;
//   - a handler may raise the same list again; the nested raise follows the same rules;
//   - a handler may destroy the list itself; the raise then stops after that handler.
// Main thread only; nothing here is locked.

#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/Ref.h"

namespace cf {

template <class... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    ~Notification() { *alive_ = false; }

    // A handler owned by the list, never dropped but by Clear.
    void Add(Handler handler) {
        Entry entry;
        entry.handler = std::move(handler);
        Push(std::move(entry));
    }

    // A handler tied to `listener`: dropped when the listener is destroyed. RemoveAll(listener)
    // takes it off earlier.
    void Add(const Tracked& listener, Handler handler) {
        Entry entry;
        entry.handler = std::move(handler);
        entry.life = listener.LifeToken();
        entry.listener = &listener;
        Push(std::move(entry));
    }

    // A method of `listener`, tied to it; Remove(listener, method) takes it off again. Adding the
    // same method twice makes it run twice per raise.
    template <class L, class M>
    requires std::is_member_function_pointer_v<M>
    void Add(L& listener, M method) {
        static_assert(std::is_base_of_v<Tracked, L>);
        Entry entry;
        entry.handler = [&listener, method](Args... args) { (listener.*method)(args...); };
        entry.life = listener.LifeToken();
        entry.listener = static_cast<const Tracked*>(&listener);
        entry.method = MethodKey::Of(method);
        Push(std::move(entry));
    }

    // Takes off the most recently added occurrence of `method` on `listener`; false when there is
    // none.
    template <class L, class M>
    requires std::is_member_function_pointer_v<M>
    bool Remove(L& listener, M method) {
        const Tracked* owner = static_cast<const Tracked*>(&listener);
        MethodKey key = MethodKey::Of(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (Live(*it) && it->listener == owner && it->method == key) {
                it->removed = true;
                Settle();
                return true;
            }
        return false;
    }

    // Takes off every handler tied to `listener`.
    void RemoveAll(const Tracked& listener) {
        for (Entry& entry : entries_)
            if (entry.listener == &listener)
                entry.removed = true;
        Settle();
    }

    // Takes off every handler.
    void Clear() {
        for (Entry& entry : entries_) entry.removed = true;
        Settle();
    }

    // Calls the live handlers with `args`, in order (see the rules at the top for changes made
    // meanwhile).
    void Raise(Args... args) {
        std::shared_ptr<bool> alive = alive_;
        const std::size_t count = entries_.size();
        ++raising_;
        RaiseScope scope{this, alive};
        for (std::size_t i = 0; i < count && *alive; ++i) {
            Entry& entry = entries_[i];
            if (Live(entry))
                entry.handler(args...);
        }
    }

    // The handlers that a raise would call now.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& entry : entries_) n += Live(entry) ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    // The identity of a member function pointer, comparable across listener types.
    struct MethodKey {
        const std::type_info* type = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};

        template <class M>
        static MethodKey Of(M method) {
            static_assert(sizeof(M) <= sizeof(bytes));
            MethodKey key;
            key.type = &typeid(M);
            std::memcpy(key.bytes.data(), &method, sizeof(M));
            return key;
        }
        friend bool operator==(const MethodKey& a, const MethodKey& b) {
            return (a.type == b.type || (a.type && b.type && *a.type == *b.type)) && a.bytes == b.bytes;
        }
    };

    struct Entry {
        Handler handler;
        std::shared_ptr<Life> life;         // null for a handler owned by the list
        const Tracked* listener = nullptr;  // identity only, never dereferenced
        MethodKey method;
        bool removed = false;
    };

    // Ends a raise, also when a handler throws; the outermost raise drops what was taken off.
    struct RaiseScope {
        Notification* list;
        std::shared_ptr<bool> alive;
        ~RaiseScope() {
            if (*alive && --list->raising_ == 0)
                list->Compact();
        }
    };

    static bool Live(const Entry& entry) { return !entry.removed && (!entry.life || entry.life->alive); }

    void Push(Entry entry) {
        Settle();
        // A deque keeps the entries in place, so a handler that adds to the list while it runs
        // stays valid.
        entries_.push_back(std::move(entry));
    }

    // Drops the entries taken off and those of destroyed listeners, unless a raise is walking them.
    void Settle() {
        if (raising_ == 0)
            Compact();
    }

    void Compact() {
        std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
    }

    std::deque<Entry> entries_;
    int raising_ = 0;  // raises under way (nested raises count each)
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cf
