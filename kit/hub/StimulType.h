#pragma once
// Praise levels of the praise text; the shown text of each is exactly its name.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/EnumNames.h"

namespace cf {

enum class StimulType : std::int32_t { None = 0, Good = 1, Perfect = 2, Insane = 3 };

template <>
struct EnumNames<StimulType> {
    static constexpr std::array names{"None", "Good", "Perfect", "Insane"};
};

// The name of a praise level ("Insane"); the number in decimal digits for a value outside the four.
std::string StimulTypeName(StimulType type);

}  // namespace cf
