/*
 * Turns a praise level into text by indexing its name table; a cast value of 7 lies outside and
 * gives "7".
 */
#include "kit/hub/StimulType.h"

namespace cf {

std::string StimulTypeName(StimulType type) {
    auto value = static_cast<std::int32_t>(type);
    if (value >= 0 && value < static_cast<std::int32_t>(EnumNames<StimulType>::names.size()))
        return EnumNames<StimulType>::names[static_cast<std::size_t>(value)];
    return std::to_string(value);
}

}  // namespace cf
