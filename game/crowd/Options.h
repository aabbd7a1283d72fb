#pragma once
// The crowd's tuning values, shared by the crowd controller, the drag input and the constant mover.
//
//   assets/options/Default.json   {"type": "Options", "sensitivity": 1, "force": 500}

#include "platform/core/Asset.h"

namespace cf {

class Options : public Asset {
public:
    float sensitivity = 0;   // drag gain, copied by the drag input
    float maxHeroSpeed = 0;  // kept for authored assets; nothing reads it
    float drag = 20;
    float force = 500;   // steering strength of the crowd controller
    float camSpeed = 3;  // speed of the constant mover
    float othersSense = 1;

    static void Describe(TypeBuilder<Options>& t);
};

}  // namespace cf
