#pragma once
// Swings its object sideways along world x, once per frame: x = startX + magnitude * sin(2 pi t /
// period), starting at the centre towards +x; y is left to whatever else moves the object, and z is
// set to 0 every frame, which keeps the object in the plane of play. The period is authored only, and
// a data file whose period is not positive (a swing with no finite shape) fails to load.

#include "platform/core/Component.h"

namespace cf {

class SInMove : public Component {
public:
    float startX = 0;  // the centre of the swing, the object's world x at start
    float t = 0;       // time within the current period

    static void Describe(TypeBuilder<SInMove>& type);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    float period = 2;
    float magnitude = 10;
};

}  // namespace cf
