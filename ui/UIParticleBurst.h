#pragma once
// A burst of coloured pieces on the user interface (confetti, fireworks), played while its object is
// active: switching the object on throws `bursts` bursts of `count` pieces, one every
// `burstInterval` seconds, each burst from a point drawn inside `area` (canvas units, centred on the
// element), or with `scatter` each piece from a point of its own (a rain of confetti). Pieces fly out within
// `spread` degrees of `direction` (0 is up, clockwise positive) at a speed drawn from [speedMin, speedMax],
// fall with `gravity`, slow with `drag`, spin, and fade out over `lifetime`. Switching the object off removes
// every piece at once.
//
//   {"type": "UIParticleBurst", "count": 60, "direction": 0, "spread": 35, "speedMin": 900,
//    "speedMax": 1600, "gravity": 1400, "colors": [[1, 0.3, 0.5, 1], [0.3, 0.8, 1, 1]]}

#include <vector>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace cf {

class UIParticleBurst : public Component {
public:
    int count = 40;
    int bursts = 1;
    float burstInterval = 0.3f;
    Vec2 area{0, 0};
    bool scatter = false;
    float direction = 0;  // degrees, 0 up
    float spread = 180;   // degrees either side of direction
    float speedMin = 400;
    float speedMax = 900;
    float gravity = 900;  // canvas units per second squared, downwards
    float drag = 0.5f;    // fraction of speed lost per second
    float lifetime = 2;
    Vec2 pieceSize{18, 30};
    std::vector<Color> colors{Color::White()};

    // Pieces in flight.
    std::size_t PieceCount() const { return pieces_.size(); }

    static void Describe(TypeBuilder<UIParticleBurst>& t);

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    struct Piece {
        Ref<RectTransform> rect;
        Ref<UIImage> image;
        Vec2 velocity;
        float spin;  // degrees per second
        float age;
        Color color;
    };

    void Burst();
    Vec2 PointInArea() const;
    void Clear();

    std::vector<Piece> pieces_;
    int burstsLeft_ = 0;
    float nextBurst_ = 0;
};

}  // namespace cf
