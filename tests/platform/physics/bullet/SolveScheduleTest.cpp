// The solve schedule: items that share a body keep their order (an earlier phase, or earlier in one
// group), the groups of a phase share no body, and a chain solved person by person, then link by
// link, makes two phases.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "platform/physics/bullet/SolveSchedule.h"

namespace cf::bullet {
namespace {

using Items = std::vector<std::pair<int, int>>;

SolveSchedule Scheduled(int bodies, const Items& items) {
    SolveSchedule schedule;
    schedule.Build(bodies, static_cast<int>(items.size()), [&](int i) { return items[i]; });
    return schedule;
}

bool Share(std::pair<int, int> x, std::pair<int, int> y) {
    return (x.first >= 0 && (x.first == y.first || x.first == y.second)) ||
           (x.second >= 0 && (x.second == y.first || x.second == y.second));
}

// Every item once; items that share a body in an earlier phase, or earlier in the same group, as
// in the given order.
void ExpectSound(const SolveSchedule& schedule, const Items& items) {
    std::vector<int> phase(items.size(), -1), group(items.size(), -1), place(items.size(), -1);
    for (int p = 0; p < schedule.Phases(); ++p)
        for (int g = schedule.FirstGroup(p); g < schedule.EndGroup(p); ++g) {
            int k = 0;
            for (int item : schedule.Items(g)) {
                ASSERT_EQ(phase[item], -1) << "item " << item << " twice";
                phase[item] = p;
                group[item] = g;
                place[item] = k++;
            }
        }
    for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_NE(phase[i], -1) << "item " << i << " left out";
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (!Share(items[i], items[j]))
                continue;
            const bool kept = phase[i] < phase[j] || (group[i] == group[j] && place[i] < place[j]);
            ASSERT_TRUE(kept) << "items " << i << " and " << j << " share a body";
        }
    }
}

TEST(SolveSchedule, AChainMakesOnePhaseOfPeopleAndOneOfLinks) {
    // Three people of three bodies (two joints each), then the two links between them.
    const Items items{{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {2, 3}, {5, 6}};
    const SolveSchedule schedule = Scheduled(9, items);
    ExpectSound(schedule, items);
    ASSERT_EQ(schedule.Phases(), 2);
    EXPECT_EQ(schedule.EndGroup(0) - schedule.FirstGroup(0), 3);
    EXPECT_EQ(schedule.EndGroup(1) - schedule.FirstGroup(1), 2);
    EXPECT_EQ(std::vector<int>(schedule.Items(0).begin(), schedule.Items(0).end()), (std::vector<int>{0, 1}));
}

TEST(SolveSchedule, TheFixedBodyJoinsNothing) {
    // Every item holds a body to the fixed body (-1): none shares a body with another.
    const Items items{{0, -1}, {-1, 1}, {2, -1}, {-1, -1}};
    const SolveSchedule schedule = Scheduled(3, items);
    ExpectSound(schedule, items);
    EXPECT_EQ(schedule.Phases(), 1);
    EXPECT_EQ(schedule.Groups(), 4);
}

TEST(SolveSchedule, RandomItemsKeepTheirOrderWhereTheyShareABody) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int bodies = 2 + static_cast<int>(random() % 30);
        Items items(random() % 60);
        for (auto& [a, b] : items) {
            a = static_cast<int>(random() % (bodies + 1)) - 1;
            b = static_cast<int>(random() % (bodies + 1)) - 1;
        }
        ExpectSound(Scheduled(bodies, items), items);
    }
}

TEST(SolveSchedule, NothingBeforeTheFirstBuild) {
    const SolveSchedule schedule;
    EXPECT_EQ(schedule.Phases(), 0);
    EXPECT_EQ(schedule.Groups(), 0);
    EXPECT_EQ(schedule.ItemCount(), 0);
}

TEST(SolveSchedule, BuildsAgainFromNothing) {
    SolveSchedule schedule = Scheduled(4, {{0, 1}, {2, 3}, {1, 2}});
    schedule.Build(2, 1, [](int) { return std::pair{0, 1}; });
    EXPECT_EQ(schedule.Phases(), 1);
    EXPECT_EQ(schedule.Groups(), 1);
}

}  // namespace
}  // namespace cf::bullet
