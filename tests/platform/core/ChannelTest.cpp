/*
 * Checks that a Channel is one shared listener list for each pair of address and payload types,
 * and that listeners leave it when their World is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/Channel.h"
#include "platform/core/World.h"

namespace cf {
namespace {

struct Scores {};
struct Lives {};
using ScoreChannel = Channel<Scores, int>;

class Listener : public Component {
public:
    int heard = 0;
    void Hear(int points) { heard += points; }
};

TEST(ChannelTest, EachAddressAndPayloadIsAListOfItsOwn) {
    World world;
    Listener& listener = world.CreateObject("Listener").AddComponent<Listener>();
    ScoreChannel::Get().Add(listener, &Listener::Hear);
    // One call differs in the address and the next only in the payload, long in place of int.
    Channel<Lives, int>::Get().Raise(100);
    Channel<Scores, long>::Get().Raise(100);
    EXPECT_EQ(listener.heard, 0);
    ScoreChannel::Get().Raise(5);
    EXPECT_EQ(&ScoreChannel::Get(), &ScoreChannel::Get());
    EXPECT_EQ(listener.heard, 5);
    ScoreChannel::Get().Remove(listener, &Listener::Hear);
}

TEST(ChannelTest, AListenerOfAnUnloadedSceneIsNeverCalled) {
    {
        World earlier;
        Listener& gone = earlier.CreateObject("Listener").AddComponent<Listener>();
        ScoreChannel::Get().Add(gone, &Listener::Hear);  // never removed
        // Shows that the listener was really added, so the empty list below must come from the
        // World going away.
        EXPECT_EQ(ScoreChannel::Get().Count(), 1u);
    }
    EXPECT_TRUE(ScoreChannel::Get().Empty());
    ScoreChannel::Get().Raise(1);  // nothing left to call
}

}  // namespace
}  // namespace cf
