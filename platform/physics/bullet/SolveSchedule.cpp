/*
 * Orders items into phases, and each phase into groups that share no body. Add joins the bodies of
 * the pending items by union-find; ClosePhase turns those items into groups and must also run
 * after the last Add, or they stay pending. Items that share a body keep the order in which they
 * were added.
 */
#include "platform/physics/bullet/SolveSchedule.h"

#include <algorithm>

namespace cf::bullet {

void SolveSchedule::Start(int bodies) {
    items_.clear();
    groupStart_.assign(1, 0);
    phaseStart_.assign(1, 0);
    pending_.clear();
    // Stamps of 0 lie below the first phase number, so no body starts out filed. File resets the
    // other per-body entries, which may therefore hold old values until then.
    stamp_.assign(static_cast<std::size_t>(bodies), 0);
    parent_.resize(static_cast<std::size_t>(bodies));
    groupOf_.resize(static_cast<std::size_t>(bodies));
    phase_ = 1;
}

int SolveSchedule::Find(int body) {
    while (parent_[body] != body) {
        parent_[body] = parent_[parent_[body]];
        body = parent_[body];
    }
    return body;
}

void SolveSchedule::File(int body) {
    if (body < 0 || Filed(body))
        return;
    stamp_[body] = phase_;
    parent_[body] = body;
    groupOf_[body] = -1;
}

void SolveSchedule::Add(int item, int a, int b) {
    // Groups of one phase never merge: after items (0, 1) and (2, 3), item (1, 2) would join two
    // groups, so it opens a new phase.
    if (Filed(a) && Filed(b) && Find(a) != Find(b))
        ClosePhase();
    File(a);
    File(b);
    if (a >= 0 && b >= 0)
        parent_[Find(a)] = Find(b);
    pending_.push_back({item, a, b});
}

// Makes the groups of the phase's items, ordered by their first item, and starts the next phase.
void SolveSchedule::ClosePhase() {
    if (pending_.empty())
        return;
    const int firstGroup = Groups();
    groupSize_.clear();
    // Each item's group: its bodies' root's, made at the root's first item; an item with no body
    // has a group of its own.
    itemGroup_.resize(pending_.size());
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Pending& p = pending_[k];
        const int body = p.a >= 0 ? p.a : p.b;
        int group;
        if (body < 0) {
            group = static_cast<int>(groupSize_.size());
            groupSize_.push_back(0);
        } else {
            const int root = Find(body);
            if (groupOf_[root] < 0) {
                groupOf_[root] = static_cast<int>(groupSize_.size());
                groupSize_.push_back(0);
            }
            group = groupOf_[root];
        }
        itemGroup_[k] = group;
        ++groupSize_[group];
    }
    const int base = static_cast<int>(items_.size());
    next_.resize(groupSize_.size());
    int at = base;
    // Turns sizes into places: sizes 2 and 1 from base 5 start at 5 and 7 and end at 7 and 8.
    for (std::size_t g = 0; g < groupSize_.size(); ++g) {
        next_[g] = at;
        at += groupSize_[g];
        groupStart_.push_back(at);
    }
    items_.resize(static_cast<std::size_t>(at));
    for (std::size_t k = 0; k < pending_.size(); ++k) items_[next_[itemGroup_[k]]++] = pending_[k].item;
    phaseStart_.push_back(firstGroup + static_cast<int>(groupSize_.size()));
    pending_.clear();
    ++phase_;
}

}  // namespace cf::bullet
