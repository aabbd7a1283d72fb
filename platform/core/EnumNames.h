#pragma once
// The names an enumeration's values are written with in data files.

#include <array>

namespace cf {

// Names of an enumeration's values, in order of their numbers, for enum fields:
//   template <> struct EnumNames<FillOrigin> { static constexpr std::array names{"Left", "Right"}; };
template <class E>
struct EnumNames;

}  // namespace cf
