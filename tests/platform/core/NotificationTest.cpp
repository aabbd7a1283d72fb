/*
 * Checks the order in which a Notification<int> calls its handlers, which entry a removal takes
 * off, and what happens when the list or its listeners change during a raise. Handlers append
 * short strings to one journal owned by the fixture, so a test compares a whole sequence of calls
 * at once. Listeners are components on objects in the fixture's world, so a test can end a
 * listener's life through the world and see how the list reacts. A test that compares the journal
 * more than once clears it in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/core/World.h"

namespace cf {
namespace {

using Journal = std::vector<std::string>;

// A listener that notes each call in a shared journal.
class Listener : public Component {
public:
    explicit Listener(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void Hear(int value) { journal_.push_back(name_ + std::to_string(value)); }
    void Other(int value) { journal_.push_back(name_ + "other" + std::to_string(value)); }

private:
    std::string name_;
    Journal& journal_;
};

class NotificationTest : public ::testing::Test {
public:
    Listener& Make(const char* name) {
        return world.CreateObject(name).AddComponent<Listener>(name, journal);
    }
    // Members are destroyed in reverse order: the list, then the journal, then the world with its
    // listeners. Listeners hold a reference to a journal that is gone by then, so Listener must
    // not write to it while being destroyed.
    World world;
    Journal journal;
    Notification<int> list;
};

TEST_F(NotificationTest, HandlersRunInOrderOfAdding) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    list.Add([this](int v) { journal.push_back("free" + std::to_string(v)); });
    list.Add(b, &Listener::Hear);
    list.Add(a, &Listener::Hear);
    list.Add(b, &Listener::Hear);  // twice: runs twice
    list.Raise(1);
    EXPECT_EQ(journal, (Journal{"free1", "b1", "a1", "b1"}));
    EXPECT_EQ(list.Count(), 4u);
}

TEST_F(NotificationTest, RemoveTakesOffTheLastMatchingOccurrenceOnly) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    list.Add(a, &Listener::Hear);
    list.Add(b, &Listener::Hear);
    list.Add(a, &Listener::Other);
    list.Add(a, &Listener::Hear);
    // A match needs both the listener and the method. Of a.Hear, b.Hear, a.Other, a.Hear the last
    // entry goes, and the first a.Hear still runs ahead of b.
    EXPECT_TRUE(list.Remove(a, &Listener::Hear));
    list.Raise(2);
    EXPECT_EQ(journal, (Journal{"a2", "b2", "aother2"}));
    EXPECT_TRUE(list.Remove(a, &Listener::Hear));
    EXPECT_FALSE(list.Remove(a, &Listener::Hear)) << "nothing left to remove";
    // Only a.Other is left of a's entries. RemoveAll goes by listener and ignores the method, so
    // the next raise reaches b alone.
    list.RemoveAll(a);
    journal.clear();
    list.Raise(3);
    EXPECT_EQ(journal, (Journal{"b3"}));
}

TEST_F(NotificationTest, DestroyedListenersAreNeverCalled) {
    struct Case {
        const char* name;
        bool immediate;
    };
    for (Case c : {Case{"deferred", false}, Case{"immediate", true}}) {
        SCOPED_TRACE(c.name);
        journal.clear();
        list.Clear();
        Listener& gone = Make("gone");
        Listener& kept = Make("kept");
        list.Add(gone, &Listener::Hear);
        // This handler never touches gone, but it was added under that listener and so must stop
        // with it.
        list.Add(gone, [this](int) { journal.push_back("lambda"); });
        list.Add(kept, &Listener::Hear);
        if (c.immediate) {
            world.DestroyImmediate(gone.GetObject());
        } else {
            world.Destroy(gone.GetObject());
            // The deferred destruction needs a frame to take effect before the raise.
            world.Frame(0);
        }
        list.Raise(4);
        EXPECT_EQ(journal, (Journal{"kept4"}));
        EXPECT_EQ(list.Count(), 1u);
    }
}

// What a handler does to the list while a raise is under way, and what that raise and the next
// one then call.
TEST_F(NotificationTest, ChangesDuringARaiseFollowTheRules) {
    struct Case {
        const char* name;
        std::function<void(NotificationTest&, Listener& a, Listener& b)> change;
        bool changerLast;  // the changing handler runs after a and b, not before them
        Journal first;
        Journal second;
    };
    std::vector<Case> cases = {
        {"adds a handler: it runs from the next raise on",
         [](NotificationTest& t, Listener& a, Listener&) { t.list.Add(a, &Listener::Other); },
         false,
         {"x", "a1", "b1"},
         {"x", "a2", "b2", "aother2"}},
        {"removes a later handler: skipped at once",
         [](NotificationTest& t, Listener&, Listener& b) { t.list.Remove(b, &Listener::Hear); },
         false,
         {"x", "a1"},
         {"x", "a2"}},
        {"removes an earlier handler: the rest still run",
         [](NotificationTest& t, Listener& a, Listener&) { t.list.Remove(a, &Listener::Hear); },
         true,
         {"a1", "b1", "x"},
         {"b2", "x"}},
        {"clears the list",
         [](NotificationTest& t, Listener&, Listener&) { t.list.Clear(); },
         false,
         {"x"},
         {}},
        {"destroys a later listener at once",
         [](NotificationTest& t, Listener&, Listener& b) { t.world.DestroyImmediate(b.GetObject()); },
         false,
         {"x", "a1"},
         {"x", "a2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Also drops the previous pass's changer, which refers to locals of that pass, before the
        // list is raised again.
        list.Clear();
        Listener& a = Make("a");
        Listener& b = Make("b");
        bool once = false;
        auto changer = [&](int) {
            journal.push_back("x");
            // The change is made in the first raise only; a repeat in the second would make the
            // last case use b after its destruction. The flag lives outside the lambda, so copies
            // of the lambda share it.
            if (!std::exchange(once, true))
                c.change(*this, a, b);
        };
        if (!c.changerLast)
            list.Add(changer);
        list.Add(a, &Listener::Hear);
        list.Add(b, &Listener::Hear);
        if (c.changerLast)
            list.Add(changer);
        list.Raise(1);
        EXPECT_EQ(journal, c.first);
        journal.clear();
        list.Raise(2);
        EXPECT_EQ(journal, c.second);
        world.Clear();
    }
}

TEST_F(NotificationTest, NestedRaiseCallsTheHandlersPresentWhenItBegan) {
    Listener& a = Make("a");
    int depth = 0;
    list.Add([&](int v) {
        journal.push_back("outer" + std::to_string(v));
        // Only the first call nests, or the raise would recurse without end. Raise(9) starts with
        // three handlers and runs them all; the outer raise then goes on with a1 and skips
        // a.Other, which was added after it began.
        if (depth++ == 0) {
            list.Add(a, &Listener::Other);  // not in the outer raise; in the nested one
            list.Raise(9);
        }
    });
    list.Add(a, &Listener::Hear);
    list.Raise(1);
    EXPECT_EQ(journal, (Journal{"outer1", "outer9", "a9", "aother9", "a1"}));
}

TEST_F(NotificationTest, AHandlerMayDestroyTheListItRuns) {
    auto owned = std::make_unique<Notification<int>>();
    owned->Add([&](int) {
        journal.push_back("first");
        // The list dies while its own Raise is still on the stack, so Raise must notice this and
        // stop before the second handler.
        owned.reset();
    });
    owned->Add([&](int) { journal.push_back("second"); });
    owned->Raise(0);
    EXPECT_EQ(journal, (Journal{"first"}));
}

}  // namespace
}  // namespace cf
