#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace cf {
namespace {

// A mixed run of both kinds of draws, as the game makes them.
std::vector<double> Draws(std::uint64_t seed, int count) {
    Random::Seed(seed);
    std::vector<double> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(i % 2 == 0 ? static_cast<double>(Random::Range(-3, 3)) : Random::Range(0.0f, 1.0f));
    }
    return draws;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    EXPECT_EQ(Draws(42, 1000), Draws(42, 1000));
    EXPECT_NE(Draws(42, 1000), Draws(43, 1000));
    EXPECT_NE(Draws(0, 1000), Draws(1, 1000));
}

// Recorded runs replay only while these numbers stay the same on every machine: a change here
// changes every seeded game. They come from a separate model of xoshiro128** seeded by splitmix64,
// with the float mapping done in exact rational arithmetic.
TEST(Random, KnownSeedGivesKnownNumbers) {
    Random::Seed(12345);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) {
        ints.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(ints, (std::vector<int>{538, 581, 478, 941, 295, 117, 336, 802}));
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) {
        floats.push_back(Random::Range(-1.0f, 1.0f));
    }
    EXPECT_EQ(floats, (std::vector<float>{0x1.57ae3ep-2f, 0x1.1d7fdap-3f, 0x1.335d3ep-2f, -0x1.3a59fep-2f}));
}

TEST(Random, IntegersStayBelowTheExclusiveBound) {
    struct Case {
        int min, maxExclusive;
    };
    const Case cases[] = {{0, 1}, {2, 10}, {-3, 3}, {0, 7}, {-1000, -990}};
    Random::Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int value = Random::Range(c.min, c.maxExclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.maxExclusive - c.min))
            << c.min << ".." << c.maxExclusive;
    }
}

TEST(Random, EmptyOrReversedIntegerRangesReturnTheMinimum) {
    const int cases[][2] = {{5, 5}, {5, 2}, {0, std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        EXPECT_EQ(Random::Range(c[0], c[1]), c[0]);
    }
}

TEST(Random, TheWholeIntRangeWorks) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    Random::Seed(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int value = Random::Range(kMin, kMax);
        ASSERT_NE(value, kMax);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatsStayInsideTheClosedRange) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1}, {-3, 3}, {2, -2}, {1e-8f, 2e-8f}, {-1e30f, 1e30f}, {100, 100.001f}};
    Random::Seed(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        float low = std::min(c.a, c.b);
        float high = std::max(c.a, c.b);
        float seenLow = high, seenHigh = low;
        for (int i = 0; i < 20000; ++i) {
            float value = Random::Range(c.a, c.b);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seenLow = std::min(seenLow, value);
            seenHigh = std::max(seenHigh, value);
        }
        // The draws spread over the whole range.
        EXPECT_LT(seenLow, low + (high - low) * 0.01f) << c.a << ".." << c.b;
        EXPECT_GT(seenHigh, high - (high - low) * 0.01f) << c.a << ".." << c.b;
    }
}

TEST(Random, BothEndsOfAFloatRangeAreReachable) {
    // A range two floats wide: a half-open mapping would rarely or never give the upper end.
    const float low = 1.0f;
    const float high = std::nextafter(low, 2.0f);
    Random::Seed(5);
    std::map<float, int> counts;
    for (int i = 0; i < 1000; ++i) {
        ++counts[Random::Range(low, high)];
    }
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_GT(counts[low], 300);
    EXPECT_GT(counts[high], 300);
    EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

// Pearson's chi-square over equal buckets; 9 degrees of freedom stay below 27.9 with probability
// 0.999 for a uniform source. The seed is fixed, so the test cannot flake.
double ChiSquare(const std::vector<int>& counts, int total) {
    double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double sum = 0;
    for (int count : counts) {
        sum += (count - expected) * (count - expected) / expected;
    }
    return sum;
}

TEST(Random, DrawsAreUniform) {
    constexpr int kDraws = 100000;
    Random::Seed(99);
    std::vector<int> ints(10), floats(10);
    for (int i = 0; i < kDraws; ++i) {
        ++ints[Random::Range(0, 10)];
        float value = Random::Range(0.0f, 10.0f);
        ++floats[std::min(static_cast<int>(value), 9)];
    }
    EXPECT_LT(ChiSquare(ints, kDraws), 27.9);
    EXPECT_LT(ChiSquare(floats, kDraws), 27.9);
}

}  // namespace
}  // namespace cf
