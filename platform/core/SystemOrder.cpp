/*
 * Makes the places that sort a system beside an engine system and puts them into words for error
 * messages. A place is an anchor and a signed offset, compared in that order, so the factories
 * only choose the offset's sign: Before(Physics, 2) is (2, -2) and sorts behind the places
 * anchored at EventSystem. Ranks are checked first, since a rank of 0 beside an engine system
 * would equal that system's own place.
 */
#include "platform/core/SystemOrder.h"

#include <array>
#include <climits>
#include <stdexcept>

namespace cf {
namespace {

// Greater than any SystemOrder value, so places at the end compare behind the engine systems and
// the places beside them.
constexpr int kEnd = INT_MAX;

constexpr std::array kEngineNames = {"Input",        "EventSystem", "Physics",  "Tweens",       "Animators",
                                     "LayoutGroups", "Canvases",    "Renderer", "SceneManager", "Debris",
                                     "AppControl"};
static_assert(kEngineNames.size() == static_cast<std::size_t>(SystemOrder::AppControl) + 1);

int CheckedRank(int rank) {
    if (rank < 1)
        throw std::invalid_argument("a system place's rank counts from 1, got " + std::to_string(rank));
    return rank;
}

// The last two digits decide before the last one: 11 and 112 take "th", while 21 gives "21st".
std::string Ordinal(int n) {
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                         : last == 1                    ? "st"
                         : last == 2                    ? "nd"
                         : last == 3                    ? "rd"
                                                        : "th";
    return std::to_string(n) + suffix;
}

}  // namespace

SystemPlace SystemPlace::Before(SystemOrder anchor, int rank) {
    return {static_cast<int>(anchor), -CheckedRank(rank)};
}

SystemPlace SystemPlace::After(SystemOrder anchor, int rank) {
    return {static_cast<int>(anchor), CheckedRank(rank)};
}

SystemPlace SystemPlace::AtEnd(int rank) {
    return {kEnd, CheckedRank(rank)};
}

std::string SystemPlace::Describe() const {
    if (anchor_ == kEnd)
        return Ordinal(offset_) + " at the end";
    const std::string name = anchor_ >= 0 && anchor_ < static_cast<int>(kEngineNames.size())
                                 ? kEngineNames[static_cast<std::size_t>(anchor_)]
                                 : "SystemOrder " + std::to_string(anchor_);
    if (offset_ == 0)
        return name;
    return Ordinal(offset_ < 0 ? -offset_ : offset_) + (offset_ < 0 ? " before " : " after ") + name;
}

}  // namespace cf
