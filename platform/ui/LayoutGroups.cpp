/*
 * Re-arranges the joined groups once per frame and removes a group when it leaves, keeping the
 * order of the rest.
 */
#include "platform/ui/LayoutGroups.h"

#include <algorithm>

#include "platform/ui/HorizontalLayoutGroup.h"

namespace cf {

void LayoutGroups::AdvanceFrame(float) {
    for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i]->Arrange();
}

void LayoutGroups::Leave(HorizontalLayoutGroup& group) {
    auto it = std::find(groups_.begin(), groups_.end(), &group);
    if (it != groups_.end())
        groups_.erase(it);
}

}  // namespace cf
