#pragma once
// The layout system of the user interface: arranges every active, enabled layout group once per
// frame, in the AdvanceFrame phase, in the order the groups became active. A group nested in
// another is arranged after its parent only if it became active later; nested groups that depend
// on their parent's result see it by the next frame.

#include <vector>

#include "platform/core/System.h"

namespace cf {

class HorizontalLayoutGroup;

class LayoutGroups : public System {
public:
    explicit LayoutGroups(World&) {}
    SystemPlace Order() const override { return SystemOrder::LayoutGroups; }

    void AdvanceFrame(float dt) override;
    std::size_t Count() const { return groups_.size(); }

private:
    friend class HorizontalLayoutGroup;
    void Join(HorizontalLayoutGroup& group) { groups_.push_back(&group); }
    void Leave(HorizontalLayoutGroup& group);

    std::vector<HorizontalLayoutGroup*> groups_;
};

}  // namespace cf
