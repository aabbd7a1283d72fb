/*
 * Throws coloured UI pieces in one or more bursts and moves them by its own arithmetic. Activation
 * only arms the burst counter; OnFrame then releases the bursts that are due, moves, spins and
 * fades the pieces, and removes the spent ones. pieces_ tracks the created objects, and
 * deactivation destroys those that remain.
 */
#include "ui/UIParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace cf {

void UIParticleBurst::Describe(TypeBuilder<UIParticleBurst>& t) {
    t.Field("count", &UIParticleBurst::count, {0, 2000})
        .Field("bursts", &UIParticleBurst::bursts, {0, 100})
        .Field("burstInterval", &UIParticleBurst::burstInterval, {0, 60})
        .Field("area", &UIParticleBurst::area, {0, 1e5})
        .Field("scatter", &UIParticleBurst::scatter)
        .Field("direction", &UIParticleBurst::direction, {-360, 360})
        .Field("spread", &UIParticleBurst::spread, {0, 180})
        .Field("speedMin", &UIParticleBurst::speedMin, {0, 1e5})
        .Field("speedMax", &UIParticleBurst::speedMax, {0, 1e5})
        .Field("gravity", &UIParticleBurst::gravity, {-1e5, 1e5})
        .Field("drag", &UIParticleBurst::drag, {0, 100})
        .Field("lifetime", &UIParticleBurst::lifetime, {0.01, 60})
        .Field("pieceSize", &UIParticleBurst::pieceSize, {0, 1e4})
        .Field("colors", &UIParticleBurst::colors, {0, 1});
}

void UIParticleBurst::OnEnable() {
    burstsLeft_ = bursts;
    // Zero makes the first burst due on the next frame, whatever the interval.
    nextBurst_ = 0;
}

void UIParticleBurst::OnDisable() {
    Clear();
    burstsLeft_ = 0;
}

Vec2 UIParticleBurst::PointInArea() const {
    // The area is centred on zero: 200 by 100 gives x from -100 to 100 and y from -50 to 50.
    return {Random::Range(-area.x / 2, area.x / 2), Random::Range(-area.y / 2, area.y / 2)};
}

void UIParticleBurst::Burst() {
    // Drawn once per burst, so that without scatter all its pieces start from the same point.
    const Vec2 origin = PointInArea();
    const float toRadians = 3.14159265f / 180;
    for (int i = 0; i < count; ++i) {
        Object& object = GetWorld().CreateObject("Piece", &GetObject());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.anchoredPosition = scatter ? PointInArea() : origin;
        rect.sizeDelta = {Random::Range(pieceSize.x * 0.6f, pieceSize.x),
                          Random::Range(pieceSize.y * 0.6f, pieceSize.y)};
        UIImage& image = object.AddComponent<UIImage>();
        image.raycastTarget = false;
        Color color =
            colors.empty()
                ? Color::White()
                : colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
        image.color = color;
        float angle = (direction + Random::Range(-spread, spread)) * toRadians;
        // If speedMax is below speedMin, the range shrinks to speedMin instead of running
        // backwards.
        float speed = Random::Range(speedMin, std::max(speedMin, speedMax));
        // Sine goes to x and cosine to y, so angle 0 points along +y and 90 along +x.
        pieces_.push_back({rect, image, Vec2{std::sin(angle), std::cos(angle)} * speed,
                           Random::Range(-540.0f, 540.0f), 0, color});
    }
}

void UIParticleBurst::OnFrame() {
    float dt = GetWorld().FrameTime();
    nextBurst_ -= dt;
    // A loop, because one long frame can cover several intervals: with interval 0.1 and a first
    // frame of 0.25 s, nextBurst_ runs -0.25, -0.15, -0.05, 0.05, which makes three bursts.
    // Interval 0 releases all the bursts at once.
    while (burstsLeft_ > 0 && nextBurst_ <= 0) {
        Burst();
        --burstsLeft_;
        nextBurst_ += burstInterval;
    }
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor at 0 stops strong drag from reversing
    // it.
    float slow = std::max(0.0f, 1 - drag * dt);
    for (Piece& piece : pieces_) {
        piece.age += dt;
        piece.velocity = Vec2{piece.velocity.x, piece.velocity.y - gravity * dt} * slow;
        RectTransform* rect = piece.rect.Get();
        UIImage* image = piece.image.Get();
        if (!rect || !image)
            continue;
        rect->anchoredPosition = rect->anchoredPosition + piece.velocity * dt;
        Object& object = rect->GetObject();
        object.SetLocalEulerAngles({0, 0, object.LocalEulerAngles().z + piece.spin * dt});
        // Computed from the stored colour, as scaling the image's current alpha would compound the
        // fade; at half the lifetime half the alpha is left.
        image->color.a = piece.color.a * std::clamp(1 - piece.age / lifetime, 0.0f, 1.0f);
    }
    // Destroys the object as it drops the entry; a piece whose rect is already gone is just
    // dropped.
    auto spent = [this](const Piece& piece) {
        if (piece.age < lifetime && piece.rect)
            return false;
        if (RectTransform* rect = piece.rect.Get())
            GetWorld().Destroy(rect->GetObject());
        return true;
    };
    std::erase_if(pieces_, spent);
}

void UIParticleBurst::Clear() {
    for (Piece& piece : pieces_)
        if (RectTransform* rect = piece.rect.Get())
            GetWorld().Destroy(rect->GetObject());
    pieces_.clear();
}

CF_REGISTER_COMPONENT(UIParticleBurst)

}  // namespace cf
