#pragma once
// An order of a solver sweep's items (joints, contacts) that lets threads share the sweep and still
// gives the same result bit for bit as one thread visiting the items in their given order.
//
// A sequential-impulse sweep visits items in turn, and each item reads and changes the velocities
// of its two bodies: an item's outcome depends on the items before it that share a body with it,
// and on no other. So the sweep is cut into phases, each a run of consecutive items, and a phase's
// items into groups that share no body: the groups of a phase can be swept at once, each in the
// given order, and the phases one after the other, with the same result as the whole sweep in
// order. A phase ends where an item would join two groups that already have items; a chain of
// people solved person by person and then link by link makes two phases, one group per person and
// then one per link.
//
// A body that an item does not change (the solver's fixed body, which stands for every static
// object) shares nothing: give it as -1.

#include <algorithm>
#include <span>
#include <vector>

#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {

class SolveSchedule {
public:
    // Splits items 0..count-1, item i acting on bodies bodiesOf(i) (a pair of body indices below
    // `bodies`, or -1).
    template <class BodiesOf>
    void Build(int bodies, int count, BodiesOf bodiesOf);

    int Phases() const { return static_cast<int>(phaseStart_.size()) - 1; }
    // The groups of phase `phase`: a range of group indices.
    int FirstGroup(int phase) const { return phaseStart_[phase]; }
    int EndGroup(int phase) const { return phaseStart_[phase + 1]; }
    int Groups() const { return static_cast<int>(groupStart_.size()) - 1; }
    // The items of a group, in the given order, at positions ItemsStart(group) on of all groups' items.
    std::span<const int> Items(int group) const {
        return {items_.data() + groupStart_[group],
                static_cast<std::size_t>(groupStart_[group + 1] - groupStart_[group])};
    }
    int ItemsStart(int group) const { return groupStart_[group]; }
    int ItemCount() const { return static_cast<int>(items_.size()); }

private:
    void Start(int bodies);
    void Add(int item, int a, int b);
    void ClosePhase();
    int Find(int body);
    bool Filed(int body) const { return body >= 0 && stamp_[body] == phase_; }
    void File(int body);

    std::vector<int> items_;          // by group, each group's items in order
    std::vector<int> groupStart_{0};  // where each group's items start in items_; one past the last
    std::vector<int> phaseStart_{0};  // the first group of each phase; one past the last
    // The phase being built: its items with their bodies, and per body the phase it was last
    // filed in, its parent in the phase's union-find and its group (-1 until it has one).
    struct Pending {
        int item, a, b;
    };
    std::vector<Pending> pending_;
    std::vector<int> stamp_;
    std::vector<int> parent_;
    std::vector<int> groupOf_;
    std::vector<int> groupSize_;
    std::vector<int> itemGroup_;  // per pending item
    std::vector<int> next_;       // per group of the phase: where its next item goes
    int phase_ = 0;
};

// Runs sweep(group) for every group of the schedule's phase `phase`, on the pool when the phase
// has enough groups and rows (`rows` of them) to be worth sharing; the groups share no body, so the
// result is the same either way.
template <class Sweep>
void SweepPhase(const SolveSchedule& schedule, int phase, int rows, WorkerPool* pool, Sweep sweep) {
    // A phase is shared when it has at least this many groups, on a thread for every this many
    // rows (fewer take less time than waking a thread costs), in about this many chunks per
    // thread (the groups' sizes vary).
    constexpr int kParallelGroups = 8;
    constexpr int kRowsPerThread = 192;
    constexpr int kChunksPerThread = 4;
    const int first = schedule.FirstGroup(phase), count = schedule.EndGroup(phase) - first;
    const auto run = [&](int begin, int end) {
        for (int g = first + begin; g < first + end; ++g) sweep(g);
    };
    const int threads = pool ? std::min(pool->Threads(), rows / kRowsPerThread) : 1;
    if (count >= kParallelGroups && threads >= 2)
        pool->For(threads, count, std::max(1, count / (kChunksPerThread * threads)), run);
    else
        run(0, count);
}

template <class BodiesOf>
void SolveSchedule::Build(int bodies, int count, BodiesOf bodiesOf) {
    Start(bodies);
    for (int i = 0; i < count; ++i) {
        const auto [a, b] = bodiesOf(i);
        Add(i, a, b);
    }
    ClosePhase();
}

}  // namespace cf::bullet
