/*
 * Keeps a bar's range, value and end flag. Reset starts a run and can switch the direction, and
 * EndReached tests the progress against the end which that direction sets.
 */
#include "kit/widgets/ProgressState.h"

#include <charconv>
#include <cstddef>

#include "platform/core/Log.h"

namespace cf {
namespace {

template <class E>
const char* NameOf(E value) {
    const auto& names = EnumNames<E>::names;
    const auto index = static_cast<std::size_t>(value);
    // A value outside the name table gives "?" instead of being used as an index.
    return index < names.size() ? names[index] : "?";
}

// The shortest form that reads back as the same float, as the log writes floats ("0.5", "100").
std::string Text(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void ProgressState::Reset(float min, float max, float current) {
    finished = false;
    minValue = min;
    maxValue = max;
    currentValue = current;
    // Must follow the assignments above, because Progress() reads them: 0, 5, 5 gives 1 and a
    // decreasing bar, while 0, 5, 0 gives 0 and leaves the flag alone.
    if (Progress() >= 1)
        decrease = true;
}

bool ProgressState::EndReached() const {
    if (finished)
        return false;
    if (minValue > maxValue)
        Log::Error("MinValue needs to be greater than MaxValue");
    const float p = Progress();
    return decrease ? p <= 0 : p >= 1;
}

std::string ProgressState::Details(VisualBehaviour visual, FillDirection direction) const {
    return "\n MinValue = " + Text(minValue) + ", MaxValue = " + Text(maxValue) +
           ", CurrentValue = " + Text(currentValue) + "." +
           "\n Is this progress decreasing?=" + (decrease ? "True" : "False") + "." +
           "\n Visual behaviour == " + NameOf(visual) + "\n Fill direction == " + NameOf(direction);
}

}  // namespace cf
