#pragma once
// A user-interface slider: a value between minValue and maxValue, shown by a fill rectangle whose
// right anchor follows the value (its left anchor at 0, its vertical anchors as authored).
//
//   {"type": "Slider", "minValue": -10, "maxValue": 10, "value": 0, "fillRect": "Fill Area/Fill"}
//
// The value always reads within the range (an authored value outside it reads clamped; a range
// whose minimum exceeds its maximum clamps to the span between the two). Dragging on the slider
// (on its object or on an element below it that catches the pointer) while it is interactable sets
// the value from the pointer's place across the slider's rectangle, left end minValue.
// Value listeners run, in the order they were added, whenever the value changes through the setters
// or a drag.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace cf {

class Slider : public Component, public DragHandler {
public:
    Ref<RectTransform> fillRect;
    bool interactable = true;

    float Value() const { return Clamp(value_); }
    void SetValue(float value);
    float MinValue() const { return minValue_; }
    void SetMinValue(float minValue);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float maxValue);
    // The value as a fraction of the range: 0 at minValue, 1 at maxValue (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void AddValueChangedListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

    void OnBeginDrag(const PointerEvent& event) override { DragTo(event.position); }
    void OnDrag(const PointerEvent& event) override { DragTo(event.position); }

    static void Describe(TypeBuilder<Slider>& t);

protected:
    void OnCreate() override { UpdateFill(); }

private:
    float Clamp(float value) const;
    // Sets the value and runs the listeners when it differs from `before`.
    void Apply(float value, float before);
    void UpdateFill();
    void DragTo(Vec2 screenPoint);

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace cf
