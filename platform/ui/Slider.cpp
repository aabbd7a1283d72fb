/*
 * Keeps a number within two limits and mirrors it in the fill's right anchor. Setters and drags
 * all end in Apply, which clamps, updates the fill and then tells the listeners, so they see the
 * fill already moved.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect).Field("interactable", &Slider::interactable);
    t.Field("minValue", &Slider::minValue_, {-1e6, 1e6})
        .Field("maxValue", &Slider::maxValue_, {-1e6, 1e6})
        .Field("value", &Slider::value_, {-1e6, 1e6});
}

float Slider::Clamp(float value) const {
    // std::clamp needs its low bound not above its high one, so the limits are ordered first.
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void Slider::SetValue(float value) {
    Apply(value, Value());
}

void Slider::SetMinValue(float minValue) {
    // Read before the limit changes, because Value clamps against the limits. Lowering the maximum
    // from 10 to 3 with a value of 5 compares 3 with 5, and the listeners run.
    float before = Value();
    minValue_ = minValue;
    Apply(value_, before);
}

void Slider::SetMaxValue(float maxValue) {
    float before = Value();
    maxValue_ = maxValue;
    Apply(value_, before);
}

float Slider::NormalizedValue() const {
    return maxValue_ == minValue_ ? 0.0f : (Value() - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue_ + (maxValue_ - minValue_) * fraction);
}

void Slider::Apply(float value, float before) {
    value_ = Clamp(value);
    UpdateFill();
    if (value_ == before)
        return;
    // Iterates over a copy, so a listener may add another without invalidating the loop; the new
    // one first runs at the next change.
    std::vector<std::function<void(float)>> listeners = listeners_;
    for (const auto& listener : listeners) listener(value_);
}

void Slider::UpdateFill() {
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = NormalizedValue();
    }
}

void Slider::DragTo(Vec2 screenPoint) {
    if (!interactable)
        return;
    const RectTransform* rect = GetComponent<RectTransform>();
    std::optional<RectTransform::Placed> placed = rect ? rect->Place() : std::nullopt;
    Vec2 local;
    if (!placed || !placed->layout.ToLocal(placed->mapping.ToCanvas(screenPoint), &local))
        return;
    float width = placed->layout.Size().x;
    // local.x is measured from the pivot, so the left edge is subtracted. A quarter of the way
    // across a range of -10 to 10 gives -5.
    if (width > 0)
        SetNormalizedValue(std::clamp((local.x - placed->layout.min.x) / width, 0.0f, 1.0f));
}

CF_REGISTER_COMPONENT(Slider)

}  // namespace cf
