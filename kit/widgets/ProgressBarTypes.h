#pragma once
// The enumerations and records of the progress-bar contract (IProgressBar and its extensions),
// shared by the line and the stage bars.

#include <array>

#include "platform/core/EnumNames.h"

namespace cf {

// Where the minimum sits: Original fills from the left edge, Reverted from the right edge.
enum class FillDirection { Original = 0, Reverted = 1 };
// Whether the bar shows the value or its complement.
enum class VisualBehaviour { SameAsActual = 0, InvertedRelativeToActual = 1 };
// What is smoothed over time: nothing, only the fill, or the value itself (and the fill with it).
enum class SmoothType { None = 0, VisuallyOnly = 1, ActuallyAndVisually = 2 };

template <>
struct EnumNames<FillDirection> {
    static constexpr std::array names{"Original", "Reverted"};
};
template <>
struct EnumNames<VisualBehaviour> {
    static constexpr std::array names{"SameAsActual", "InvertedRelativeToActual"};
};
template <>
struct EnumNames<SmoothType> {
    static constexpr std::array names{"None", "VisuallyOnly", "ActuallyAndVisually"};
};

// Records sent on the channels of the bars of type T; T only routes them.
template <class T>
struct InitialData {
    float MinValue = 0;
    float MaxValue = 0;
    float CurrentValue = 0;
};

template <class T>
struct UpdateData {
    float CurrentValue = 0;
};

// The empty marker carried by the finish channel of the bars of type T.
template <class T>
struct OnFinishProgress {};

}  // namespace cf
